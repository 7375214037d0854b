/*
 * Probes recordings and cuts a clip out of one or more consecutive recording files by copying
 * packets without re-encoding. cutClip finds the file the start falls in, keeps the usable streams
 * and picks a deciding stream (video if present, else audio), then seeks near the start. It fixes
 * the cut at a video key frame or at the audio frame nearest the start, holding other streams'
 * packets until then. Packet times are rewritten into output time, and the copy continues into
 * following files with the same stream layout until every stream reaches the end. Output goes to a
 * temporary file that is renamed only on success.
 */
#include "platform/media/ClipCutter.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

namespace media {

namespace {

// Lets unique_ptr close the demuxer with avformat_close_input on every early return.
struct InputCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// Output context with its file; closed (not finished) when dropped.
struct Output {
    AVFormatContext* ctx = nullptr;
    // Closes the file and frees the context without writing a trailer; callers delete the partial
    // file themselves.
    ~Output() {
        if (!ctx)
            return;
        if (ctx->pb)
            avio_closep(&ctx->pb);
        avformat_free_context(ctx);
    }
};

// Returns just the file name without its directory, for messages.
QString nomeDe(const QString& path) { return QFileInfo(path).fileName(); }

// Cover-art pictures stored as video streams do not count, and neither do subtitle or data
// streams.
bool usable(const AVStream* st) {
    const AVMediaType t = st->codecpar->codec_type;
    if (t == AVMEDIA_TYPE_VIDEO)
        return !(st->disposition & AV_DISPOSITION_ATTACHED_PIC);
    return t == AVMEDIA_TYPE_AUDIO;
}

Input openInput(const QString& path, QString* error) {
    AVFormatContext* c = nullptr;
    const QByteArray p = QFile::encodeName(path);
    if (!QFileInfo(path).isFile() || avformat_open_input(&c, p.constData(), nullptr, nullptr) < 0) {
        *error = QFileInfo(path).isFile() ? QStringLiteral("Arquivo de gravação ilegível: %1").arg(nomeDe(path))
                                          : QStringLiteral("Arquivo de gravação inexistente: %1").arg(nomeDe(path));
        return {};
    }
    // Owned from here on, so the later failure returns close the file.
    Input in(c);
    if (avformat_find_stream_info(c, nullptr) < 0) {
        *error = QStringLiteral("Arquivo de gravação ilegível: %1").arg(nomeDe(path));
        return {};
    }
    bool any = false;
    for (unsigned i = 0; i < c->nb_streams; ++i)
        any = any || usable(c->streams[i]);
    if (!any) {
        *error = QStringLiteral("Arquivo de gravação sem áudio nem vídeo: %1").arg(nomeDe(path));
        return {};
    }
    return in;
}

double durationOf(const AVFormatContext* c) {
    // An unknown or non-positive duration yields 0, which cutClip reads as "the start is in this
    // file".
    return c->duration == AV_NOPTS_VALUE || c->duration <= 0 ? 0.0 : double(c->duration) / AV_TIME_BASE;
}

int64_t startOf(const AVFormatContext* c) { return c->start_time == AV_NOPTS_VALUE ? 0 : c->start_time; }

// The streams kept, in order; the index of each in its file.
std::vector<int> keptStreams(const AVFormatContext* c, bool audioOnlyOne) {
    std::vector<int> kept;
    for (unsigned i = 0; i < c->nb_streams; ++i) {
        const AVStream* st = c->streams[i];
        if (!usable(st))
            continue;
        // With audioOnlyOne only the first audio stream survives: streams video 0, audio 1, audio
        // 2 give {1}.
        if (audioOnlyOne && (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || !kept.empty()))
            continue;
        kept.push_back(int(i));
    }
    return kept;
}

// The same streams, with the same coding, in both files.
bool sameLayout(const AVFormatContext* a, const std::vector<int>& ka, const AVFormatContext* b,
                const std::vector<int>& kb) {
    if (ka.size() != kb.size())
        return false;
    for (size_t i = 0; i < ka.size(); ++i) {
        const AVCodecParameters* x = a->streams[ka[i]]->codecpar;
        const AVCodecParameters* y = b->streams[kb[i]]->codecpar;
        // Streams are compared pairwise in their kept order, so the same codecs in a different
        // order do not match.
        if (x->codec_type != y->codec_type || x->codec_id != y->codec_id)
            return false;
        if (x->codec_type == AVMEDIA_TYPE_AUDIO &&
            (x->sample_rate != y->sample_rate || x->ch_layout.nb_channels != y->ch_layout.nb_channels))
            return false;
        if (x->codec_type == AVMEDIA_TYPE_VIDEO && (x->width != y->width || x->height != y->height))
            return false;
    }
    return true;
}

// Falls back to dts when pts is unknown.
int64_t packetTime(const AVPacket* p) { return p->pts != AV_NOPTS_VALUE ? p->pts : p->dts; }

} // namespace

// The library's own log would only repeat on the console what the
// results say.
static void quiet() {
    // The static local's initializer runs once per process, however often quiet() is called.
    static const bool done = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)done;
}

