/*
 * Tests TReproducao, which finds the recording covering a date and time in a station folder and
 * gives the seek position for it, lists a folder's files and chains following recordings; it also
 * tests the TFrmPlay window. Recording names are a date key, a start HHMM, "a", a date key, an end
 * HHMM and an extension, as horarias builds them. init gives each test a fresh temporary folder.
 * Localizar has to run before CaminhoEscolhido and PosicaoAoAbrir, and the first PosicaoAoAbrir
 * clears BuscaPendente.
 */
#include "common/Ambiente.h"
#include "common/Mensagens.h"
#include "common/U_Funcoes.h"
#include "platform/core/Exception.h"
#include "platform/media/FakePlayer.h"
#include "platform/media/MediaPlayer.h"
#include "screens/clipping/U_LocalizarArquivo.h"
#include "screens/clipping/U_Play.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A station folder holding the given names; a name ending in "/" is a folder.
void criarPasta(const QString& pasta, const QStringList& nomes) {
    // Files are created empty; a name ending in / becomes a folder, so rows can check that folders
    // matching the mask are skipped.
    QDir().mkpath(pasta);
    for (const QString& n : nomes) {
        if (n.endsWith(QLatin1Char('/'))) {
            QDir(pasta).mkpath(n.chopped(1));
        } else {
            QFile f(QDir(pasta).filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
}

// Hour-long recordings of one day, starting at the hours de..ate; the last
// hour of the day ends at 23:59.
QStringList horarias(const QDate& dia, int de, int ate) {
    // For example, horarias with 5 March 2008 and 23 to 23 gives 0503082300a0503082359.mp3,
    // because the last hour ends at 23:59 rather than 24:00.
    const QString chave = TReproducao::ChaveDeData(dia);
    auto hhmm = [](int h, int m) { return QStringLiteral("%1%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')); };
    QStringList nomes;
    for (int h = de; h <= ate; ++h)
        nomes << chave + hhmm(h, 0) + "a" + chave + (h == 23 ? hhmm(23, 59) : hhmm(h + 1, 0)) + ".mp3";
    return nomes;
}

} // namespace

class TstReproducao : public QObject {
    Q_OBJECT
private slots:
    void init();
    void localizar_data();
    void localizar();
    void posicoesSeguintes();
    void listarArquivos();
    void seguintes_data();
    void seguintes();
    void pastaInexistente();
    void nomeInvalido();
    void janelaPlay();
    void playerReal();

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

void TstReproducao::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// posicao is in seconds from the recording's start with the seconds of the time dropped: 14:37:20
// in the 14:00 file gives 37 min, 2220 s, and 15:20 in the 14:00 to 16:00 file gives 80 min, 4800
// s.
void TstReproducao::localizar_data() {
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QStringList>("arquivos");
    QTest::addColumn<QString>("escolhido");  // empty: not found
    QTest::addColumn<int>("posicao");

    const QDate d0503(2008, 3, 5), d0603(2008, 3, 6);
    QTest::newRow("within one hour") << d0503 << "14:37:20" << "A" << QStringList{"0503081400a0503081500.mp3"}
                                     << "0503081400a0503081500.mp3" << 2220;
    QTest::newRow("seconds ignored") << d0503 << "14:37:59" << "A" << QStringList{"0503081400a0503081500.mp3"}
                                     << "0503081400a0503081500.mp3" << 2220;
    // Two-hour recording: the hour of the difference counts too.
    QTest::newRow("two-hour file") << d0503 << "15:20:00" << "A" << QStringList{"0503081400a0503081600.mp3"}
                                   << "0503081400a0503081600.mp3" << 4800;
    // A minute that ends one recording and starts the next plays the next
    // from its start; with no next one the ending recording still covers it.
    QTest::newRow("end of one is start of next")
        << d0503 << "15:00:30" << "A" << QStringList{"0503081500a0503081600.mp3", "0503081400a0503081500.mp3"}
        << "0503081500a0503081600.mp3" << 0;
    QTest::newRow("end of the only file") << d0503 << "15:00:30" << "A" << QStringList{"0503081400a0503081500.mp3"}
                                          << "0503081400a0503081500.mp3" << 3600;
    QTest::newRow("end of a two-hour file, start of the next")
        << d0503 << "16:00:00" << "A"
        << QStringList{"0503081400a0503081600.mp3", "0503081600a0503081700.mp3", "0503081700a0503081800.mp3"}
        << "0503081600a0503081700.mp3" << 0;
    QTest::newRow("hourly, on the hour") << d0503 << "09:00:00" << "A" << horarias(d0503, 0, 23)
                                         << "0503080900a0503081000.mp3" << 0;
    QTest::newRow("hourly, within the hour") << d0503 << "09:59:59" << "A" << horarias(d0503, 0, 23)
                                             << "0503080900a0503081000.mp3" << 3540;
    QTest::newRow("after midnight")
        << d0603 << "00:05:00" << "A" << QStringList{"0603080100a0603080200.mp3", "0503082300a0503082359.mp3"}
        << "0503082300a0503082359.mp3" << 240;
    // The previous day's recording that reaches midnight, not its first one.
    QTest::newRow("after midnight, last of the day")
        << d0603 << "00:05:00" << "A" << QStringList{"0503082300a0503082359.mp3", "0503082200a0503082300.mp3"}
        << "0503082300a0503082359.mp3" << 240;
    QTest::newRow("after midnight, hourly")
        << d0603 << "00:05:00" << "A" << horarias(d0503, 0, 23) + horarias(d0603, 1, 5)
        << "0503082300a0503082359.mp3" << 240;
    QTest::newRow("after midnight, own day covers it")
        << d0603 << "00:05:00" << "A" << horarias(d0503, 0, 23) + horarias(d0603, 0, 5)
        << "0603080000a0603080100.mp3" << 300;
    QTest::newRow("before midnight, hourly")
        << d0503 << "23:55:00" << "A" << horarias(d0503, 0, 22) + horarias(d0603, 0, 23)
        << "0603080000a0603080100.mp3" << 3300;
    // Entries saved with a blank for the hour's first digit.
    QTest::newRow("hour with a blank") << d0503 << " 9:30:00" << "A" << horarias(d0503, 0, 23)
                                       << "0503080900a0503081000.mp3" << 1800;
    QTest::newRow("hour of one digit") << d0503 << "9:30:00" << "A" << horarias(d0503, 0, 23)
                                       << "0503080900a0503081000.mp3" << 1800;
    QTest::newRow("after midnight with a blank")
        << d0603 << " 0:05:00" << "A" << horarias(d0503, 0, 23) << "0503082300a0503082359.mp3" << 240;
    // After midnight the day before's 23:00 to 23:59 file is accepted through 00:10:59 and refused
    // from 00:11:00.
    QTest::newRow("00:10:59 inside") << d0603 << "00:10:59" << "A" << QStringList{"0503082300a0503082359.mp3"}
                                     << "0503082300a0503082359.mp3" << 540;
    QTest::newRow("00:11:00 outside") << d0603 << "00:11:00" << "A" << QStringList{"0503082300a0503082359.mp3"}
                                      << "" << 0;
    QTest::newRow("before midnight")
        << d0503 << "23:55:00" << "A"
        << QStringList{"0503082200a0503082300.mp3", "0603080100a0603080200.mp3", "0603080000a0603080100.mp3"}
        << "0603080000a0603080100.mp3" << 3300;
    // Before midnight the next day's 00:00 file is accepted from 23:50:00 and refused at 23:49:59;
    // 23:50 gives 3000 s.
    QTest::newRow("23:50:00 inside") << d0503 << "23:50:00" << "A" << QStringList{"0603080000a0603080100.mp3"}
                                     << "0603080000a0603080100.mp3" << 3000;
    QTest::newRow("23:49:59 outside") << d0503 << "23:49:59" << "A" << QStringList{"0603080000a0603080100.mp3"}
                                      << "" << 0;
    QTest::newRow("no covering file") << d0503 << "10:00:00" << "A" << QStringList{"0503081400a0503081500.mp3"}
                                      << "" << 0;
    QTest::newRow("video takes avi")
        << d0503 << "14:10:00" << "V" << QStringList{"0503081400a0503081500.mp3", "0503081400a0503081500.avi"}
        << "0503081400a0503081500.avi" << 600;
    QTest::newRow("video ignores mp3") << d0503 << "14:10:00" << "V" << QStringList{"0503081400a0503081500.mp3"}
                                       << "" << 0;
    QTest::newRow("audio ignores avi") << d0503 << "14:10:00" << "A" << QStringList{"0503081400a0503081500.avi"}
                                       << "" << 0;
    QTest::newRow("other date ignored") << d0503 << "14:10:00" << "A" << QStringList{"0403081400a0403081500.mp3"}
                                        << "" << 0;
    // A name whose end has another date is never chosen, even though it spans the time.
    QTest::newRow("crosses midnight") << d0503 << "23:30:00" << "A" << QStringList{"0503082300a0603080100.mp3"}
                                      << "" << 0;
    QTest::newRow("folder matching the mask")
        << d0503 << "14:10:00" << "A" << QStringList{"0503081400a0503081500.mp3/"} << "" << 0;
    QTest::newRow("dot name skipped") << d0503 << "14:10:00" << "A" << QStringList{".0503081400a0503081500.mp3"}
                                      << "" << 0;
    QTest::newRow("upper-case extension") << d0503 << "14:10:00" << "A"
                                          << QStringList{"0503081400a0503081500.MP3"}
                                          << "0503081400a0503081500.MP3" << 600;
}

// An empty escolhido expects NaoEncontrado. Otherwise a seek is pending until the first
// PosicaoAoAbrir, and VirouDia is false afterwards, even for rows after midnight.
void TstReproducao::localizar() {
    QFETCH(QDate, data);
    QFETCH(QString, hora);
    QFETCH(QString, tipo);
    QFETCH(QStringList, arquivos);
    QFETCH(QString, escolhido);
    QFETCH(int, posicao);

    const QString pasta = dir_->filePath("Radio X");
    criarPasta(pasta, arquivos);
    TReproducao r;
    const auto res = r.Localizar(pasta, data, hora, tipo);
    if (escolhido.isEmpty()) {
        QCOMPARE(res, TReproducao::Resultado::NaoEncontrado);
        return;
    }
    QCOMPARE(res, TReproducao::Resultado::Encontrado);
    QCOMPARE(r.ArquivoEscolhido, escolhido);
    QCOMPARE(r.CaminhoEscolhido(), QDir(pasta).filePath(escolhido));
    QVERIFY(r.BuscaPendente);
    QCOMPARE(r.PosicaoAoAbrir(), posicao);
    QVERIFY(!r.BuscaPendente);
    QVERIFY(!r.VirouDia);
}

// Reports of the open state after the first use the ordinary difference.
void TstReproducao::posicoesSeguintes() {
    const QString pasta = dir_->filePath("Radio X");
    criarPasta(pasta, {"0503082300a0503082359.mp3", "0503081400a0503081600.mp3"});
    TReproducao r;
    QCOMPARE(r.Localizar(pasta, QDate(2008, 3, 6), "00:05:00", "A"), TReproducao::Resultado::Encontrado);
    QCOMPARE(r.PosicaoAoAbrir(), 240);
    QCOMPARE(r.PosicaoAoAbrir(), 300);  // 00:05 - 23:00 = 01:05, minutes only

    // A new Localizar on the same object starts over: the 15:20 result gives 4800 on every call,
    // with no after-midnight state left.
    QCOMPARE(r.Localizar(pasta, QDate(2008, 3, 5), "15:20:00", "A"), TReproducao::Resultado::Encontrado);
    QVERIFY(!r.VirouDia);
    QCOMPARE(r.PosicaoAoAbrir(), 4800);
    QCOMPARE(r.PosicaoAoAbrir(), 4800);
}

// The list comes back sorted without regard to case, skips names starting with a dot, includes
// folders that match the mask and does not look inside subfolders; no match gives an empty list.
void TstReproducao::listarArquivos() {
    const QString pasta = dir_->filePath("p");
    criarPasta(pasta, {"b2.mp3", "A1.mp3", "a3.mp3", ".oculto.mp3", "c.avi", "sub.mp3/"});
    QDir(pasta).mkpath("dentro");
    criarPasta(pasta + "/dentro", {"a0.mp3"});
    QCOMPARE(TReproducao::ListarArquivos(pasta + "/*.mp3"), (QStringList{"A1.mp3", "a3.mp3", "b2.mp3", "sub.mp3"}));
    QCOMPARE(TReproducao::ListarArquivos(pasta + "/x*"), QStringList());
}

// A file follows when its start equals the previous end, including 23:59 to the next day's 00:00;
// a gap ends the chain. maximo caps how many are returned.
void TstReproducao::seguintes_data() {
    QTest::addColumn<QStringList>("arquivos");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<QStringList>("seguintes");

    const QDate d0503(2008, 3, 5);
    QTest::newRow("hourly chain") << horarias(d0503, 10, 14) << "0503081000a0503081100.mp3" << 10
                                  << horarias(d0503, 11, 14);
    QTest::newRow("at most") << horarias(d0503, 10, 14) << "0503081000a0503081100.mp3" << 2
                             << horarias(d0503, 11, 12);
    QTest::newRow("over midnight, from 23:59 to 00:00")
        << horarias(d0503, 23, 23) + horarias(QDate(2008, 3, 6), 0, 0) << "0503082300a0503082359.mp3" << 5
        << QStringList{"0603080000a0603080100.mp3"};
    QTest::newRow("a gap stops it") << QStringList{"0503081000a0503081100.mp3", "0503081102a0503081200.mp3"}
                                    << "0503081000a0503081100.mp3" << 5 << QStringList();
    // Neither the .avi nor the folder continues the chain, so nothing follows.
    QTest::newRow("same kind only, files only")
        << QStringList{"0503081000a0503081100.mp3", "0503081100a0503081200.avi", "0503081100a0503081200.mp3/"}
        << "0503081000a0503081100.mp3" << 5 << QStringList();
    QTest::newRow("not a recording's name") << QStringList{"x.mp3"} << "x.mp3" << 5 << QStringList();
}

void TstReproducao::seguintes() {
    QFETCH(QStringList, arquivos);
    QFETCH(QString, nome);
    QFETCH(int, maximo);
    QFETCH(QStringList, seguintes);
    const QString pasta = dir_->filePath("p");
    criarPasta(pasta, arquivos);
    QCOMPARE(TReproducao::Seguintes(pasta, nome, maximo), seguintes);
}

// Both a missing folder and an empty path give PastaInexistente and leave ArquivoEscolhido empty.
void TstReproducao::pastaInexistente() {
    TReproducao r;
    QCOMPARE(r.Localizar(dir_->filePath("nao existe"), QDate(2008, 3, 5), "14:00:00", "A"),
             TReproducao::Resultado::PastaInexistente);
    QCOMPARE(r.Localizar(QString(), QDate(2008, 3, 5), "14:00:00", "A"), TReproducao::Resultado::PastaInexistente);
    QVERIFY(r.ArquivoEscolhido.isEmpty());
}

// The file name holds a non-digit, so even the valid hour 14:10:00 throws EConvertError, as do the
// bad and the empty hours. TratarErro turns each error into the same message, which roteiro
// collects. The executable folder points at the temporary folder only for this test.
void TstReproducao::nomeInvalido() {
    const QString pasta = dir_->filePath("Radio X");
    criarPasta(pasta, {"05030814x0a0503081500.mp3"});
    DefinirPastaExecutavel(dir_->path());
    msg::Roteiro roteiro;
    for (const QString& hora : {QStringLiteral("14:10:00"), QStringLiteral("1x:10:00"), QString()}) {
        TReproducao r;
        try {
            r.Localizar(pasta, QDate(2008, 3, 5), hora, "A");
            QFAIL("no conversion error");
        } catch (const clip::EConvertError& e) {
            TratarErro("FrmPesquisaLancamento", "0", e);
        }
    }
    QCOMPARE(roteiro.textos(), QStringList(3, "Informe uma hora válida"));
    DefinirPastaExecutavel(QString());
}

// AoCriarProximo prepares only the next TFrmPlay created. The queued lambda checks the modal
// window while AbrirFormulario runs its loop, then closes it.
void TstReproducao::janelaPlay() {
    media::FakePlayerFactory fakes;
    QString visto;
    TFrmPlay::AoCriarProximo([&](TFrmPlay& f) { f.WMP->setUrl("/gravacoes/0503081400a0503081500.mp3"); });
    bool fechou = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TFrmPlay*>(QApplication::activeModalWidget());
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w->windowTitle(), QString("Play"));
        QVERIFY(w->findChild<QWidget*>("PTocar"));
        QCOMPARE(w->findChild<media::Player*>("WMP"), fakes.last());
        auto* b = w->findChild<QPushButton*>("BFechar");
        QCOMPARE(b->text(), QString("&Fechar"));
        b->click();
        fechou = true;
    });
    AbrirFormulario<TFrmPlay>(true, 0);
    QVERIFY(fechou);
    QCOMPARE(fakes.created(), 1);
    // fakes.last() is null once the window is gone, so the player's lifetime is tied to its
    // window.
    QVERIFY(!fakes.last());  // released with its window

    media::PlayerSettings esperado;
    esperado.url.clear();
    // A second window gets default settings and no calls, which shows the preparation did not run
    // again.
    TFrmPlay outro;  // the preparation ran once only
    auto* p = qobject_cast<media::FakePlayer*>(outro.WMP);
    QCOMPARE(p->settings(), esperado);
    QCOMPARE(p->calls(), QStringList());
}

// ffmpeg makes a real 150 s MP3; the test is skipped when ffmpeg cannot be found.
void TstReproducao::playerReal() {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty())
        QSKIP("ffmpeg (Debian package ffmpeg) is needed to make the test recording");
    const QString pasta = dir_->filePath("Radio X");
    QDir().mkpath(pasta);
    const QString arquivo = QDir(pasta).filePath("0503081400a0503081500.mp3");
    QProcess p;
    p.start(ffmpeg, {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "sine=duration=150:sample_rate=8000", "-ac", "1", "-c:a", "libmp3lame", "-b:a", "8k", arquivo});
    QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);

    TReproducao r;
    // 14:02:10 in the 14:00 file gives 120 s, so playback after the seek should report between 119
    // and 150 s.
    QCOMPARE(r.Localizar(pasta, QDate(2008, 3, 5), "14:02:10", "A"), TReproducao::Resultado::Encontrado);
    TFrmPlay play;
    QList<int> estados;
    // The seek runs on the Open report, the point at which PosicaoAoAbrir clears BuscaPendente.
    connect(play.WMP, &media::Player::openStateChanged, &play, [&](int estado) {
        estados << estado;
        if (estado == media::Open)
            play.WMP->setCurrentPosition(r.PosicaoAoAbrir());
    });
    play.WMP->setUrl(r.CaminhoEscolhido());
    play.show();
    QTRY_VERIFY_WITH_TIMEOUT(estados.contains(int(media::Open)), 15000);
    QVERIFY(!r.BuscaPendente);
    QTRY_VERIFY_WITH_TIMEOUT(play.WMP->currentPosition() >= 119.0, 10000);
    QVERIFY(play.WMP->currentPosition() < 150.0);
}

QTEST_MAIN(TstReproducao)
#include "tst_reproducao.moc"
