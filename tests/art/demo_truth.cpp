// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_truth.h"

#include "wav_header.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>

namespace demo_truth {

namespace {

// Turns the JSON account of pages, recordings and videos into plain structs, and measures produced
// files so that tests can hold them against it. Outside programs go through run, which hands back
// their output or nothing on failure; listed, extracted and probeVideo build on it, so a missing
// tool looks like an empty result to their callers. readPcm16 decodes the bytes it is given, while
// toCanvas and iou serve to compare places. The functions share no state.
QRect box(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    if (a.size() != 4) {
        return QRect();
    }
    // The JSON gives right and bottom as exclusive, while QRect's corners are inclusive, hence the
    // - 1: [10, 20, 110, 60] becomes the corners (10, 20) and (109, 59), 100 by 40 pixels.
    return QRect(QPoint(a[0].toInt(), a[1].toInt()), QPoint(a[2].toInt() - 1, a[3].toInt() - 1));
}

} // namespace

// `error` must not be null and is written only on failure, so the caller has to pass an empty
// string to tell success by it.
Truth readTruth(const QString& path, QString* error) {
    Truth truth;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path;
        return truth;
    }
    QJsonParseError parse;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &parse).object();
    if (parse.error != QJsonParseError::NoError) {
        *error = parse.errorString();
        return truth;
    }
    // A missing key reads as an empty array, an empty string or zero, so an incomplete entry
    // raises no error here.
    for (const QJsonValue& p : root.value("pages").toArray()) {
        Page page;
        page.number = p["page"].toInt();
        page.picture = p["picture"].toString();
        for (const QJsonValue& s : p["sentences"].toArray()) {
            page.sentences.append(
                {s["text"].toString(), box(s["box"]), box(s["ink"]), box(s["line"])});
        }
        for (const QJsonValue& m : p["marks"].toArray()) {
            page.marks.append({m["kind"].toString(), box(m["box"])});
        }
        for (const QJsonValue& t : p["things"].toArray()) {
            page.things.append({t["thing"].toString(), t["colour"].toString(), t["count"].toInt(),
                                t["holds"].toString(), box(t["box"])});
        }
        truth.pages.append(page);
    }
    for (const QJsonValue& r : root.value("recordings").toArray()) {
        Recording rec{r["page"].toInt(), r["file"].toString(), r["seconds"].toDouble(), {}};
        for (const QJsonValue& s : r["sentences"].toArray()) {
            rec.sentences.append({s["start"].toDouble(), s["end"].toDouble()});
        }
        truth.recordings.append(rec);
    }
    for (const QJsonValue& v : root.value("videos").toArray()) {
        Video video{v["unit"].toInt(), v["file"].toString(), v["seconds"].toDouble(), {}};
        for (const QJsonValue& s : v["sentences"].toArray()) {
            video.sentences << s.toString();
        }
        truth.videos.append(video);
    }
    if (truth.pages.isEmpty()) {
        *error = QStringLiteral("no pages in ") + path;
    }
    return truth;
}

QRectF toCanvas(const QRect& b, int page) {
    // The canvas has half the page's resolution, and the shift is made before halving. A box over
    // x 10 to 109 on page 1 runs from (10 + 902) / 2 = 456 to (109 + 1 + 902) / 2 = 506; the + 1
    // makes the inclusive edge exclusive again.
    const qreal left = page % 2 ? 902 : 0; // odd pages are the right half of a spread
    return QRectF(QPointF((b.left() + left) / 2.0, b.top() / 2.0),
                  QPointF((b.right() + 1 + left) / 2.0, (b.bottom() + 1) / 2.0));
}

double iou(const QRectF& a, const QRectF& b) {
    // Rectangles that do not meet give an empty intersection and so 0. Two 10 by 10 squares
    // shifted by 5 share 50 of 150, which gives a third.
    const QRectF both = a.intersected(b);
    const double common = both.width() * both.height();
    const double all = a.width() * a.height() + b.width() * b.height() - common;
    return all > 0 ? common / all : 0.0;
}

QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Waiting comes first, since the exit code means something only after the end. The wait also
    // fails when the program could not be started or takes over 60 seconds.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return QByteArray();
    }
    return p.readAllStandardOutput();
}

QList<int> listed(const QString& package, const QString& type) {
    const QString out =
        QString::fromUtf8(run(QStringLiteral("wrestool"), {QStringLiteral("-l"), package}));
    QList<int> ids;
    // The quotes are optional around type and name. The blank after the type keeps type 2 from
    // matching 24, and names that do not start with a digit are passed over.
    const QRegularExpression line(QStringLiteral("--type='?%1'? --name='?(\\d+)'?").arg(type));
    for (const auto& m : line.globalMatch(out)) {
        ids << m.captured(1).toInt();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

QByteArray extracted(const QString& package, const QString& type, int id) {
    return run(QStringLiteral("wrestool"),
               {QStringLiteral("-x"), QStringLiteral("--raw"), QStringLiteral("--type=") + type,
                QStringLiteral("--name=%1").arg(id), package});
}

Probe probeVideo(const QString& path) {
    const QString out = QString::fromUtf8(
        run(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("format=duration:stream=codec_name"), QStringLiteral("-of"),
             QStringLiteral("default=noprint_wrappers=1"), path}));
    Probe probe;
    for (const auto& m : QRegularExpression(QStringLiteral("codec_name=(\\w+)")).globalMatch(out)) {
        probe.codecs << m.captured(1);
    }
    // A duration that is not a number does not match and leaves 0.
    const auto d = QRegularExpression(QStringLiteral("duration=([0-9.]+)")).match(out);
    probe.seconds = d.hasMatch() ? d.captured(1).toDouble() : 0.0;
    return probe;
}

Pcm readPcm16(const QByteArray& wav) {
    Pcm pcm;
    const auto info = readWavHeader(wav);
    if (!info || info->formatTag != 1 || info->channels != 1 || info->bitsPerSample != 16) {
        return pcm;
    }
    // Chunks start after the 12 bytes of the RIFF header. Each has a 4-byte name, a 4-byte size
    // and a body padded to an even length: a body of 16 moves on by 24, one of 5 by 14.
    for (qsizetype at = 12; at + 8 <= wav.size();) {
        const qint64 size = littleEndian(wav, at + 4, 4);
        if (wav.mid(at, 4) == "data") {
            pcm.rate = info->sampleRate;
            for (qsizetype i = at + 8; i + 1 < at + 8 + size; i += 2) {
                // The cast brings back the sign; dividing maps -32768 to -1.0 and 16384 to 0.5.
                pcm.samples.push_back(static_cast<qint16>(littleEndian(wav, i, 2)) / 32768.0f);
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return pcm;
}

} // namespace demo_truth
