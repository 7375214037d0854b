/*
 * Tests media::cutClip, which copies a stretch of one or more recordings, given by a start and a
 * length in seconds, into a new file. initTestCase builds the fixtures once: an hour-long MP3,
 * shorter MP3s, two AVIs and a junk file. init gives each test an empty output folder, so listing
 * it shows what a cut left behind. A cut is checked three ways: by the returned ClipResult, by
 * ffprobe's view of the output through sondar, and by where the spoken markers are heard through
 * gravacoes::marcas, which shows where the copy really began. Other tests cover cancelling through
 * the progress callback, failures that leave nothing, and MP3 tags.
 */
#include "media/Gravacoes.h"
#include "platform/media/ClipCutter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using media::ClipResult;

// Cutting segments out of real recordings without re-encoding.
class TstCortador : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cortar_data();
    void cortar();
    void cancelarNaoDeixaArquivo();
    void falhas_data();
    void falhas();
    void etiquetasMp3();

private:
    // f builds paths in the shared fixture folder; s builds paths in the current test's output
    // folder.
    QString f(const QString& nome) const { return QDir(fixturas_.path()).filePath(nome); }
    QString s(const QString& nome) const { return QDir(saida_->path()).filePath(nome); }
    QTemporaryDir fixturas_;
    // Held by pointer so init can replace it for each test; the replaced folder is removed with
    // its files.
    std::unique_ptr<QTemporaryDir> saida_;
};

void TstCortador::initTestCase() {
    QVERIFY(fixturas_.isValid());
    QString erro;
    // An hour of tone with markers near its start, in the middle and near its end.
    QVERIFY2(gravacoes::mp3(f("hora.mp3"), 3600, {2, 1800, 3570}, &erro), qPrintable(erro));
    QVERIFY2(gravacoes::mp3(f("seguinte.mp3"), 90, {10}, &erro), qPrintable(erro));
    QVERIFY2(gravacoes::mp3(f("curto.mp3"), 60, {50}, &erro), qPrintable(erro));
    QVERIFY2(gravacoes::avi(f("video.avi"), 30, {10}, &erro), qPrintable(erro));
    QVERIFY2(gravacoes::avi(f("video2.avi"), 10, {3}, &erro), qPrintable(erro));
    // 4096 bytes of 'x' with no media header, used by the "unreadable" row.
    QFile lixo(f("lixo.mp3"));
    QVERIFY(lixo.open(QIODevice::WriteOnly));
    lixo.write(QByteArray(4096, 'x'));
}

void TstCortador::init() {
    saida_ = std::make_unique<QTemporaryDir>();
    QVERIFY(saida_->isValid());
}

// Columns: the recordings to cut, the requested start and length, the output name, and the length
// actually recorded. Then the markers expected in the clip, whether the clip was shortened, how
// many files were read, the start within the file where copying begins, and the tolerance on that
// start.
void TstCortador::cortar_data() {
    QTest::addColumn<QStringList>("arquivos");
    QTest::addColumn<double>("inicio");
    QTest::addColumn<double>("duracao");
    QTest::addColumn<QString>("saida");
    QTest::addColumn<double>("duracaoGravada");
    QTest::addColumn<QList<double>>("marcas");  // marker onsets in the clip
    QTest::addColumn<bool>("encurtado");
    QTest::addColumn<int>("lidos");
    QTest::addColumn<double>("inicioNoArquivo");  // start in the file the copy begins in
    QTest::addColumn<double>("folga");  // how far the sound may begin from it

    QTest::newRow("middle of an hour") << QStringList{"hora.mp3"} << 1795.0 << 30.0 << "a.mp3" << 30.0
                                       << QList<double>{5} << false << 1 << 1795.0 << 0.014;
    QTest::newRow("from the start") << QStringList{"hora.mp3"} << 0.0 << 17.0 << "a.mp3" << 17.0
                                    << QList<double>{2} << false << 1 << 0.0 << 0.014;
    // The hour has 35 s left after 3565. Its marker at 3570 lands at 5 s, and seguinte's marker at
    // 10 lands at 35 + 10 = 45.
    QTest::newRow("on into the next file") << QStringList{"hora.mp3", "seguinte.mp3"} << 3565.0 << 70.0 << "a.mp3"
                                           << 70.0 << QList<double>{5, 45} << false << 2 << 3565.0 << 0.014;
    // The first file's length, read from its header, holds the encoder's
    // padding: the second file is entered up to some 60 ms early.
    QTest::newRow("start past the first file") << QStringList{"curto.mp3", "seguinte.mp3"} << 65.0 << 20.0
                                               << "a.mp3" << 20.0 << QList<double>{5} << false << 1 << 5.0 << 0.07;
    // curto ends 15 s after 45, so only 15 of the 30 s are written and the result is marked
    // shortened. The marker at 50 lands at 5.
    QTest::newRow("recording ends first") << QStringList{"curto.mp3"} << 45.0 << 30.0 << "a.mp3" << 15.0
                                          << QList<double>{5} << true << 1 << 45.0 << 0.014;
    QTest::newRow("video at a key frame") << QStringList{"video.avi"} << 5.0 << 15.0 << "v.avi" << 15.0
                                          << QList<double>{5} << false << 1 << 5.0 << 0.014;
    // A picture can only begin at a key frame: the one before the start.
    QTest::newRow("video between key frames") << QStringList{"video.avi"} << 5.5 << 10.0 << "v.avi" << 10.0
                                              << QList<double>{4.5} << false << 1 << 5.5 << 0.014;
    // An AVI's sound keeps its encoder's padding and delay (some 50 ms each)
    // at the join.
    QTest::newRow("video on into the next file") << QStringList{"video.avi", "video2.avi"} << 25.0 << 10.0 << "v.avi"
                                                 << 10.0 << QList<double>{8.05} << false << 2 << 25.0 << 0.014;
}

