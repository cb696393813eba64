// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demobook/unit_video.h"

#include "tools/artwork/paint_util.h"
#include "tools/demobook/backdrop.h"
#include "tools/demobook/book_text.h"
#include "tools/demobook/page_painter.h"
#include "tools/demobook/props.h"

#include <QFile>
#include <QPainter>
#include <QTextStream>

namespace norvel::demo {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFps = 12;
constexpr int kFadeFrames = 6; // half a second
// 6 frames at 12 a second make 0.5 seconds; the timing below relies on the fade frames adding up
// to exactly this.
constexpr double kFade = static_cast<double>(kFadeFrames) / kFps;
// The areas stack without overlap: the title band ends at 60, the picture runs from 72 to 342, the
// text from 356 to 464, and the dots are centred at 470.
const QRectF kPicture(24, 72, kWidth - 48, 270);
const QRectF kTextArea(24, 356, kWidth - 48, 108);

constexpr double kPop = 0.3; // seconds between one thing and the next appearing

// The picture as its things appear: stage m shows the backdrop and the first m things.
std::vector<QImage> drawStages(const Scene& scene) {
    // Each stage is an image of its own, so the layout starts at (0, 0) and not at the picture's
    // place in the frame.
    const QRectF frame(QPointF(0, 0), kPicture.size());
    const std::vector<PlacedProp> props = layoutScene(frame.adjusted(8, 8, -8, -8), scene);
    std::vector<QImage> stages;
    // Runs up to and including props.size(), so three things give four images. The list is
    // therefore never empty, and the last image is the whole picture.
    for (std::size_t shown = 0; shown <= props.size(); ++shown) {
        QImage image(kPicture.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; clearing it also lets the frame show through
        // wherever the backdrop paints nothing.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawBackdrop(p, frame.adjusted(2, 2, -2, -2), scene.backdrop);
        for (std::size_t i = 0; i < shown; ++i) {
            drawProp(p, props[i]);
        }
        p.end();
        stages.push_back(image);
    }
    return stages;
}

// Sentence k's picture `current` fading in over sentence k - 1's whole picture
// (`progress` 0 ... 1), its text sliding in beneath.
QImage drawFrame(int unit, const std::vector<VideoLine>& lines, const QImage* previous,
                 const QImage& current, std::size_t k, double progress) {
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    frame.fill(QColor(255, 253, 246));
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor colour = unitColour(unit);
    p.fillRect(QRect(0, 0, kWidth, 60), colour);
    art::drawOutlinedText(
        p, QRectF(0, 0, kWidth, 60),
        QStringLiteral("Unit %1  %2").arg(unit).arg(QString::fromUtf8(unitTitle(unit))),
        art::latinFont(34, true), Qt::white, colour.darker(150), 3);
    // Null for the first sentence, whose picture fades in over the plain page colour.
    if (previous) {
        p.drawImage(kPicture.topLeft(), *previous);
    }
    p.setOpacity(progress);
    // The new picture grows into place as it appears.
    const qreal scale = 0.85 + 0.15 * progress;
    // Scaled about the centre, so the picture grows evenly on all sides: halfway through, the
    // scale is 0.925 and the width about 548 of 592 pixels.
    const QSizeF size = kPicture.size() * scale;
    p.drawImage(QRectF(kPicture.center() - QPointF(size.width() / 2, size.height() / 2), size),
                current);
    // The text below fades through its pen's alpha instead, and the dots must stay solid
    // throughout the fade.
    p.setOpacity(1);
    QFont font = art::latinFont(40, true);
    font.setPixelSize(art::fittingPixelSize(font, lines[k].text, kTextArea.size(), 40));
    p.setFont(font);
    p.setPen(QColor(36, 36, 52, static_cast<int>(255 * progress)));
    // The text starts 60 pixels to the right and ends in place; at half progress it is 30 pixels
    // away.
    p.drawText(kTextArea.translated((1 - progress) * 60, 0), Qt::AlignCenter, lines[k].text);
    // One dot per sentence, the spoken ones filled.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Centres the row whatever its length: three sentences put dots at x 298, 320 and 342.
        const QPointF at(kWidth / 2.0 + (static_cast<double>(i) - (lines.size() - 1) / 2.0) * 22,
                         kHeight - 10);
        p.setPen(QPen(colour, 2));
        p.setBrush(i <= k ? colour : QColor(255, 253, 246));
        p.drawEllipse(at, 5, 5);
    }
    return frame;
}

// The narration as the WAV that ffmpeg muxes; its path, or nothing.
std::optional<QString> writeNarration(const Recording& spoken, const QDir& work,
                                      const QString& prefix) {
    const QString wav = work.filePath(prefix + QStringLiteral(".wav"));
    QFile audio(wav);
    if (!audio.open(QIODevice::WriteOnly) || audio.write(wav16(spoken.audio)) < 0) {
        return std::nullopt;
    }
    return wav;
}

// The stretch of the video sentence k's pictures take: from half a second
// before it is spoken (the first from the start) to half a second before the
// next one (the last to the end).
struct Span {
    double from;
    double to;
};

Span spanOf(const Recording& spoken, std::size_t k) {
    const std::size_t count = spoken.sentences.size();
    const double from = k == 0 ? 0.0 : std::max(0.0, spoken.sentences[k].start - kFade);
    const double to = k + 1 < count ? std::max(from + kFade, spoken.sentences[k + 1].start - kFade)
                                    : spoken.audio.seconds();
    return {from, to};
}

// Sentence k's frames and how long each shows, appended to the concat list:
// the backdrop fades in with the text, then its things appear one by one
// while the sentence is spoken, quicker when it is short. The last frame's
// name, or nothing when a frame cannot be written.
std::optional<QString> writeSentenceFrames(int unit, const std::vector<VideoLine>& lines,
                                           const std::vector<std::vector<QImage>>& stages,
                                           std::size_t k, Span span, const QDir& work,
                                           const QString& prefix, QTextStream& list) {
    const std::vector<QImage>& stage = stages[k];
    const QImage* previous = k > 0 ? &stages[k - 1].back() : nullptr;
    const int things = static_cast<int>(stage.size()) - 1;
    const double pop = std::min(kPop, (span.to - span.from - kFade) / (things + 1));
    const double rest = span.to - span.from - kFade - pop * things;
    const int frames = kFadeFrames + things;
    QString name;
    for (int f = 0; f <= frames; ++f) {
        name = QStringLiteral("%1-%2-%3.png").arg(prefix).arg(k).arg(f);
        const bool fading = f <= kFadeFrames;
        const QImage& shown = stage[static_cast<std::size_t>(fading ? 0 : f - kFadeFrames)];
        const double progress = fading ? static_cast<double>(f) / kFadeFrames : 1.0;
        if (!drawFrame(unit, lines, previous, shown, k, progress).save(work.filePath(name))) {
            return std::nullopt;
        }
        const double duration = f < kFadeFrames ? 1.0 / kFps
                                : f < frames    ? pop
                                                : std::max(1.0 / kFps, rest);
        list << "file '" << name << "'\nduration " << QString::number(duration, 'f', 4) << "\n";
    }
    return name;
}

// Every sentence's frames and the concat list that times them; the list's
// path, or nothing.
std::optional<QString> writeFrames(int unit, const std::vector<VideoLine>& lines,
                                   const Recording& spoken, const QDir& work,
                                   const QString& prefix) {
    std::vector<std::vector<QImage>> stages;
    for (const VideoLine& line : lines) {
        stages.push_back(drawStages(line.scene));
    }
    QFile listFile(work.filePath(prefix + QStringLiteral(".ffconcat")));
    if (!listFile.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return std::nullopt;
    }
    QTextStream list(&listFile);
    list << "ffconcat version 1.0\n";
    QString last;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const auto written =
            writeSentenceFrames(unit, lines, stages, k, spanOf(spoken, k), work, prefix, list);
        if (!written) {
            return std::nullopt;
        }
        last = *written;
    }
    list << "file '" << last << "'\n"; // the demuxer needs the last picture twice
    return listFile.fileName();
}

