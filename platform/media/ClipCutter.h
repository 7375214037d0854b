#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace media {

// What a media file holds, read from its header (and a few packets when the
// header says too little).
struct MediaInfo {
    bool ok = false;
    QString error;          // why the file could not be read
    double duration = 0;    // seconds; 0 when unknown
    QString format;         // container short name ("mp3", "avi")
    int audioStreams = 0;
    int videoStreams = 0;
    QString audioCodec;     // codec short name of the first audio stream
    QString videoCodec;
    QList<QPair<QString, QString>> tags;  // container metadata, as read
};

MediaInfo probeMedia(const QString& path);

// A segment to copy, without re-encoding, out of a recording that may go on
// in the files that follow it.
struct ClipRequest {
    QStringList files;   // the recording, then the ones that continue it, in order
    double start = 0;    // seconds into the first file; past its end it goes on
                         // into the following files
    double length = 0;   // seconds to copy
    QString output;      // final path; its extension chooses the container
    QList<QPair<QString, QString>> tags;  // "title", "artist", "album", "date"...
};

struct ClipResult {
    enum class Status { Written, Cancelled, Failed };
    Status status = Status::Failed;
    QString error;        // Portuguese text for the user when Failed
    double start = 0;     // where the copy began in the file it began in
                          // (a video starts at the key frame at or before start)
    double duration = 0;  // seconds written
    int filesRead = 0;    // how many of the files took part
    bool shortened = false;  // the recordings ended before start + length
};

// Called now and then with the seconds written so far; returning false
// cancels the cut.
using ClipProgress = std::function<bool(double written)>;

// Copies the compressed packets of request.files from start for length
// seconds into request.output. Every audio and video stream is kept; the
// output's times begin at 0. Only the packets of the segment are read (the
// input is entered by seeking). The file is written under a temporary name
// beside the output and renamed when complete: a failed or cancelled cut
// leaves nothing behind, and an existing output is never overwritten.
ClipResult cutClip(const ClipRequest& request, const ClipProgress& progress = {});

// The temporary name used while request.output is being written.
QString partialName(const QString& output);

} // namespace media
