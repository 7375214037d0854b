#pragma once

#include "db/Atualizacao.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fb { class Attachment; }

// Index of the words of the entries' subjects and tape codes, kept by
// triggers, so that a text search finds its candidate entries from the
// small vocabulary instead of reading every subject; plus the indexes that
// let a search walk the entries in the order it shows them.
//
// A word is a run of letters A-Z and digits of the text upper-cased with
// the accented letters replaced by their base letter (Ç by C, ª by A, º by
// O); anything else separates words. Words shorter than kMinimoPalavra are
// not kept; a word longer than kMaximoPalavra is kept as overlapping pieces
// of kMaximoPalavra characters, kPassoPalavra apart, so that every part of
// it up to kPassoPalavra characters long lies in one piece.
namespace db {

constexpr int kMinimoPalavra = 3;
constexpr int kMaximoPalavra = 60;
constexpr int kPassoPalavra = 30;
// Value of GEN_PALAVRA_CARGA once every entry is indexed (the highest
// 32-bit value, which dialect 1 still reads); below it, the last entry code
// the fill has committed.
constexpr qint64 kCargaPalavrasCompleta = 2147483647;

// The objects, in creation order.
QList<ObjetoEsquema> objetosIndicePalavras();

// Creates those of the objects that the system tables do not list yet and
// fills the index: the upgrade step's work for this index, used by tests
// and benchmarks on a database of their own. Returns the names created.
QStringList criarIndicePalavras(fb::Attachment& att, const ProgressoAtualizacao& progresso = {});

// Indexes the entries written before the triggers existed. Safe to run
// again after an interrupted run: it goes on after the last slice that
// was committed, and an entry indexed twice gets no second link. Only a
// completed fill lets the search use the index.
void preencherIndicePalavras(fb::Attachment& att, const ProgressoAtualizacao& progresso = {});

// For a LIKE pattern (after TrocarAcentos, quotes not yet doubled): the
// longest run of letters A-Z and digits, cut to kPassoPalavra characters;
// every subject matching '%pattern%' has a word containing it. Empty when
// the pattern has no run of kMinimoPalavra characters or more.
QString trechoIndexavel(const QString& padrao);

} // namespace db
