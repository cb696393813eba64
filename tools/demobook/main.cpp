// SPDX-License-Identifier: GPL-3.0-or-later
// norvel-demobook SRC [--pages-only]: draws the demo
// textbook's source material into SRC, as a school would bring it:
// pages/page-002.png ... page-075.png (one printed page each),
// recordings/page-NNN.wav (the page read aloud), videos/unit1.mp4 ... unit6.mp4,
// and truth.json (where each sentence was printed and when it is spoken).
// --pages-only draws the pages and their truth only. norvel-pack make turns
// the material into the book.

#include "tools/demobook/book_text.h"
#include "tools/demobook/job_pool.h"
#include "tools/demobook/narration.h"
#include "tools/demobook/page_painter.h"
#include "tools/demobook/truth_file.h"
#include "tools/demobook/unit_video.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <map>
#include <optional>

namespace {

using namespace norvel::demo;

// Returning false lets a caller report and fail in one expression, as in `return fail(...)` or
// `done || fail(...)`.
bool fail(const QString& what) {
    std::fprintf(stderr, "norvel-demobook: %s\n", qPrintable(what));
    return false;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an earlier file as it was.
    QSaveFile file(path);
    return (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
            file.commit()) ||
           fail(QStringLiteral("cannot write ") + path);
}

Job speak(const QString& wav, const QString& text) {
    // A slow, clear reading voice, not the one a sentence is synthesised with
    // when there is no recording.
    return Job{QStringLiteral("espeak-ng"),
               {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"),
                QStringLiteral("135"), QStringLiteral("-p"), QStringLiteral("55"),
                QStringLiteral("-w"), wav, text}};
}

// The vector has its full size before the workers start, so each fills its own slot without a lock
// and the result is in page order whichever page finishes first. A page that cannot be saved
// clears `written`, which several workers may do at once, and the other pages are still painted.
std::vector<PaintedPage> paintPages(const QDir& pagesDir, bool* ok) {
    const int count = kLastBookPage - kFirstBookPage + 1;
    std::vector<PaintedPage> pages(static_cast<std::size_t>(count));
    std::atomic<bool> written{true};
    parallelFor(count, QThread::idealThreadCount(), [&](int i) {
        const int page = kFirstBookPage + i;
        pages[static_cast<std::size_t>(i)] = paintPage(page, bookPage(page));
        if (!pages[static_cast<std::size_t>(i)].picture.save(pagesDir.filePath(pageFileName(page)),
                                                             "PNG")) {
            written = false;
        }
    });
    *ok = written || fail(QStringLiteral("cannot write the pages into ") + pagesDir.path());
    return pages;
}

// The sentences the unit video shows: the first of every other page.
std::vector<VideoLine> videoLines(int unit) {
    std::vector<VideoLine> lines;
    for (int k : {0, 2, 4, 6, 8, 10}) {
        // Unit 1 gives pages 4, 6, 8, 10, 12 and 14. front() needs at least one sentence on each
        // of these pages.
        const PageContent content = bookPage(4 + (unit - 1) * kPagesPerUnit + k);
        lines.push_back({content.sentences.front(), content.scene});
    }
    return lines;
}

struct Spoken {
    std::vector<Recording> pages;
    std::vector<VideoTruth> videos;
};

using Clips = std::map<QString, Clip>; // sentence -> its reading

// Every printed sentence read aloud once, by espeak-ng in a slow, clear voice:
// the clip of each text, or nothing (and a report) when one cannot be made.
std::optional<Clips> readAloud(const std::vector<PaintedPage>& pages, const QDir& tmp) {
    std::vector<Job> speech;
    std::map<QString, QString> clipOf; // sentence -> its WAV
    for (const PaintedPage& page : pages) {
        for (const PrintedSentence& s : page.sentences) {
            if (!clipOf.count(s.text)) {
                clipOf[s.text] = tmp.filePath(QStringLiteral("s%1.wav").arg(clipOf.size()));
                speech.push_back(speak(clipOf[s.text], s.text));
            }
        }
    }
    QString failure;
    if (!runJobs(speech, QThread::idealThreadCount(), &failure)) {
        fail(QStringLiteral("failed: ") + failure);
        return std::nullopt;
    }
    Clips clips;
    for (const auto& [text, path] : clipOf) {
        QFile file(path);
        std::optional<Clip> clip;
        if (file.open(QIODevice::ReadOnly)) {
            clip = parseWav16(file.readAll());
        }
        if (!clip) {
            fail(QStringLiteral("espeak-ng wrote no usable WAV for ") + text);
            return std::nullopt;
        }
        clips[text] = *clip;
    }
    return clips;
}

std::vector<Clip> clipsFor(const Clips& clips, const QStringList& texts) {
    std::vector<Clip> out;
    for (const QString& t : texts) {
        out.push_back(clips.at(t));
    }
    return out;
}

// Each page's recording: its sentences in print order, in a room with a hiss.
bool writeRecordings(const QDir& src, const std::vector<PaintedPage>& pages, const Clips& clips,
                     Spoken& spoken) {
    const QDir recordings(src.filePath(QStringLiteral("recordings")));
    for (const PaintedPage& page : pages) {
        QStringList texts;
        for (const PrintedSentence& s : page.sentences) {
            texts << s.text;
        }
        spoken.pages.push_back(joinSentences(clipsFor(clips, texts),
                                             static_cast<std::uint32_t>(page.page), Room::Hiss));
        if (!writeFile(recordings.filePath(recordingFileName(page.page)),
                       wav16(spoken.pages.back().audio))) {
            return false;
        }
    }
    return true;
}

// Each unit's video: its lines narrated in a quiet room, the frames drawn
// here, all six encoded by ffmpeg at once.
bool filmUnits(const QDir& src, const Clips& clips, const QDir& tmp, Spoken& spoken) {
    std::vector<Job> encodes;
    for (int unit = 1; unit <= kUnitCount; ++unit) {
        const std::vector<VideoLine> lines = videoLines(unit);
        QStringList texts;
        for (const VideoLine& l : lines) {
            texts << l.text;
        }
        for (const QString& t : texts) {
            if (!clips.count(t)) {
                return fail(QStringLiteral("no clip for ") + t);
            }
        }
        const QString mp4 = src.filePath(QStringLiteral("videos/unit%1.mp4").arg(unit));
        const Recording narration = joinSentences(
            clipsFor(clips, texts), 100u + static_cast<std::uint32_t>(unit), Room::Quiet);
        const auto prepared = prepareUnitVideo(unit, lines, narration, tmp, mp4);
        if (!prepared) {
            return fail(QStringLiteral("cannot draw the frames of unit %1").arg(unit));
        }
        encodes.push_back(prepared->encode);
        spoken.videos.push_back({unit, prepared->seconds, texts});
    }
    QString failure;
    return runJobs(encodes, kUnitCount, &failure) || fail(QStringLiteral("failed: ") + failure);
}

bool recordAndFilm(const QDir& src, const std::vector<PaintedPage>& pages, Spoken& spoken) {
    QTemporaryDir work;
    if (!work.isValid()) {
        return fail(QStringLiteral("no temporary folder"));
    }
    const QDir tmp(work.path());
    const std::optional<Clips> clips = readAloud(pages, tmp);
    return clips && writeRecordings(src, pages, *clips, spoken) &&
           filmUnits(src, *clips, tmp, spoken);
}

} // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen when QGuiApplication is constructed, so this must come first.
    // A value already set by the user is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // The flag is taken out wherever it stands, which leaves just SRC to check. Any other
    // argument, or a second folder, ends in the usage text and exit code 2; failures of the work
    // itself exit with 1.
    const bool pagesOnly = args.removeAll(QStringLiteral("--pages-only")) > 0;
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: norvel-demobook SRC [--pages-only]\n");
        return 2;
    }
    const QDir src(args[0]);
    for (const char* sub : {"pages", "recordings", "videos"}) {
        // mkpath also creates SRC itself and succeeds when the folder already exists.
        if (!src.mkpath(QString::fromLatin1(sub))) {
            fail(QStringLiteral("cannot create ") + src.filePath(QString::fromLatin1(sub)));
            return 1;
        }
    }
    bool ok = false;
    const std::vector<PaintedPage> pages =
        paintPages(QDir(src.filePath(QStringLiteral("pages"))), &ok);
    Spoken spoken;
    // The order matters: `||` stops at the first failure, so truth.json is written only when
    // everything before it succeeded. With --pages-only `spoken` stays empty and the truth is
    // written without recordings or videos.
    if (!ok || (!pagesOnly && !recordAndFilm(src, pages, spoken)) ||
        !writeFile(src.filePath(QStringLiteral("truth.json")),
                   truthDocument(pages, spoken.pages, spoken.videos))) {
        return 1;
    }
    return 0;
}
