/*
 * Qt Test suite for the clip export: it covers file naming, duration parsing, cutting recordings
 * into files, the summary message, cancellation, tags, the export button of the entry search
 * screen, and building clips from database entries. initTestCase writes the fixture recordings
 * once into a shared temporary folder. init gives each test a fresh destination folder and a fresh
 * msg::Roteiro, through which the tests read back the messages and dialogs the export shows. Cut
 * files are checked by probing their format, length and tags with gravacoes::sondar, and by
 * finding the spoken markers with gravacoes::marcas, so each marker's offset in the clip shows
 * where the cut began.
 */
#include "support/SessaoTeste.h"
#include "media/Gravacoes.h"

#include "common/Mensagens.h"
#include "platform/data/Query.h"
#include "platform/data/widgets/DBGrid.h"
#include "platform/media/ClipCutter.h"
#include "screens/clipping/U_ExportarTrechos.h"
#include "screens/clipping/U_PesquisaLancamento.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The stations' folders, made once: recordings named as the recorder names
// them, with spoken markers at known seconds.
//   meio   05/03/2008 14:00-15:00 (an hour; markers at 2, 1800, 3310, 3570 s)
//          and 15:00-16:00 (90 s; marker at 10 s)
//   fim    05/03/2008 16:00-17:00 (60 s; marker at 50 s), nothing after it
//   noite1 05/03/2008 23:00-23:59 (300 s; marker at 270 s)
//   noite2 06/03/2008 00:00-01:00 (the hour above)
//   video  05/03/2008 10:00-11:00, AVI (30 s; marker at 10 s)
//   lixo   05/03/2008 14:00-15:00, not a recording at all
//   vazia  no recordings
QTemporaryDir* fixturas = nullptr;

// Resolves a station folder inside the fixtures, so it may only be called once initTestCase has
// created fixturas.
QString pasta(const QString& nome) { return QDir(fixturas->path()).filePath(nome); }

// Builds an entry pointing at a fixture station folder; station and program are fixed, so every
// expected file name below starts "date hour RADIO X".
TTrecho trecho(const QString& estacao, const QDate& data, const QString& hora, const QString& tempo,
               const QString& tipo = "A", const QString& assunto = "Assunto do dia") {
    TTrecho t;
    t.Gravacao = {pasta(estacao), data, hora, tipo};
    t.Tempo = tempo;
    t.Assunto = assunto;
    t.Emissora = "RADIO X";
    t.Programa = "JORNAL Y";
    return t;
}

// The recording day of the fixtures and the day after, used for the midnight cases.
const QDate d0503(2008, 3, 5), d0603(2008, 3, 6);

} // namespace

// Needed so TTrecho can be a QTest data column and fetched with QFETCH in exportar.
Q_DECLARE_METATYPE(TTrecho)

class TstExportarTrechos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void nomes_data();
    void nomes();
    void duracao_data();
    void duracao();
    void exportar_data();
    void exportar();
    void colisoesENumeracao();
    void falhasNoResumo();
    void pastaDeDestinoInexistente();
    void cancelarNoMeioDoCorte();
    void cancelarPeloDialogo();
    void etiquetas();
    void botaoDaPesquisa();
    void trechosDosLancamentos();

