#pragma once

#include "screens/clipping/U_LocalizarArquivo.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class QProgressDialog;
class QWidget;
namespace dataset { class DataSet; }

// "Exportar Trechos": the recorded segment of each entry, cut without
// re-encoding into a folder, one file per entry.

// One entry to export, read from the database before any cutting starts.
struct TTrecho {
    int Codigo = 0;           // LAN_CODIGO
    TDadosGravacao Gravacao;  // EMI_PATH, LAN_DATA, LAN_HORA, LAN_TIPO
    QString Tempo;            // LAN_TEMPO, hh:mm:ss
    QString Assunto;          // LAN_ASSUNTO (as shown, with any change typed into the search)
    QString Emissora;         // EMI_NOME
    QString Programa;         // PRG_NOME
};

// Of the current row of a dataset with the columns of the entry search.
TTrecho TrechoDoRegistro(const dataset::DataSet& ds);
// The marked rows (LAN_CHECKED "1") of the entry search's result, in its
// order. The cursor does not move.
QList<TTrecho> TrechosMarcados(const dataset::DataSet& busca);
bool HaMarcados(const dataset::DataSet& busca);
// Entries by code, read from the database, in the order of the codes;
// codes not found are left out.
QList<TTrecho> TrechosDosLancamentos(const QList<int>& codigos);

// Seconds of LAN_TEMPO; an empty, zero or unreadable duration gives 60.
int DuracaoDoTrecho(const QString& tempo);
// Seconds of margin kept before and after the entry, within the recording.
constexpr int kMargemTrecho = 5;

// Where an entry's segment lies: the recording found as "Reproduzir
// Arquivo" finds it, the recordings that continue it, and the seconds.
struct TPlanoTrecho {
    QString Erro;          // why the entry cannot be cut; empty when it can
    QStringList Arquivos;  // the recording, then the ones that follow it
    double Inicio = 0;     // seconds into the recording, margin included
    double Duracao = 0;    // seconds, margins included
};
TPlanoTrecho PlanejarTrecho(const TTrecho& t);

// "<yyyy-mm-dd> <hh-mm-ss> <station> - <subject, first 60 characters>",
// characters a file name cannot hold replaced; no extension.
QString NomeDoTrecho(const TTrecho& t);
// How the summary and the progress name an entry.
QString DescricaoDoTrecho(const TTrecho& t);

struct TOpcoesExportacao {
    // Every name begins with its place in the list ("01 ", "02 "...), so that
    // the files sort in the list's order.
    bool Numerar = false;
};

struct TFalhaTrecho {
    int Indice = 0;      // in the list given
    QString Descricao;   // DescricaoDoTrecho
    QString Motivo;
};

struct TResultadoExportacao {
    QStringList Arquivos;              // paths written, in list order
    QList<TFalhaTrecho> Falhas;        // entries not written
    QList<TFalhaTrecho> Incompletos;   // written, but the recordings end first
    bool Cancelado = false;
    QString Erro;                      // nothing was tried (the folder)
};

// Cuts every entry into pasta, in order, without any window. progresso is
// called with the entry's index and the part of it done (0 to 1);
// returning false cancels: the file being written is dropped.
TResultadoExportacao ExecutarExportacao(const QList<TTrecho>& trechos, const QString& pasta,
                                        const TOpcoesExportacao& opcoes = {},
                                        const std::function<bool(int indice, double parte)>& progresso = {});

// The same with a progress dialog (entry being cut, Cancel) while the
// cutting runs on a worker thread, then one summary box.
TResultadoExportacao ExportarTrechos(QWidget* pai, const QList<TTrecho>& trechos, const QString& pasta,
                                     const TOpcoesExportacao& opcoes = {});

// The summary box's text.
QString ResumoExportacao(const TResultadoExportacao& r, const QString& pasta);

// Runs with the progress dialog once it is shown, before the cutting
// starts (tests look at it or cancel it there).
void AoMostrarProgressoExportacao(std::function<void(QProgressDialog&)> f);

// The search screen's button: asks for the folder (remembered for the next
// time in this run) and exports the marked entries of busca.
void ExportarMarcados(QWidget* pai, const dataset::DataSet& busca);
