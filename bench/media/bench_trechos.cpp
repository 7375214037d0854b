// Clip export: 100 clips of 60 s (70 s with the margins) cut from hour-long
// MP3 recordings of one station, through the export routine of "Exportar
// Trechos" (recording lookup, names, stream copy). Reports clips per second
// and the resident memory after the first 10 clips and after all of them.
//
//   bench_trechos [WORK_FOLDER] [--clips N] [--hours N] [--bitrate 128k] [--seed N]
//
// The recordings are made once with Debian's ffmpeg into WORK_FOLDER
// (default: a temporary folder) and reused when they are already there.

#include "common/BenchData.h"
#include "screens/clipping/U_ExportarTrechos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString gravacao(const QDate& dia, int hora) {
    const QString chave = TReproducao::ChaveDeData(dia);
    auto hhmm = [](int h) { return QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')) + QStringLiteral("00"); };
    return chave + hhmm(hora) + QLatin1Char('a') + chave + hhmm(hora + 1) + QStringLiteral(".mp3");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int clips = benchdata::argInt(args, QStringLiteral("--clips"), 100);
    const int horas = std::max(1, benchdata::argInt(args, QStringLiteral("--hours"), 3));
    const QString taxa = benchdata::argText(args, QStringLiteral("--bitrate"), QStringLiteral("128k"));
    benchdata::Random rng(std::uint32_t(benchdata::argInt(args, QStringLiteral("--seed"), 20080305)));

    QTemporaryDir temp;
    QString trabalho = args.size() > 1 && !args[1].startsWith(QLatin1String("--")) ? args[1] : temp.path();
    const QString estacao = QDir(trabalho).filePath(QStringLiteral("estacao"));
    const QString saida = QDir(trabalho).filePath(QStringLiteral("trechos"));
    QDir(saida).removeRecursively();
    QDir().mkpath(estacao);
    QDir().mkpath(saida);

    // One hour of stereo tone at the given rate, copied under each hour's name.
    const QDate dia(2008, 3, 5);
    const QString primeira = QDir(estacao).filePath(gravacao(dia, 8));
    if (!QFileInfo::exists(primeira)) {
        std::fprintf(stderr, "making an hour of MP3 at %s with ffmpeg...\n", qPrintable(taxa));
        QProcess p;
        p.start(QStringLiteral("ffmpeg"),
                {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3600", "-ac",
                 "2", "-c:a", "libmp3lame", "-b:a", taxa, "-f", "mp3", primeira});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            std::fprintf(stderr, "ffmpeg failed: %s\n", p.readAllStandardError().constData());
            return 1;
        }
    }
    for (int h = 1; h < horas; ++h) {
        const QString nome = QDir(estacao).filePath(gravacao(dia, 8 + h));
        if (!QFileInfo::exists(nome))
            QFile::copy(primeira, nome);
    }

    // Entries at random seconds of the recorded hours, a minute long each;
    // those in an hour's last minute go on into the next recording.
    QList<TTrecho> trechos;
    for (int i = 0; i < clips; ++i) {
        const int segundo = rng.below(horas * 3600 - 120);
        TTrecho t;
        t.Codigo = i + 1;
        t.Gravacao = {estacao, dia, QTime(8, 0).addSecs(segundo).toString(QStringLiteral("HH:mm:ss")),
                      QStringLiteral("A")};
        t.Tempo = QStringLiteral("00:01:00");
        benchdata::Random assunto(std::uint32_t(i + 1));
        t.Assunto = benchdata::subject(assunto);
        t.Emissora = QStringLiteral("RADIO BENCH");
        t.Programa = QStringLiteral("JORNAL");
        trechos << t;
    }

    const qint64 antes = benchdata::residentBytes();
    const int primeiros = std::min<int>(10, int(trechos.size()));
    QElapsedTimer relogio;
    relogio.start();
    TResultadoExportacao r1 = ExecutarExportacao(trechos.mid(0, primeiros), saida);
    const qint64 apos10 = benchdata::residentBytes();
    TResultadoExportacao r2 = ExecutarExportacao(trechos.mid(primeiros), saida);
    const double segundos = relogio.nsecsElapsed() / 1e9;
    const qint64 aposTodos = benchdata::residentBytes();

    const qsizetype escritos = r1.Arquivos.size() + r2.Arquivos.size();
    const qsizetype falhas = r1.Falhas.size() + r2.Falhas.size();
    qint64 bytes = 0;
    for (const QStringList& l : {r1.Arquivos, r2.Arquivos})
        for (const QString& f : l)
            bytes += QFileInfo(f).size();
    std::printf("clips: %.1f clips/s  (%lld clips of 70 s from %d hour-long MP3 recordings at %s in %.2f s, %lld failed, "
                "%.1f MB written; resident %ld KB before, %ld KB after 10 clips, %ld KB after %lld)  target >= 20 "
                "clips/s, memory flat in the number of clips\n",
                escritos / segundos, (long long)escritos, horas, qPrintable(taxa), segundos, (long long)falhas,
                bytes / 1048576.0, long(antes / 1024), long(apos10 / 1024), long(aposTodos / 1024),
                (long long)escritos);
    for (const auto& f : r1.Falhas + r2.Falhas)
        std::fprintf(stderr, "failed: %s: %s\n", qPrintable(f.Descricao), qPrintable(f.Motivo));
    return falhas == 0 ? 0 : 1;
}