// ffmpeg encoding the frames and the narration into `mp4`, bit-exact.
Job encodeJob(const QString& list, const QString& wav, double seconds, const QString& mp4) {
    return Job{QStringLiteral("ffmpeg"),
               {QStringLiteral("-nostdin"),
                QStringLiteral("-loglevel"),
                QStringLiteral("error"),
                QStringLiteral("-y"),
                QStringLiteral("-f"),
                QStringLiteral("concat"),
                QStringLiteral("-safe"),
                QStringLiteral("0"),
                QStringLiteral("-i"),
                list,
                QStringLiteral("-i"),
                wav,
                QStringLiteral("-vf"),
                QStringLiteral("fps=%1,format=yuv420p").arg(kFps),
                QStringLiteral("-t"),
                QString::number(seconds, 'f', 3),
                QStringLiteral("-c:v"),
                QStringLiteral("libx264"),
                QStringLiteral("-preset"),
                QStringLiteral("veryfast"),
                QStringLiteral("-crf"),
                QStringLiteral("28"),
                QStringLiteral("-threads"),
                QStringLiteral("1"),
                QStringLiteral("-c:a"),
                QStringLiteral("aac"),
                QStringLiteral("-b:a"),
                QStringLiteral("96k"),
                QStringLiteral("-ac"),
                QStringLiteral("2"),
                QStringLiteral("-ar"),
                QStringLiteral("44100"),
                QStringLiteral("-fflags"),
                QStringLiteral("+bitexact"),
                QStringLiteral("-flags:v"),
                QStringLiteral("+bitexact"),
                QStringLiteral("-flags:a"),
                QStringLiteral("+bitexact"),
                mp4}};
}

} // namespace

std::optional<PreparedVideo> prepareUnitVideo(int unit, const std::vector<VideoLine>& lines,
                                              const Recording& spoken, const QDir& work,
                                              const QString& mp4) {
    if (lines.empty() || spoken.sentences.size() != lines.size()) {
        return std::nullopt;
    }
    const QString prefix = QStringLiteral("unit%1").arg(unit);
    const std::optional<QString> wav = writeNarration(spoken, work, prefix);
    const std::optional<QString> list =
        wav ? writeFrames(unit, lines, spoken, work, prefix) : std::nullopt;
    if (!list) {
        return std::nullopt;
    }
    const double seconds = spoken.audio.seconds();
    return PreparedVideo{encodeJob(*list, *wav, seconds, mp4), seconds};
}

} // namespace norvel::demo
