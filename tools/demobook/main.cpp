// norvel-demobook FOLDER [--pages-only]: writes the demo textbook's content
// folder: BK.dll (the spread pictures), UserInfo.dll (the hotspot document),
// YP1.dll ... YP37.dll (the spoken sentences) and 51.dll ... 56.dll (the unit
// animations, in the stored state). --pages-only writes the first two only.

#include "content/book.h"
#include "platform/pe_writer.h"
#include "player/video_package_format.h"
#include "tools/demobook/book_text.h"
#include "tools/demobook/hotspot_document.h"
#include "tools/demobook/job_pool.h"
#include "tools/demobook/spread_painter.h"
#include "tools/demobook/video_package.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

using norvel::pe::ResourceInput;
using namespace norvel::demo;

constexpr int kVideoWidth = 640;
constexpr int kVideoHeight = 480;
constexpr int kVideoSeconds = 10;

bool fail(const QString& what) {
    std::fprintf(stderr, "norvel-demobook: %s\n", qPrintable(what));
    return false;
}

// The file name of one of the book's paths ("./BK/BK.dll" -> "BK.dll").
QString fileName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName();
}

std::vector<std::uint8_t> toBytes(const QByteArray& data) {
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

bool writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(QStringLiteral("cannot write ") + path);
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return file.commit() || fail(QStringLiteral("cannot write ") + path);
}

bool readBytes(const QString& path, QByteArray* out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot read ") + path);
    }
    *out = file.readAll();
    return true;
}

QByteArray encodeJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 88);
    return bytes;
}

Job speak(const QString& wav, const QString& text) {
    // -w, not --stdout: a piped header carries a placeholder size.
    return Job{QStringLiteral("espeak-ng"),
               {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"),
                QStringLiteral("120"), QStringLiteral("-w"), wav, text}};
}