private:
    // Lists the destination sorted by name and includes hidden files, so a hidden leftover of a
    // cut would also make the exact list comparisons fail.
    QStringList arquivos() const {
        return QDir(destino_->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Recreated in init and removed in cleanup, so each test starts with an empty destination.
    std::unique_ptr<QTemporaryDir> destino_;
    // Captures messages and dialogs instead of showing them; the tests read back its mensagens,
    // textos and dialogos.
    std::unique_ptr<msg::Roteiro> roteiro_;
};

void TstExportarTrechos::initTestCase() {
    fixturas = new QTemporaryDir;
    QVERIFY(fixturas->isValid());
    QString erro;
    // Kept in a variable because the same hour-long file is copied as noite2 below, which gives
    // noite2 the markers at 2, 1800, 3310 and 3570 s.
    const QString hora = pasta("meio/0503081400a0503081500.mp3");
    QVERIFY2(gravacoes::mp3(hora, 3600, {2, 1800, 3310, 3570}, &erro), qPrintable(erro));
    QVERIFY2(gravacoes::mp3(pasta("meio/0503081500a0503081600.mp3"), 90, {10}, &erro), qPrintable(erro));
    QVERIFY2(gravacoes::mp3(pasta("fim/0503081600a0503081700.mp3"), 60, {50}, &erro), qPrintable(erro));
    QVERIFY2(gravacoes::mp3(pasta("noite1/0503082300a0503082359.mp3"), 300, {270}, &erro), qPrintable(erro));
    QVERIFY(QDir().mkpath(pasta("noite2")));
    QVERIFY(QFile::copy(hora, pasta("noite2/0603080000a0603080100.mp3")));
    QVERIFY2(gravacoes::avi(pasta("video/0503081000a0503081100.avi"), 30, {10}, &erro), qPrintable(erro));
    QVERIFY(QDir().mkpath(pasta("lixo")));
    // The lixo file has a recorder-style name but only 8192 bytes of 'x', so it is found yet
    // cannot be read as audio.
    QFile lixo(pasta("lixo/0503081400a0503081500.mp3"));
    QVERIFY(lixo.open(QIODevice::WriteOnly));
    lixo.write(QByteArray(8192, 'x'));
    lixo.close();
    QVERIFY(QDir().mkpath(pasta("vazia")));
}

void TstExportarTrechos::cleanupTestCase() {
    // Deleting the QTemporaryDir removes the fixture folder with all recordings.
    delete fixturas;
    fixturas = nullptr;
}

void TstExportarTrechos::init() {
    destino_ = std::make_unique<QTemporaryDir>();
    QVERIFY(destino_->isValid());
    roteiro_ = std::make_unique<msg::Roteiro>();
}

void TstExportarTrechos::cleanup() {
    // Clears the dialog hook that cancelarPeloDialogo installs, so its cancel click does not leak
    // into later tests.
    AoMostrarProgressoExportacao(nullptr);
    roteiro_.reset();
    destino_.reset();
}

void TstExportarTrechos::nomes_data() {
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("emissora");
    QTest::addColumn<QString>("assunto");
    QTest::addColumn<QString>("nome");

    QTest::newRow("plain") << "14:30:00" << "RADIO X" << "Chuva na capital"
                           << "2008-03-05 14-30-00 RADIO X - Chuva na capital";
    QTest::newRow("characters a name cannot hold")
        << "14:30:00" << "TV A/B" << "Prefeito: \"sim\" ou não? <a|b> c\\d*"
        << "2008-03-05 14-30-00 TV A_B - Prefeito_ _sim_ ou não_ _a_b_ c_d_";
    QTest::newRow("first 60 characters of the subject")
        << "14:30:00" << "RADIO X" << QString(70, 'a') << "2008-03-05 14-30-00 RADIO X - " + QString(60, 'a');
    QTest::newRow("lines of the subject joined") << "14:30:00" << "RADIO X" << "linha 1\r\n  linha 2\t."
                                                 << "2008-03-05 14-30-00 RADIO X - linha 1 linha 2";
    QTest::newRow("no subject") << "14:30:00" << "RADIO X" << "  " << "2008-03-05 14-30-00 RADIO X";
    QTest::newRow("hour with a blank") << " 9:05:07" << "RADIO X" << "x" << "2008-03-05 09-05-07 RADIO X - x";
}

void TstExportarTrechos::nomes() {
    QFETCH(QString, hora);
    QFETCH(QString, emissora);
    QFETCH(QString, assunto);
    QFETCH(QString, nome);
    TTrecho t = trecho("meio", d0503, hora, "00:01:00", "A", assunto);
    t.Emissora = emissora;
    QCOMPARE(NomeDoTrecho(t), nome);
}

// Any empty, blank, zero or unreadable time falls back to 60 seconds.
void TstExportarTrechos::duracao_data() {
    QTest::addColumn<QString>("tempo");
    QTest::addColumn<int>("segundos");
    QTest::newRow("hh:mm:ss") << "00:01:30" << 90;
    QTest::newRow("an hour") << "01:00:00" << 3600;
    QTest::newRow("empty") << "" << 60;
    QTest::newRow("blank mask") << "  :  :  " << 60;
    QTest::newRow("zero") << "00:00:00" << 60;
    QTest::newRow("not a time") << "ab:cd:ef" << 60;
}

void TstExportarTrechos::duracao() {
    QFETCH(QString, tempo);
    QFETCH(int, segundos);
    QCOMPARE(DuracaoDoTrecho(tempo), segundos);
}

// Each clip is the entry's span plus a 5 s margin on each side, clipped to the recordings. For
// example, 14:30:00 for 20 s cuts 14:29:55-14:30:20, which is 30 s, and the marker at 1800 s
// (14:30:00) lands at 5 s.
void TstExportarTrechos::exportar_data() {
    QTest::addColumn<TTrecho>("t");
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<double>("duracao");      // seconds of the clip
    QTest::addColumn<QList<double>>("marcas"); // marker onsets in the clip

    QTest::newRow("middle of a file") << trecho("meio", d0503, "14:30:00", "00:00:20")
                                      << "2008-03-05 14-30-00 RADIO X - Assunto do dia.mp3" << 30.0
                                      << QList<double>{5};
    // The entry's seconds count: 14:29:58 is 2 s before the marker.
    QTest::newRow("seconds of the entry") << trecho("meio", d0503, "14:29:58", "00:00:10")
                                          << "2008-03-05 14-29-58 RADIO X - Assunto do dia.mp3" << 20.0
                                          << QList<double>{7};
    // The start would be 13:59:57 but the recording begins at 14:00:00, so the cut runs to
    // 14:00:17 (17 s) and the marker at 2 s stays at 2 s.
    QTest::newRow("near the start: margin clipped") << trecho("meio", d0503, "14:00:02", "00:00:10")
                                                    << "2008-03-05 14-00-02 RADIO X - Assunto do dia.mp3" << 17.0
                                                    << QList<double>{2};
    // The end would be 16:01:03 but the fim recording holds only 60 s, so the cut is
    // 16:00:45-16:01:00 (15 s) and the marker at 50 s lands at 5 s.
    QTest::newRow("near the end: margin clipped") << trecho("fim", d0503, "16:00:50", "00:00:08")
                                                  << "2008-03-05 16-00-50 RADIO X - Assunto do dia.mp3" << 15.0
                                                  << QList<double>{5};
    // The span 14:59:25-15:00:35 joins the end of the hour and the start of the next file: 70 s.
    // The marker at 3570 s lands at 5 s and the next file's marker at 10 s lands at 5 + 30 + 10 =
    // 45 s.
    QTest::newRow("across two recordings") << trecho("meio", d0503, "14:59:30", "00:01:00")
                                           << "2008-03-05 14-59-30 RADIO X - Assunto do dia.mp3" << 70.0
                                           << QList<double>{5, 45};
    // Empty and zero durations both count as 60 s, so the clip is 60 + 10 = 70 s.
    QTest::newRow("empty duration") << trecho("meio", d0503, "14:30:00", "")
                                    << "2008-03-05 14-30-00 RADIO X - Assunto do dia.mp3" << 70.0
                                    << QList<double>{5};
    QTest::newRow("zero duration") << trecho("meio", d0503, "14:30:00", "00:00:00")
                                   << "2008-03-05 14-30-00 RADIO X - Assunto do dia.mp3" << 70.0
                                   << QList<double>{5};
    // As playback: the last recording of the day before, at its minute 4
    // (01:04:59 from its start), plus the entry's 30 s.
    QTest::newRow("after midnight: day before") << trecho("noite1", d0603, "00:05:30", "00:00:20")
                                                << "2008-03-06 00-05-30 RADIO X - Assunto do dia.mp3" << 30.0
                                                << QList<double>{5};
    // As playback: the next day's first recording at minute 55.
    QTest::newRow("before midnight: day after") << trecho("noite2", d0503, "23:55:10", "00:00:20")
                                                << "2008-03-05 23-55-10 RADIO X - Assunto do dia.mp3" << 30.0
                                                << QList<double>{5};
    // A "V" entry keeps the AVI container; 5 s plus margins is 15 s, with the marker at 10 s
    // landing at 5 s.
    QTest::newRow("video") << trecho("video", d0503, "10:00:10", "00:00:05", "V")
                           << "2008-03-05 10-00-10 RADIO X - Assunto do dia.avi" << 15.0 << QList<double>{5};
}

// Exports one entry and checks that exactly one file with the expected name was written. The check
// allows 0.027 s of length error. For video, the extra length up to one second is taken as the
// lead-in before the start, and each expected marker is shifted by it.
void TstExportarTrechos::exportar() {
    QFETCH(TTrecho, t);
    QFETCH(QString, arquivo);
    QFETCH(double, duracao);
    QFETCH(QList<double>, marcas);

    const TResultadoExportacao r = ExecutarExportacao({t}, destino_->path());
    // The message is built only when there is a failure, so Falhas[0] is never read on an empty
    // list.
    QVERIFY2(r.Falhas.isEmpty(), r.Falhas.isEmpty() ? "" : qPrintable(r.Falhas[0].Motivo));
    QVERIFY(r.Incompletos.isEmpty());
    QVERIFY(!r.Cancelado);
    QCOMPARE(arquivos(), QStringList{arquivo});
    QCOMPARE(r.Arquivos, QStringList{QDir(destino_->path()).filePath(arquivo)});

    const gravacoes::Sonda p = gravacoes::sondar(r.Arquivos[0]);
    QVERIFY(p.ok);
    const bool video = t.Gravacao.Tipo != "A";
    QCOMPARE(p.formato, video ? QString("avi") : QString("mp3"));
    // A picture begins at the key frame before the start (one a second).
    const double antes = video ? p.duracao - duracao : 0;
    QVERIFY2(antes >= 0 && antes < 1 && std::abs(p.duracao - antes - duracao) <= 0.027,
             qPrintable(QString("duration %1, expected %2").arg(p.duracao).arg(duracao)));
    const QList<double> ouvidas = gravacoes::marcas(r.Arquivos[0]);
    QCOMPARE(ouvidas.size(), marcas.size());
    // Heard onsets are compared after subtracting a fixed 0.08 s and the video lead-in, within 0.1
    // s.
    for (int i = 0; i < marcas.size(); ++i)
        QVERIFY2(std::abs(ouvidas[i] - 0.08 - antes - marcas[i]) < 0.1,
                 qPrintable(QString("marker %1 at %2, expected %3").arg(i).arg(ouvidas[i]).arg(marcas[i] + antes)));
}

// Three identical entries collide with a file already in the folder. The suffixes start at (2),
// because the plain name is taken, and the old file keeps its bytes.
void TstExportarTrechos::colisoesENumeracao() {
    // A file of an earlier export is never overwritten.
    QFile antigo(QDir(destino_->path()).filePath("2008-03-05 14-30-00 RADIO X - Assunto do dia.mp3"));
    QVERIFY(antigo.open(QIODevice::WriteOnly));
    antigo.write("old");
    antigo.close();

    const TTrecho t = trecho("meio", d0503, "14:30:00", "00:00:02");
    TResultadoExportacao r = ExecutarExportacao({t, t, t}, destino_->path());
    QCOMPARE(r.Arquivos.size(), 3);
    QCOMPARE(arquivos(), QStringList({"2008-03-05 14-30-00 RADIO X - Assunto do dia (2).mp3",
                                      "2008-03-05 14-30-00 RADIO X - Assunto do dia (3).mp3",
                                      "2008-03-05 14-30-00 RADIO X - Assunto do dia (4).mp3",
                                      "2008-03-05 14-30-00 RADIO X - Assunto do dia.mp3"}));
    QVERIFY(antigo.open(QIODevice::ReadOnly));
    QCOMPARE(antigo.readAll(), QByteArray("old"));

    // Numbered: the files sort in the list's order, whatever their times.
    QTemporaryDir outro;
    // With Numerar, a two-digit position prefix follows the list order. The 14:40 entry sorts
    // first even though its time is later, and the two identical entries no longer collide.
    TOpcoesExportacao numerar;
    numerar.Numerar = true;
    r = ExecutarExportacao({trecho("meio", d0503, "14:40:00", "00:00:02"), t, t}, outro.path(), numerar);
    QCOMPARE(QDir(outro.path()).entryList(QDir::Files, QDir::Name),
             QStringList({"01 2008-03-05 14-40-00 RADIO X - Assunto do dia.mp3",
                          "02 2008-03-05 14-30-00 RADIO X - Assunto do dia.mp3",
                          "03 2008-03-05 14-30-00 RADIO X - Assunto do dia.mp3"}));
}

// Each entry hits one outcome: written, missing folder, empty folder, unreadable file, start after
// the recording, and end past the recording (16:00:50 plus 30 s goes beyond 16:01:00).
void TstExportarTrechos::falhasNoResumo() {
    const QList<TTrecho> lista{
        trecho("meio", d0503, "14:30:00", "00:00:02", "A", "bom"),
        trecho("nao-existe", d0503, "14:30:00", "00:00:02", "A", "sem pasta"),
        trecho("vazia", d0503, "14:30:00", "00:00:02", "A", "sem gravação"),
        trecho("lixo", d0503, "14:30:00", "00:00:02", "A", "ilegível"),
        trecho("fim", d0503, "16:30:00", "00:00:02", "A", "além do fim"),
        trecho("fim", d0503, "16:00:50", "00:00:30", "A", "incompleto"),
    };
    // A null parent still shows the summary through the roteiro, as a single warning message.
    const TResultadoExportacao r = ExportarTrechos(nullptr, lista, destino_->path());
    // The partly covered entry is still written, and it counts among the "2 trechos gravados".
    QCOMPARE(arquivos(), QStringList({"2008-03-05 14-30-00 RADIO X - bom.mp3",
                                      "2008-03-05 16-00-50 RADIO X - incompleto.mp3"}));
    QCOMPARE(roteiro_->mensagens().size(), 1);
    const msg::Mensagem& m = roteiro_->ultima();
    QCOMPARE(m.icone, msg::Icone::Aviso);
    QCOMPARE(m.texto, QString("2 trechos gravados em %1.\n\n"
                              "Não exportados:\n"
                              "• 05/03/2008 14:30:00 RADIO X - sem pasta\n"
                              "    Local dos arquivos de áudio inexistente!\n"
                              "• 05/03/2008 14:30:00 RADIO X - sem gravação\n"
                              "    Arquivo de áudio não encontrado...\n"
                              "• 05/03/2008 14:30:00 RADIO X - ilegível\n"
                              "    Arquivo de gravação ilegível: 0503081400a0503081500.mp3\n"
                              "• 05/03/2008 16:30:00 RADIO X - além do fim\n"
                              "    O trecho começa depois do fim da gravação 0503081600a0503081700.mp3.\n\n"
                              "Gravados em parte:\n"
                              "• 05/03/2008 16:00:50 RADIO X - incompleto\n"
                              "    A gravação termina antes do fim do trecho.")
                          .arg(QDir::toNativeSeparators(destino_->path())));
    // Four failures, listed in the input order; Indice is the position in the list, so the missing
    // folder at position 1 comes first.
    QCOMPARE(r.Falhas.size(), 4);
    QCOMPARE(r.Falhas[0].Indice, 1);

    // Everything written: a plain box.
    roteiro_->limpar();
    // When every entry is written the box has no icon and uses the singular wording.
    ExportarTrechos(nullptr, {lista[0]}, destino_->path());
    QCOMPARE(roteiro_->ultima().icone, msg::Icone::Nenhum);
    QCOMPARE(roteiro_->ultima().texto, QString("1 trecho gravado em %1.").arg(QDir::toNativeSeparators(destino_->path())));
}

void TstExportarTrechos::pastaDeDestinoInexistente() {
    const QString longe = QDir(destino_->path()).filePath("nao/existe");
    // The error is returned in Erro and shown as the only message.
    const TResultadoExportacao r = ExportarTrechos(nullptr, {trecho("meio", d0503, "14:30:00", "")}, longe);
    QCOMPARE(r.Erro, "A pasta de destino não existe: " + QDir::toNativeSeparators(longe));
    QCOMPARE(roteiro_->textos(), QStringList{r.Erro});
    // The export does not create the missing folder.
    QVERIFY(!QFileInfo::exists(longe));
}

void TstExportarTrechos::cancelarNoMeioDoCorte() {
    // Forty minutes of the hour; cancelled once a tenth of it is written.
    const QList<TTrecho> lista{trecho("meio", d0503, "14:10:00", "00:40:00"),
                               trecho("meio", d0503, "14:30:00", "00:00:02")};
    // Records the highest fraction the progress callback reported.
    double feito = 0;
    // The callback gets the entry index and the fraction done. Returning true continues, so this
    // stops the first entry once 10% is done and would stop the second at once.
    const TResultadoExportacao r = ExecutarExportacao(lista, destino_->path(), {}, [&](int i, double parte) {
        feito = std::max(feito, parte);
        return i == 0 && parte < 0.1;
    });
    QVERIFY(r.Cancelado);
    // Progress must have passed 10% but stayed under half, so the cut was stopped mid-way and not
    // after finishing.
    QVERIFY(feito >= 0.1 && feito < 0.5);
    // The partly written file is removed and the second entry is never written, so the folder ends
    // empty.
    QVERIFY(r.Arquivos.isEmpty());
    QCOMPARE(arquivos(), QStringList());
}

void TstExportarTrechos::cancelarPeloDialogo() {
    QString rotulo;
    // The hook receives the progress dialog once it is shown. It records the label, checks the
    // title and the BCancelar button, and clicks it to cancel the first entry.
    AoMostrarProgressoExportacao([&](QProgressDialog& d) {
        rotulo = d.labelText();
        QCOMPARE(d.windowTitle(), QString("Exportar Trechos"));
        auto* cancelar = d.findChild<QPushButton*>("BCancelar");
        QVERIFY(cancelar);
        QCOMPARE(cancelar->text(), QString("Cancelar"));
        cancelar->click();
    });
    const QList<TTrecho> lista{trecho("meio", d0503, "14:10:00", "00:40:00", "A", "primeiro"),
                               trecho("meio", d0503, "14:30:00", "00:00:02")};
    const TResultadoExportacao r = ExportarTrechos(nullptr, lista, destino_->path());
    // The label counts from 1 and names the entry in the same form as the summary lines.
    QCOMPARE(rotulo, QString("Exportando 1 de 2:\n05/03/2008 14:10:00 RADIO X - primeiro"));
    QVERIFY(r.Cancelado);
    QCOMPARE(arquivos(), QStringList());
    QCOMPARE(roteiro_->textos(), QStringList{"Exportação cancelada.\nNenhum trecho foi gravado."});
}

// Line breaks in the subject become a space in the title; station, program and year go into
// artist, album and date.
void TstExportarTrechos::etiquetas() {
    TTrecho t = trecho("meio", d0503, "14:30:00", "00:00:02", "A", "Reunião do conselho:\norçamento");
    t.Emissora = "RÁDIO X";
    t.Programa = "JORNAL DA MANHÃ";
    const TResultadoExportacao r = ExecutarExportacao({t}, destino_->path());
    QCOMPARE(r.Arquivos.size(), 1);
    const gravacoes::Sonda p = gravacoes::sondar(r.Arquivos[0]);
    QCOMPARE(p.etiquetas.value("title"), QString("Reunião do conselho: orçamento"));
    QCOMPARE(p.etiquetas.value("artist"), QString("RÁDIO X"));
    QCOMPARE(p.etiquetas.value("album"), QString("JORNAL DA MANHÃ"));
    QVERIFY2(p.etiquetas.value("date").startsWith("2008"), qPrintable(p.etiquetas.value("date")));
}

void TstExportarTrechos::botaoDaPesquisa() {
    SessaoLancamentos s;
    // Points station 1 at the meio fixtures, so the search entries resolve to real recordings.
    s.db.exec(QString("update TB_EMISSORAS set EMI_PATH = '%1' where EMI_CODIGO = 1").arg(pasta("meio")));
    s.lancamento(1, "2008-03-05", "14:30:00", 1, 10, "7", "Primeiro");
    s.lancamento(2, "2008-03-05", "14:40:00", 1, 10, "7", "Segundo");
    s.lancamento(3, "2008-03-05", "14:50:00", 1, 10, "7", "Terceiro");
    // Every entry lasts 3 s, which keeps the cuts short.
    s.db.exec("update TB_LANCAMENTO set LAN_TEMPO = '00:00:03'");

    TFrmPesquisaLancamento tela;
    tela.show();
    QPushButton* b = tela.findChild<QPushButton*>("BExportar");
    QVERIFY(b);
    QCOMPARE(b->text(), QString("Exportar Trechos"));
    tela.RGLocalizar->SetItemIndex(1);
    tela.EdPesquisa->clear();
    tela.BBusca->click();
    // With no row marked, the export button stays disabled.
    QVERIFY(!b->isEnabled());
    dataset::DBGrid* g = tela.DBGrid1;
    auto marcar = [&](int linha) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(linha, 0)).center());
    };
    // Marks rows 0 and 2, then clicks row 2 again to unmark it. The button stays enabled because
    // row 0 is still marked, and only "Primeiro" is exported below.
    marcar(0);
    marcar(2);
    QVERIFY(b->isEnabled());
    marcar(2);
    QVERIFY(b->isEnabled());

    // Without the report right of the search nothing is asked.
    QList<QPair<int, QString>> perguntas;
    // The access check is asked once, for screen 1102 and DIR_RELATORIO. A refusal stops before
    // the folder dialog.
    DefinirVerificadorAcesso([&](int tela, const QString& campo) {
        perguntas.append({tela, campo});
        return false;
    });
    b->click();
    QCOMPARE(perguntas, (QList<QPair<int, QString>>{{1102, "DIR_RELATORIO"}}));
    QVERIFY(roteiro_->dialogos().isEmpty());

    DefinirVerificadorAcesso([](int, const QString&) { return true; });
    // The folder dialog is answered with the destination path, so the export runs without user
    // input.
    roteiro_->responderArquivo(destino_->path());
    b->click();
    QCOMPARE(roteiro_->dialogos().size(), 1);
    QCOMPARE(roteiro_->dialogos()[0].tipo, msg::DialogoArquivo::Tipo::EscolherPasta);
    QCOMPARE(arquivos(), QStringList{"2008-03-05 14-30-00 RADIO X - Primeiro.mp3"});
    QCOMPARE(roteiro_->textos().last(),
             QString("1 trecho gravado em %1.").arg(QDir::toNativeSeparators(destino_->path())));

    // A search clears the marks, and the button with them.
    tela.BBusca->click();
    QVERIFY(!b->isEnabled());
    // The database is not touched.
    QCOMPARE(s.db.scalar("select count(*) from TB_LANCAMENTO").toInt(), 3);
}

