#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

namespace dataset { class DataSet; }

// The values of an entry that find its recording: the station's folder
// (EMI_PATH), LAN_DATA, LAN_HORA and LAN_TIPO.
struct TDadosGravacao {
    QString Pasta;
    QDate Data;
    QString Hora;
    QString Tipo;
};

// Of the current row of a dataset with those columns; empty values when it
// is closed or empty.
TDadosGravacao DadosGravacao(const dataset::DataSet& ds);

// Finding the recording that covers an entry, and where to start playing it.
//
// A station's recordings lie directly in its folder, named
//   DDMMYYhhmmaDDMMYYhhmm.mp3 (audio) or .avi (video)
// start date and time, the letter a, end date and time. The lookup reads only
// the times from a name; the dates select the candidates through the mask.
class TReproducao {
public:
    enum class Resultado {
        PastaInexistente,  // "Local dos arquivos de áudio inexistente!"
        NaoEncontrado,     // "Arquivo de áudio não encontrado..."
        Encontrado,        // CaminhoEscolhido() is the file to play
    };

    // Finds the recording of an entry (folder EMI_PATH, LAN_DATA, LAN_HORA,
    // LAN_TIPO): the same day first, then, for entries in the ten minutes
    // after midnight, the last recording of the day before, or in the ten
    // minutes before midnight, the first recording of the day after.
    // Shows no message. A candidate name whose times are not digits, or an
    // entry time that is not hh:mm, throws clip::EConvertError.
    Resultado Localizar(const QString& pasta, const QDate& data, const QString& hora, const QString& tipo);
    Resultado Localizar(const TDadosGravacao& d) { return Localizar(d.Pasta, d.Data, d.Hora, d.Tipo); }
    // The message of a result that found nothing; empty for Encontrado.
    static QString Mensagem(Resultado r);

    // Chooses among the names of the folder that match mascara: the first
    // (in name order) whose start and end enclose the entry minute, or the
    // later one that starts at that minute when it is the first one's end.
    // With the midnight fallback set: the last name after midnight, the
    // first before. Leaves the chosen name as it was when none fits.
    void LocalizarArquivo(const QString& mascara);
    // Names matching the wildcard mask of a "folder/mask" path (any kind of
    // entry, but none starting with "."), sorted case-insensitively.
    static QStringList ListarArquivos(const QString& caminhoComMascara);

    // Position, in seconds, to set when the player reports the media open.
    // The first report after Localizar consumes the pending seek (and the
    // midnight fallback); later reports repeat the ordinary rule.
    int PosicaoAoAbrir();

    QString CaminhoEscolhido() const;

    // Start and end of a recording's name (DDMMYYhhmmaDDMMYYhhmm.ext);
    // false when the name is not one.
    static bool LerNome(const QString& nome, QDateTime* inicio, QDateTime* fim);
    // The recordings of pasta that carry on after nome, in order: each one
    // (same extension) starts when the one before it ends, or within the
    // minute after (a day's last recording ends at 23:59). At most maximo.
    static QStringList Seguintes(const QString& pasta, const QString& nome, int maximo);

    // DDMMYY of a date.
    static QString ChaveDeData(const QDate& data);
    // The time text with a one-digit hour written with its zero
    // (" 9:30:00" and "9:30:00" give "09:30:00"); other texts as they are.
    static QString HoraComZero(const QString& hora);
    // Time of day of "hh:mm" text; throws clip::EConvertError.
    static QTime ConverterHora(const QString& texto);
    // The entry time lies in 00:00..00:10 / 23:50..23:59 (compared as text,
    // hour and minute pieces).
    static bool JanelaAposMeiaNoite(const QString& hora);
    static bool JanelaAntesMeiaNoite(const QString& hora);

    // Playback state.
    QString Pasta;
    QString ChaveData;
    QString TextoHora;
    QString ArquivoEscolhido;
    QTime MinutoLancamento;
    QTime InicioArquivo;
    QTime FimArquivo;
    bool BuscaPendente = false;
    bool VirouDia = false;           // lookup fell back to the neighbouring day
    bool ArquivoDiaVizinho = false;  // the chosen file is of the neighbouring day

private:
    bool arquivoExiste() const;
};