void TstCortador::cortar() {
    QFETCH(QStringList, arquivos);
    QFETCH(double, inicio);
    QFETCH(double, duracao);
    QFETCH(QString, saida);
    QFETCH(double, duracaoGravada);
    QFETCH(QList<double>, marcas);
    QFETCH(bool, encurtado);
    QFETCH(int, lidos);
    QFETCH(double, inicioNoArquivo);
    QFETCH(double, folga);

    // Built from the row; output goes to this test's empty folder.
    media::ClipRequest r;
    for (const QString& a : arquivos)
        r.files << f(a);
    r.start = inicio;
    r.length = duracao;
    r.output = s(saida);
    const ClipResult res = media::cutClip(r);
    QVERIFY2(res.status == ClipResult::Status::Written, qPrintable(res.error));
    QCOMPARE(res.shortened, encurtado);
    QCOMPARE(res.filesRead, lidos);
    // Exactly the requested file is left: no temporary or extra files.
    QCOMPARE(QDir(saida_->path()).entryList(QDir::Files), QStringList{saida});

    const gravacoes::Sonda p = gravacoes::sondar(r.output);
    QVERIFY(p.ok);
    const bool video = saida.endsWith(QLatin1String(".avi"));
    // Sound begins at the frame nearest the start; a picture only at a key
    // frame (one a second here), the one at or before the start, and the
    // clip is longer by as much.
    if (video)
        QVERIFY2(res.start <= inicioNoArquivo && res.start > inicioNoArquivo - 1, qPrintable(QString::number(res.start)));
    else
        QVERIFY2(std::abs(res.start - inicioNoArquivo) <= folga, qPrintable(QString::number(res.start)));
    // How much is copied before the requested point: nearly zero for sound, up to a second for
    // video.
    const double antes = inicioNoArquivo - res.start;
    QStringList fluxos = p.fluxos;
    fluxos.sort();
    QCOMPARE(fluxos, video ? QStringList({"audio", "video"}) : QStringList{"audio"});
    // Within one frame (an MP3 frame of 22050 Hz lasts 26 ms, a picture 40 ms).
    QVERIFY2(std::abs(p.duracao - (video ? antes : 0) - duracaoGravada) <= (video ? 0.041 : 0.027),
             qPrintable(QStringLiteral("duration %1, expected %2").arg(p.duracao).arg(duracaoGravada)));
    const QList<double> ouvidas = gravacoes::marcas(r.output);
    QCOMPARE(ouvidas.size(), marcas.size());
    // The marker's sound begins some 80 ms after its second.
    for (int i = 0; i < marcas.size(); ++i)
        QVERIFY2(std::abs(ouvidas[i] - 0.08 - antes - marcas[i]) < 0.1,
                 qPrintable(QStringLiteral("marker %1 at %2, expected %3").arg(i).arg(ouvidas[i]).arg(marcas[i])));
}

