#pragma once

// Real recordings for the cutting tests, made with Debian's ffmpeg and
// espeak-ng: a quiet 440 Hz tone with a loud spoken marker at given seconds,
// so that where a clip begins can be heard back (the marker's onset). The
// clips are read back with the same outside tools (ffmpeg, ffprobe).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cmath>

namespace gravacoes {

// Runs a program; returns its standard output, or sets erro.
inline QByteArray executar(const QString& programa, const QStringList& args, QString* erro = nullptr) {
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (erro)
            *erro = programa + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                    QString::fromLocal8Bit(p.readAllStandardError()).right(600);
        return {};
    }
    if (erro)
        erro->clear();
    return p.readAllStandardOutput();
}

// The spoken word "marca", without its leading silence, once per folder.
inline QString marcador(const QString& pasta, QString* erro) {
    const QString wav = QDir(pasta).filePath(QStringLiteral("marca.wav"));
    if (!QFileInfo::exists(wav))
        executar(QStringLiteral("espeak-ng"), {"-v", "pt", "-w", wav, "marca"}, erro);
    return wav;
}

// Inputs and filter graph of a tone of `segundos` mixed with the marker at
// each second; the picture input, when given, comes first. The sound is
// the graph's output [s].
inline QStringList mistura(const QString& wav, double segundos, const QList<double>& marcas,
                           const QString& imagem = QString()) {
    QStringList args{"-v", "error", "-y"};
    if (!imagem.isEmpty())
        args << "-f" << "lavfi" << "-i" << imagem;
    const int tom = imagem.isEmpty() ? 0 : 1;
    args << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=440:sample_rate=22050:duration=%1").arg(segundos);
    QString g = QStringLiteral("[%1]volume=0.05").arg(tom);
    if (marcas.isEmpty()) {
        g += QStringLiteral("[s]");
    } else {
        args << "-i" << wav;
        g += QStringLiteral("[t];[%1]silenceremove=start_periods=1:start_threshold=0.02,aresample=22050,asplit=%2")
                 .arg(tom + 1)
                 .arg(marcas.size());
        for (int i = 0; i < marcas.size(); ++i)
            g += QStringLiteral("[m%1]").arg(i);
        g += QLatin1Char(';');
        QString entradas = QStringLiteral("[t]");
        for (int i = 0; i < marcas.size(); ++i) {
            g += QStringLiteral("[m%1]adelay=%2[a%1];").arg(i).arg(qint64(std::llround(marcas[i] * 1000)));
            entradas += QStringLiteral("[a%1]").arg(i);
        }
        g += entradas + QStringLiteral("amix=inputs=%1:normalize=0:duration=first[s]").arg(marcas.size() + 1);
    }
    return args << "-filter_complex" << g << "-map" << "[s]";
}

// MP3, 22050 Hz mono at 32 kbit/s.
inline bool mp3(const QString& arquivo, double segundos, const QList<double>& marcas, QString* erro) {
    QDir().mkpath(QFileInfo(arquivo).path());
    const QString wav = marcador(QFileInfo(arquivo).path(), erro);
    executar(QStringLiteral("ffmpeg"),
             mistura(wav, segundos, marcas) << "-ac" << "1" << "-c:a" << "libmp3lame" << "-b:a" << "32k"
                                            << "-f" << "mp3" << arquivo,
             erro);
    return erro->isEmpty();
}

// AVI: MPEG-4 picture 160x120 at 25 frames/s with a key frame every second,
// MP3 sound.
inline bool avi(const QString& arquivo, double segundos, const QList<double>& marcas, QString* erro) {
    QDir().mkpath(QFileInfo(arquivo).path());
    const QString wav = marcador(QFileInfo(arquivo).path(), erro);
    const QString imagem = QStringLiteral("testsrc=size=160x120:rate=25:duration=%1").arg(segundos);
    executar(QStringLiteral("ffmpeg"),
             mistura(wav, segundos, marcas, imagem)
                 << "-map" << "0:v" << "-c:v" << "mpeg4" << "-g" << "25" << "-q:v" << "8" << "-ac" << "1"
                 << "-c:a" << "libmp3lame" << "-b:a" << "32k" << "-f" << "avi" << arquivo,
             erro);
    return erro->isEmpty();
}

// Seconds at which a marker begins in a file: windows of 10 ms louder than
// the tone, after at least half a second of tone.
inline QList<double> marcas(const QString& arquivo) {
    const QByteArray pcm = executar(QStringLiteral("ffmpeg"), {"-v", "error", "-i", arquivo, "-map", "0:a:0", "-f",
                                                              "s16le", "-ac", "1", "-ar", "22050", "-"});
    const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
    const qsizetype n = pcm.size() / 2;
    const int janela = 220;
    QList<double> inicios;
    int quietas = 1000;
    for (qsizetype i = 0; i + janela <= n; i += janela) {
        double soma = 0;
        for (int j = 0; j < janela; ++j)
            soma += double(s[i + j]) * s[i + j];
        const bool alta = std::sqrt(soma / janela) / 32768.0 > 0.1;
        if (alta && quietas >= 50)
            inicios << double(i) / 22050.0;
        quietas = alta ? 0 : quietas + 1;
    }
    return inicios;
}

// ffprobe's view of a file: format duration, stream kinds, tags.
struct Sonda {
    bool ok = false;
    double duracao = 0;
    QString formato;
    QStringList fluxos;  // codec_type of each stream
    QMap<QString, QString> etiquetas;  // lower-case keys
};

inline Sonda sondar(const QString& arquivo) {
    Sonda r;
    QString erro;
    const QByteArray json = executar(QStringLiteral("ffprobe"),
                                     {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", arquivo},
                                     &erro);
    if (!erro.isEmpty())
        return r;
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    const QJsonObject f = o.value(QStringLiteral("format")).toObject();
    r.ok = true;
    r.duracao = f.value(QStringLiteral("duration")).toString().toDouble();
    r.formato = f.value(QStringLiteral("format_name")).toString();
    const QJsonObject tags = f.value(QStringLiteral("tags")).toObject();
    for (auto it = tags.begin(); it != tags.end(); ++it)
        r.etiquetas.insert(it.key().toLower(), it.value().toString());
    for (const QJsonValue& s : o.value(QStringLiteral("streams")).toArray())
        r.fluxos << s.toObject().value(QStringLiteral("codec_type")).toString();
    return r;
}

} // namespace gravacoes
