#pragma once

#include "db/Atualizacao.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fb { class Attachment; }

// Index of the words of the entries' subjects and tape codes, kept by a
// trigger, so that a text search finds its candidate entries from the
// small vocabulary instead of reading every subject.
//
// Only rare words keep the list of their entries. A word in more entries
// than the limit is marked common (PAL_COMUM = 1) and keeps none: a search
// for it matches so many entries that walking them in the order shown
// brings the first page at once. A word never goes back from common.
//
// A word is a run of letters A-Z and digits of the text upper-cased with
// the accented letters replaced by their base letter (Ç by C, ª by A, º by
// O); anything else separates words. Words of a subject shorter than
// kMinimoPalavra are not kept (those of a tape code are); a word longer than kMaximoPalavra is kept as overlapping pieces
// of kMaximoPalavra characters, kPassoPalavra apart, so that every part of
// it up to kPassoPalavra characters long lies in one piece.
namespace db {

constexpr int kMinimoPalavra = 3;
constexpr int kMinimoCodigo = 1;
constexpr int kMaximoPalavra = 60;
constexpr int kPassoPalavra = 30;
// Entries beyond which a word is common.
constexpr int kLimitePalavraComum = 20000;
// Value of GEN_PALAVRA_CARGA once every entry is indexed (the highest
// 32-bit value, which dialect 1 still reads); below it, the last entry code
// whose links the fill has committed.
constexpr qint64 kCargaPalavrasCompleta = 2147483647;

// The objects, in creation order; limite is the entries beyond which the
// trigger marks a word common.
QList<ObjetoEsquema> objetosIndicePalavras(int limite = kLimitePalavraComum);

// What a fill did.
struct CargaPalavras {
    qint64 lancamentos = 0;  // entries read (none when the index was complete)
    qint64 palavras = 0;     // words added to the vocabulary
    qint64 comuns = 0;       // words (new or known) marked common
    qint64 ligacoes = 0;     // entry links written
};

// Creates those of the objects that the system tables do not list yet and
// fills the index: the upgrade step's work. Returns the names created (and
// in carga what the fill did). Safe to run again after an interruption (a
// lock conflict with another connection comes out as fb::Error): it goes
// on from where it stopped.
QStringList criarIndicePalavras(fb::Attachment& att, const ProgressoAtualizacao& progresso = {},
                                int limite = kLimitePalavraComum, CargaPalavras* carga = nullptr);

// Indexes the entries written before the trigger existed: reads them all,
// counts the entries of each word in memory, writes the vocabulary, then
// the links of the rare words in entry code order, a committed slice at a
// time. Run again after an interruption it goes on after the last slice
// committed, and an entry linked already gets no second link. Only a
// completed fill lets the search use the index. While another connection
// has writes not committed, or a statement that writes entries (one
// prepared before the trigger existed does not fire it), it throws
// fb::Error (object in use) before reading anything.
CargaPalavras preencherIndicePalavras(fb::Attachment& att, const ProgressoAtualizacao& progresso = {},
                                      int limite = kLimitePalavraComum);

// The words of a text as the trigger's procedure PROC_PALAVRAS gives them
// for the same shortest length, in text order (repeats included).
QStringList palavrasDoTexto(const QString& texto, int minimo);
// The words the index keeps for an entry (repeats included).
QStringList palavrasDoLancamento(const QString& assunto, const QString& fita);

// For a LIKE pattern (after TrocarAcentos, quotes not yet doubled): its
// runs of letters A-Z and digits of minimo characters or more (minimo:
// kMinimoPalavra for a subject, kMinimoCodigo for a tape code), each cut to
// kPassoPalavra characters, longest first; every text matching '%pattern%'
// has, for each of them, a word containing it.
QStringList trechosIndexaveis(const QString& padrao, int minimo);

} // namespace db