// Entries come from the session database; station 2 and its program are the session's own data.
void TstExportarTrechos::trechosDosLancamentos() {
    SessaoLancamentos s;
    s.db.exec("update TB_EMISSORAS set EMI_PATH = '/gravacoes/x' where EMI_CODIGO = 1");
    s.lancamento(1, "2008-03-05", "14:30:00", 1, 10, "7", "Primeiro");
    s.lancamento(2, "2008-03-06", "09:15:00", 2, 20, "8", "Segundo");
    s.db.exec("update TB_LANCAMENTO set LAN_TIPO = 'V', LAN_TEMPO = '00:02:00' where LAN_CODIGO = 2");
    // Code 99 has no entry and is skipped; the result follows the order of the requested codes,
    // not the codes' order.
    const QList<TTrecho> t = TrechosDosLancamentos({2, 99, 1});
    QCOMPARE(t.size(), 2);
    QCOMPARE(t[0].Codigo, 2);
    QCOMPARE(t[0].Gravacao.Data, d0603);
    QCOMPARE(t[0].Gravacao.Hora, QString("09:15:00"));
    QCOMPARE(t[0].Gravacao.Tipo, QString("V"));
    QCOMPARE(t[0].Tempo, QString("00:02:00"));
    QCOMPARE(t[0].Emissora, QString("TV Z"));
    QCOMPARE(t[0].Programa, QString("NOTICIAS Z"));
    QCOMPARE(t[1].Codigo, 1);
    // The folder is taken as stored in EMI_PATH, without checking that it exists.
    QCOMPARE(t[1].Gravacao.Pasta, QString("/gravacoes/x"));
    QCOMPARE(t[1].Assunto, QString("Primeiro"));
}

QTEST_MAIN(TstExportarTrechos)
#include "tst_exportartrechos.moc"