MediaInfo probeMedia(const QString& path) {
    quiet();
    MediaInfo info;
    Input in = openInput(path, &info.error);
    if (!in)
        return info;
    info.ok = true;
    info.duration = durationOf(in.get());
    info.format = QString::fromLatin1(in->iformat->name);
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream* st = in->streams[i];
        if (!usable(st))
            continue;
        const QString codec = QString::fromLatin1(avcodec_get_name(st->codecpar->codec_id));
        if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            // Counts every stream but records the codec of only the first of each kind.
            if (info.audioStreams++ == 0)
                info.audioCodec = codec;
        } else if (info.videoStreams++ == 0) {
            info.videoCodec = codec;
        }
    }
    const AVDictionaryEntry* e = nullptr;
    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, so this walks all container
    // tags.
    while ((e = av_dict_get(in->metadata, "", e, AV_DICT_IGNORE_SUFFIX)))
        info.tags.append({QString::fromUtf8(e->key), QString::fromUtf8(e->value)});
    return info;
}

QString partialName(const QString& output) { return output + QStringLiteral(".parcial"); }

ClipResult cutClip(const ClipRequest& request, const ClipProgress& progress) {
    quiet();
    ClipResult res;
    auto fail = [&res](const QString& why) {
        res.status = ClipResult::Status::Failed;
        res.error = why;
        return res;
    };
    if (request.files.isEmpty())
        return fail(QStringLiteral("Nenhuma gravação informada."));
    if (request.length <= 0)
        return fail(QStringLiteral("Duração do trecho inválida."));
    // An existing output is never overwritten.
    if (QFileInfo::exists(request.output))
        return fail(QStringLiteral("O arquivo %1 já existe.").arg(nomeDe(request.output)));
    const QByteArray outName = QFile::encodeName(request.output);
    // The container is chosen from the output name's extension.
    const AVOutputFormat* ofmt = av_guess_format(nullptr, outName.constData(), nullptr);
    if (!ofmt)
        return fail(QStringLiteral("Formato de arquivo desconhecido: %1").arg(nomeDe(request.output)));
    // MP3 output keeps a single audio stream and is written with ID3v2.3 tags.
    const bool mp3Out = qstrcmp(ofmt->name, "mp3") == 0;

    // The file the segment begins in: a start past a file's end goes on into
    // the next one.
    int fileIndex = 0;
    double s = std::max(0.0, request.start);
    QString error;
    Input in = openInput(request.files[0], &error);
    if (!in)
        return fail(error);
    for (;;) {
        const double d = durationOf(in.get());
        // Files of 600 s and 600 s with a start of 700 s: the first pass gives s = 100 and
        // fileIndex = 1, and the second breaks because 100 < 600.
        if (d <= 0 || s < d)
            break;
        if (fileIndex + 1 >= request.files.size())
            return fail(QStringLiteral("O trecho começa depois do fim da gravação %1.")
                            .arg(nomeDe(request.files[fileIndex])));
        s -= d;
        ++fileIndex;
        in = openInput(request.files[fileIndex], &error);
        if (!in)
            return fail(error);
    }
    res.filesRead = 1;

    std::vector<int> kept = keptStreams(in.get(), mp3Out);
    if (kept.empty())
        return fail(QStringLiteral("A gravação %1 não tem um fluxo que caiba em %2.")
                        .arg(nomeDe(request.files[fileIndex]), QFileInfo(request.output).suffix()));
    // The stream that decides where the cut begins: the video when there is
    // one (it can only begin at a key frame), else the audio.
    size_t ref = 0;
    // ref stays 0, the first kept stream, when there is no video.
    for (size_t k = 0; k < kept.size(); ++k)
        if (in->streams[kept[k]]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ref = k;
            break;
        }

    const QString tmp = partialName(request.output);
    // A stale partial file from an earlier run is removed first.
    QFile::remove(tmp);
    const QByteArray tmpName = QFile::encodeName(tmp);
    Output out;
    if (avformat_alloc_output_context2(&out.ctx, ofmt, nullptr, tmpName.constData()) < 0 || !out.ctx)
        return fail(QStringLiteral("Não foi possível preparar o arquivo %1.").arg(nomeDe(request.output)));
    for (int i : kept) {
        AVStream* ist = in->streams[i];
        AVStream* ost = avformat_new_stream(out.ctx, nullptr);
        if (!ost || avcodec_parameters_copy(ost->codecpar, ist->codecpar) < 0)
            return fail(QStringLiteral("Não foi possível preparar o arquivo %1.").arg(nomeDe(request.output)));
        // Cleared so the output muxer picks a tag valid for its own format.
        ost->codecpar->codec_tag = 0;
        // The encoder's delay and padding belong to the ends of the recording.
        if (s > 0)
            ost->codecpar->initial_padding = 0;
        ost->codecpar->trailing_padding = 0;
        // The muxer may change this in avformat_write_header, so writePacket rescales into
        // ost->time_base, not ist->time_base.
        ost->time_base = ist->time_base;
    }
    for (const auto& [key, value] : request.tags)
        if (!value.isEmpty())
            av_dict_set(&out.ctx->metadata, key.toUtf8().constData(), value.toUtf8().constData(), 0);

    // Closes the output file before deleting it; used on every failure after the file is opened.
    auto removeTmp = [&out, &tmp] {
        if (out.ctx && out.ctx->pb)
            avio_closep(&out.ctx->pb);
        QFile::remove(tmp);
    };
    // A failed avio_open leaves pb unset, so only the file is removed.
    if (avio_open(&out.ctx->pb, tmpName.constData(), AVIO_FLAG_WRITE) < 0) {
        QFile::remove(tmp);
        return fail(
            QStringLiteral("Não foi possível criar o arquivo %1 na pasta de destino.").arg(nomeDe(request.output)));
    }
    AVDictionary* opts = nullptr;
    if (mp3Out)
        av_dict_set(&opts, "id3v2_version", "3", 0);
    const int header = avformat_write_header(out.ctx, &opts);
    av_dict_free(&opts);
    if (header < 0) {
        removeTmp();
        return fail(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(nomeDe(request.output)));
    }

    std::unique_ptr<AVPacket, PacketFree> pkt(av_packet_alloc());
    // Start within the chosen file, in microseconds: s = 100.0 gives 100000000.
    const int64_t startUs = int64_t(s * AV_TIME_BASE);

    // Enter the file at the segment. A seek that lands after the start (an
    // estimate in a file without an index) is tried again from further back;
    // with no good seek the packets are read from the file's beginning.
    const int64_t origin = startOf(in.get());
    // Reads past non-deciding packets to the first deciding packet with a time and returns that
    // time from the file's start, or INT64_MIN at end of file. Audio is moved back half a frame to
    // match the nearest-frame rule below. It consumes packets, which is why a final seek follows.
    auto firstRefTime = [&]() -> int64_t {
        const AVStream* rst = in->streams[kept[ref]];
        while (av_read_frame(in.get(), pkt.get()) >= 0) {
            if (pkt->stream_index != kept[ref] || packetTime(pkt.get()) == AV_NOPTS_VALUE) {
                av_packet_unref(pkt.get());
                continue;
            }
            int64_t t = av_rescale_q(packetTime(pkt.get()), rst->time_base, AV_TIME_BASE_Q) - origin;
            if (rst->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                t -= av_rescale_q(pkt->duration, rst->time_base, AV_TIME_BASE_Q) / 2;
            av_packet_unref(pkt.get());
            return t;
        }
        return INT64_MIN;
    };
    int64_t seekTo = origin;
    if (startUs > 0) {
        // For a 100 s start the targets are 100 s and then 70 s; 100 - 300 falls at or before the
        // origin, so the loop stops and reading starts at the file's beginning.
        for (int64_t back : {0, 30, 300}) {
            const int64_t target = origin + startUs - back * AV_TIME_BASE;
            if (target <= origin)
                break;
            if (av_seek_frame(in.get(), -1, target, AVSEEK_FLAG_BACKWARD) < 0)
                continue;
            const int64_t t = firstRefTime();
            if (t != INT64_MIN && t <= startUs) {
                seekTo = target;
                break;
            }
        }
    }
    // Repeats the chosen seek, since the probing consumed packets; with seekTo at origin the file
    // is read from its start.
    av_seek_frame(in.get(), -1, seekTo, AVSEEK_FLAG_BACKWARD);
    int64_t cutUs = 0;  // where the copy begins, in the file's own time

    // Times in microseconds of the output: a packet of the current file at
    // file time t (from the file's start) goes to t - cut + base.
    int64_t baseUs = 0;
    bool cutKnown = false;
    int64_t endUs = 0;  // requested end, output time
    // Per kept stream: the output time where its last written packet ends. done marks a stream
    // that reached endUs.
    std::vector<int64_t> writtenEnd(kept.size(), 0);
    std::vector<bool> done(kept.size(), false);
    // Maps an input stream index to its kept position, -1 for dropped streams.
    std::vector<int> map(in->nb_streams, -1);
    for (size_t k = 0; k < kept.size(); ++k)
        map[size_t(kept[k])] = int(k);
    double lastReport = 0;
    bool cancelled = false;
    bool eofAll = false;

    // A key-frame search may need to pass audio packets that come before
    // the video's key frame; they are held until the cut point is known.
    std::vector<AVPacket*> held;
    // Held packets are clones owned here and must be freed through dropHeld.
    auto dropHeld = [&held] {
        for (AVPacket* p : held)
            av_packet_free(&p);
        held.clear();
    };

    // Returns 0 for a skipped packet, 1 for a written one and -1 when muxing fails.
    auto writePacket = [&](AVPacket* p, size_t k) -> int {
        AVStream* ist = in->streams[kept[k]];
        AVStream* ost = out.ctx->streams[k];
        const int64_t tUs = av_rescale_q(packetTime(p), ist->time_base, AV_TIME_BASE_Q) - startOf(in.get());
        const int64_t durUs = av_rescale_q(p->duration, ist->time_base, AV_TIME_BASE_Q);
        // cutUs = 98 s, baseUs = 0 and a packet at 99.5 s give outUs = 1.5 s.
        const int64_t outUs = tUs - cutUs + baseUs;
        const bool audio = ist->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        // Audio frames are taken when they begin nearer the cut than a half
        // frame before it; video from the key frame on.
        if (outUs < baseUs - (audio ? durUs / 2 : 0))
            return 0;
        // Reaching the end marks this stream done, but reading continues for the others.
        if (outUs >= endUs - (audio ? durUs / 2 : 0)) {
            done[k] = true;
            return 0;
        }
        // One shift in the stream's time base takes off the cut and the file's start time and adds
        // the base, matching outUs.
        const int64_t shift = av_rescale_q(cutUs - baseUs + startOf(in.get()), AV_TIME_BASE_Q, ist->time_base);
        if (p->pts != AV_NOPTS_VALUE)
            p->pts -= shift;
        if (p->dts != AV_NOPTS_VALUE)
            p->dts -= shift;
        // The key frame can have a negative dts after the shift; clamping, then raising pts to
        // dts, keeps pts never below dts.
        if (p->dts != AV_NOPTS_VALUE && p->dts < 0)
            p->dts = 0;
        if (p->pts != AV_NOPTS_VALUE && p->dts != AV_NOPTS_VALUE && p->pts < p->dts)
            p->pts = p->dts;
        // Samples to skip at the ends of the recording (encoder delay and
        // padding) would be taken as the clip's own.
        if (!(outUs == 0 && cutUs == 0 && baseUs == 0))
            av_packet_free_side_data(p);
        av_packet_rescale_ts(p, ist->time_base, ost->time_base);
        p->stream_index = int(k);
        // The input byte position means nothing in the output.
        p->pos = -1;
        writtenEnd[k] = std::max(writtenEnd[k], outUs + durUs);
        return av_interleaved_write_frame(out.ctx, p) < 0 ? -1 : 1;
    };

    for (;;) {
        const int r = av_read_frame(in.get(), pkt.get());
        if (r < 0) {
            // The file ended: go on into the next one when the segment is
            // not complete yet.
            const bool complete = cutKnown && writtenEnd[ref] >= endUs - 50000;
            // Complete means the deciding stream reached the end within 50 ms.
            if (complete || fileIndex + 1 >= request.files.size()) {
                // Running out of files before completion marks the clip as possibly short.
                eofAll = !complete;
                break;
            }
            Input next = openInput(request.files[fileIndex + 1], &error);
            if (!next) {
                eofAll = true;
                break;
            }
            std::vector<int> keptNext = keptStreams(next.get(), mp3Out);
            // A file whose streams differ ends the clip at the current file.
            if (!sameLayout(in.get(), kept, next.get(), keptNext)) {
                eofAll = true;
                break;
            }
            if (!cutKnown) {  // nothing of the deciding stream came: start at the next file
                cutKnown = true;
                // The cut is the next file's start, so the end is the length itself.
                endUs = int64_t(request.length * AV_TIME_BASE);
            }
            // The next file's times follow on from where the first of the
            // streams ended, one value for all of them (keeps them in step).
            baseUs = writtenEnd[ref];
            // Takes the minimum over streams that wrote anything: video ending at 60.00 s and
            // audio at 59.98 s give 59.98 s.
            for (size_t k = 0; k < kept.size(); ++k)
                if (writtenEnd[k] > 0)
                    baseUs = std::min(baseUs, writtenEnd[k]);
            in = std::move(next);
            kept = std::move(keptNext);
            map.assign(in->nb_streams, -1);
            for (size_t k = 0; k < kept.size(); ++k)
                map[size_t(kept[k])] = int(k);
            // The next file is copied from its start, and every stream may take packets again.
            cutUs = 0;
            ++fileIndex;
            ++res.filesRead;
            std::fill(done.begin(), done.end(), false);
            av_seek_frame(in.get(), -1, startOf(in.get()), AVSEEK_FLAG_BACKWARD);
            continue;
        }
        const int si = pkt->stream_index;
        // A stream index beyond the map is treated as a dropped stream.
        const int k = si < int(map.size()) ? map[size_t(si)] : -1;
        if (k < 0 || packetTime(pkt.get()) == AV_NOPTS_VALUE) {
            av_packet_unref(pkt.get());
            continue;
        }
        AVStream* ist = in->streams[si];
        if (!cutKnown) {
            const int64_t tUs = av_rescale_q(packetTime(pkt.get()), ist->time_base, AV_TIME_BASE_Q) - startOf(in.get());
            const int64_t durUs = av_rescale_q(pkt->duration, ist->time_base, AV_TIME_BASE_Q);
            // Other streams' packets are kept until the cut is known, since some may belong after
            // it.
            if (size_t(k) != ref) {
                held.push_back(av_packet_clone(pkt.get()));
                av_packet_unref(pkt.get());
                continue;
            }
            const bool video = ist->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
            const bool key = pkt->flags & AV_PKT_FLAG_KEY;
            // Video: the key frame at or before the start (the first one read
            // after the backward seek). Audio: the frame nearest the start.
            if ((video && !key) || (!video && tUs < startUs - durUs / 2)) {
                av_packet_unref(pkt.get());
                continue;
            }
            cutKnown = true;
            cutUs = tUs;
            // The reported start is where copying really begins, and can be earlier than requested
            // at a key frame.
            res.start = double(tUs) / AV_TIME_BASE;
            // A start of 100 s, a key frame at 97 s and a length of 30 s give endUs = 33 s, so the
            // clip still ends at 130 s in file time.
            endUs = startUs - cutUs + int64_t(request.length * AV_TIME_BASE);
            for (AVPacket* h : held) {
                // Held packets more than half a frame before the cut are dropped inside
                // writePacket.
                const int m = map[size_t(h->stream_index)];
                if (writePacket(h, size_t(m)) < 0) {
                    dropHeld();
                    removeTmp();
                    return fail(QStringLiteral("Erro ao gravar o arquivo %1.").arg(nomeDe(request.output)));
                }
            }
            dropHeld();
        }
        const int w = writePacket(pkt.get(), size_t(k));
        av_packet_unref(pkt.get());
        if (w < 0) {
            removeTmp();
            return fail(QStringLiteral("Erro ao gravar o arquivo %1.").arg(nomeDe(request.output)));
        }
        if (std::all_of(done.begin(), done.end(), [](bool b) { return b; }))
            break;
        if (done[ref]) {
            // The deciding stream is complete; the others get two seconds of
            // interleaving to catch up.
            bool late = true;
            // Stops only when every unfinished stream lags the deciding one by over two seconds:
            // deciding at 40 s and audio at 37.5 s stop, audio at 38.5 s goes on.
            for (size_t m = 0; m < kept.size(); ++m)
                late = late && (done[m] || writtenEnd[m] + 2 * AV_TIME_BASE < writtenEnd[ref]);
            if (late)
                break;
        }
        const double written = double(writtenEnd[ref]) / AV_TIME_BASE;
        // Reports about once per second of written output; a false return cancels.
        if (progress && written - lastReport >= 1.0) {
            lastReport = written;
            if (!progress(written)) {
                cancelled = true;
                break;
            }
        }
    }
    dropHeld();

    if (cancelled) {
        removeTmp();
        res.status = ClipResult::Status::Cancelled;
        return res;
    }
    // Nothing of the deciding stream was written, so the start lay beyond the recordings.
    if (!cutKnown || writtenEnd[ref] <= 0) {
        removeTmp();
        return fail(
            QStringLiteral("O trecho fica além do fim da gravação %1.").arg(nomeDe(request.files[fileIndex])));
    }
    if (av_write_trailer(out.ctx) < 0) {
        removeTmp();
        return fail(QStringLiteral("Erro ao gravar o arquivo %1.").arg(nomeDe(request.output)));
    }
    // Closed before the rename so the whole file is on disk under its final name.
    avio_closep(&out.ctx->pb);
    if (!QFile::rename(tmp, request.output)) {
        QFile::remove(tmp);
        return fail(QStringLiteral("Não foi possível dar o nome %1 ao trecho.").arg(nomeDe(request.output)));
    }
    // The clip lasts as long as its longest stream.
    res.duration = double(*std::max_element(writtenEnd.begin(), writtenEnd.end())) / AV_TIME_BASE;
    // Short means the recordings ran out more than 50 ms before the requested end.
    res.shortened = eofAll && writtenEnd[ref] < endUs - 50000;
    res.status = ClipResult::Status::Written;
    // The final report gives the whole duration; its return value is ignored.
    if (progress)
        progress(res.duration);
    return res;
}

} // namespace media