Job encodeVideo(const QString& scene, const QString& sprite, const QString& wav,
                const QString& mp4) {
    const QString filter =
        QStringLiteral("[0:v][1:v]overlay=x='mod(t*70,%1)-64':y='%2+40*sin(t*2.5)',"
                       "format=yuv420p[v];[2:a]apad[a]")
            .arg(kVideoWidth + 64)
            .arg(kVideoHeight / 6 + 20);
    return Job{QStringLiteral("ffmpeg"),
               {QStringLiteral("-nostdin"),
                QStringLiteral("-loglevel"),
                QStringLiteral("error"),
                QStringLiteral("-y"),
                QStringLiteral("-loop"),
                QStringLiteral("1"),
                QStringLiteral("-framerate"),
                QStringLiteral("25"),
                QStringLiteral("-i"),
                scene,
                QStringLiteral("-loop"),
                QStringLiteral("1"),
                QStringLiteral("-framerate"),
                QStringLiteral("25"),
                QStringLiteral("-i"),
                sprite,
                QStringLiteral("-i"),
                wav,
                QStringLiteral("-filter_complex"),
                filter,
                QStringLiteral("-map"),
                QStringLiteral("[v]"),
                QStringLiteral("-map"),
                QStringLiteral("[a]"),
                QStringLiteral("-t"),
                QString::number(kVideoSeconds),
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

QImage paintStar() {
    QImage star(64, 64, QImage::Format_ARGB32);
    star.fill(Qt::transparent);
    QPainter p(&star);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 13 : 30;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        points << QPointF(32 + r * std::cos(a), 33 + r * std::sin(a));
    }
    p.setPen(QPen(QColor(220, 130, 0), 3));
    p.setBrush(QColor(255, 215, 60));
    p.drawPolygon(points);
    p.end();
    return star;
}

struct Book {
    std::vector<std::vector<PrintedSentence>> sentences; // per spread
};

bool writePages(const QDir& out, Book& book) {
    std::vector<ResourceInput> pictures;
    for (int n = 1; n <= kSpreadCount; ++n) {
        PaintedSpread spread = paintSpread(spreadText(n));
        pictures.push_back(ResourceInput{norvel::book::kPictureType, norvel::book::pictureId(n),
                                         1033, toBytes(encodeJpeg(spread.picture))});
        book.sentences.push_back(std::move(spread.sentences));
    }
    const QByteArray document = hotspotDocument(book.sentences);
    return writeBytes(out.filePath(fileName(norvel::book::kPagePackage)),
                      norvel::pe::buildResourceDll(pictures)) &&
           writeBytes(out.filePath(fileName(norvel::book::kHotspotDocument)), toBytes(document));
}

bool writeSoundsAndVideos(const QDir& out, const Book& book) {
    QTemporaryDir work;
    if (!work.isValid()) {
        return fail(QStringLiteral("no temporary folder"));
    }
    const QDir tmp(work.path());
    auto sentenceWav = [&tmp](int n, std::size_t i) {
        return tmp.filePath(QStringLiteral("s%1_%2.wav").arg(n).arg(i));
    };
    auto unitFile = [&tmp](int unit, const char* suffix) {
        return tmp.filePath(QStringLiteral("unit%1%2").arg(unit).arg(QLatin1String(suffix)));
    };

    std::vector<Job> speech;
    for (int n = 1; n <= kSpreadCount; ++n) {
        const auto& sentences = book.sentences[static_cast<std::size_t>(n - 1)];
        for (std::size_t i = 0; i < sentences.size(); ++i) {
            speech.push_back(speak(sentenceWav(n, i), sentences[i].text));
        }
    }
    const QString sprite = tmp.filePath(QStringLiteral("star.png"));
    if (!paintStar().save(sprite)) {
        return fail(QStringLiteral("cannot write ") + sprite);
    }
    for (int unit = 1; unit <= kUnitCount; ++unit) {
        speech.push_back(
            speak(unitFile(unit, ".wav"), QString::fromUtf8(unitText(unit).videoLine)));
        if (!paintUnitScene(unit, kVideoWidth, kVideoHeight).save(unitFile(unit, ".png"))) {
            return fail(QStringLiteral("cannot write ") + unitFile(unit, ".png"));
        }
    }
    const int parallel = QThread::idealThreadCount();
    QString failure;
    if (!runJobs(speech, parallel, &failure)) {
        return fail(QStringLiteral("failed: ") + failure);
    }

    std::vector<Job> videos;
    for (int unit = 1; unit <= kUnitCount; ++unit) {
        videos.push_back(encodeVideo(unitFile(unit, ".png"), sprite, unitFile(unit, ".wav"),
                                     unitFile(unit, ".mp4")));
    }
    const bool videosMade = runJobs(videos, parallel, &failure);

    for (int n = 1; n <= kSpreadCount; ++n) {
        std::vector<ResourceInput> sounds;
        const auto& sentences = book.sentences[static_cast<std::size_t>(n - 1)];
        for (std::size_t i = 0; i < sentences.size(); ++i) {
            QByteArray wav;
            if (!readBytes(sentenceWav(n, i), &wav)) {
                return false;
            }
            sounds.push_back(ResourceInput{norvel::book::kSoundType,
                                           norvel::book::sentenceSoundId(static_cast<int>(i)), 1033,
                                           toBytes(wav)});
        }
        if (!writeBytes(out.filePath(fileName(norvel::book::audioPackagePath(n))),
                        norvel::pe::buildResourceDll(sounds))) {
            return false;
        }
    }

    if (!videosMade) {
        return fail(QStringLiteral("failed: ") + failure);
    }
    for (int unit = 1; unit <= kUnitCount; ++unit) {
        QByteArray mp4;
        if (!readBytes(unitFile(unit, ".mp4"), &mp4)) {
            return false;
        }
        std::vector<std::uint8_t> bytes = toBytes(mp4);
        std::string why;
        if (!storeVideo(bytes, &why)) {
            return fail(
                QStringLiteral("unit %1 video %2").arg(unit).arg(QString::fromStdString(why)));
        }
        if (!writeBytes(out.filePath(fileName(norvel::video::kUnitPackages[unit - 1])), bytes)) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool pagesOnly = args.contains(QStringLiteral("--pages-only"));
    if (args.size() != (pagesOnly ? 3 : 2) || args[1].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: norvel-demobook FOLDER [--pages-only]\n");
        return 2;
    }
    QDir out(args[1]);
    if (!out.mkpath(QStringLiteral("."))) {
        fail(QStringLiteral("cannot create ") + args[1]);
        return 1;
    }
    Book book;
    if (!writePages(out, book)) {
        return 1;
    }
    if (!pagesOnly && !writeSoundsAndVideos(out, book)) {
        return 1;
    }
    return 0;
}