// The callback gets the seconds written so far and returns false on its fifth call, which cancels
// the cut.
void TstCortador::cancelarNaoDeixaArquivo() {
    media::ClipRequest r;
    r.files << f("hora.mp3");
    r.start = 60;
    r.length = 1200;
    r.output = s("longo.mp3");
    int chamadas = 0;
    double ultimo = 0;
    const ClipResult res = media::cutClip(r, [&](double escrito) {
        ultimo = escrito;
        return ++chamadas < 5;
    });
    QCOMPARE(res.status, ClipResult::Status::Cancelled);
    // The cut stopped long before its 1200 s end.
    QVERIFY(ultimo < 60);
    // Hidden files are listed too, so no partial or temporary output remains.
    QVERIFY(QDir(saida_->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Each row's failure must return its exact message and leave the output folder as it was.
void TstCortador::falhas_data() {
    QTest::addColumn<QStringList>("arquivos");
    QTest::addColumn<double>("inicio");
    QTest::addColumn<QString>("saida");
    QTest::addColumn<QString>("erro");

    QTest::newRow("unreadable") << QStringList{"lixo.mp3"} << 0.0 << "a.mp3"
                                << "Arquivo de gravação ilegível: lixo.mp3";
    QTest::newRow("missing") << QStringList{"nao-ha.mp3"} << 0.0 << "a.mp3"
                             << "Arquivo de gravação inexistente: nao-ha.mp3";
    QTest::newRow("start past the end") << QStringList{"curto.mp3"} << 61.0 << "a.mp3"
                                        << "O trecho começa depois do fim da gravação curto.mp3.";
    // The name matches the file falhas writes before cutting, so the cut would overwrite it.
    QTest::newRow("existing output") << QStringList{"curto.mp3"} << 0.0 << "existe.mp3"
                                     << "O arquivo existe.mp3 já existe.";
}

void TstCortador::falhas() {
    QFETCH(QStringList, arquivos);
    QFETCH(double, inicio);
    QFETCH(QString, saida);
    QFETCH(QString, erro);

    // Written before every row: each failure must leave it as the folder's only file and keep its
    // contents.
    QFile existe(s("existe.mp3"));
    QVERIFY(existe.open(QIODevice::WriteOnly));
    existe.write("keep");
    existe.close();

    media::ClipRequest r;
    for (const QString& a : arquivos)
        r.files << f(a);
    r.start = inicio;
    r.length = 10;
    r.output = s(saida);
    const ClipResult res = media::cutClip(r);
    QCOMPARE(res.status, ClipResult::Status::Failed);
    QCOMPARE(res.error, erro);
    QCOMPARE(QDir(saida_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"existe.mp3"});
    QVERIFY(existe.open(QIODevice::ReadOnly));
    QCOMPARE(existe.readAll(), QByteArray("keep"));
}

// Tags with accented characters go through the cut and are read back by ffprobe and by probeMedia.
void TstCortador::etiquetasMp3() {
    media::ClipRequest r;
    r.files << f("curto.mp3");
    r.start = 10;
    r.length = 5;
    r.output = s("etiquetas.mp3");
    r.tags = {{"title", "Reunião do prefeito: orçamento"}, {"artist", "RÁDIO X"}, {"album", "JORNAL"},
              {"date", "2008-03-05"}};
    const ClipResult res = media::cutClip(r);
    QVERIFY2(res.status == ClipResult::Status::Written, qPrintable(res.error));
    const gravacoes::Sonda p = gravacoes::sondar(r.output);
    QCOMPARE(p.etiquetas.value("title"), QString("Reunião do prefeito: orçamento"));
    QCOMPARE(p.etiquetas.value("artist"), QString("RÁDIO X"));
    QCOMPARE(p.etiquetas.value("album"), QString("JORNAL"));
    // Only the year of the date is checked.
    QVERIFY2(p.etiquetas.value("date").startsWith("2008"), qPrintable(p.etiquetas.value("date")));
    // The library reads them back as well.
    const media::MediaInfo info = media::probeMedia(r.output);
    QVERIFY(info.ok);
    QCOMPARE(info.audioCodec, QString("mp3"));
    QVERIFY(info.tags.contains({"title", "Reunião do prefeito: orçamento"}));
}

// No widgets are used, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TstCortador)
#include "tst_cortador.moc"
