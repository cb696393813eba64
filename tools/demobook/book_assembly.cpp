/*
 * Pairs painted pages into spreads and writes the book's files: one picture package, one hotspot
 * document, a sound package per spread when there are recordings, and the unit videos. A single
 * pass over the pages gathers pictures, hotspots and sounds, so that a sentence's sound and
 * hotspot get the same number. The first failure stops the work with `error` filled, and files
 * written before it stay in the folder.
 */
#include "tools/demobook/book_assembly.h"

#include "content/book.h"
#include "content/hotspot_writer.h"
#include "platform/pe_writer.h"
#include "player/video_package_format.h"
#include "tools/demobook/video_package.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <cmath>

namespace norvel::demo {

namespace {

using pe::ResourceInput;

constexpr int kPad = 1;               // canvas pixels around the ink
constexpr double kSoundMargin = 0.08; // seconds kept before and after the speech

std::vector<std::uint8_t> toBytes(const QByteArray& data) {
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

bool writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes, QString* error) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        // QSaveFile writes to a temporary file that replaces the target only on a successful
        // commit, so a failure leaves an older file as it was. The commit also fails after a
        // failed write, which is why the write's result is not tested.
        if (file.commit()) {
            return true;
        }
    }
    *error = QStringLiteral("cannot write ") + path;
    return false;
}

QString fileName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName();
}

// Both pages are drawn unscaled, so they are expected at kPageWidth x kPageHeight. Without a
// `right` that half keeps the background colour.
QByteArray spreadJpeg(const QImage& left, const QImage* right) {
    QImage spread(2 * kPageWidth, kPageHeight, QImage::Format_RGB32);
    spread.fill(QColor(255, 253, 246));
    QPainter p(&spread);
    p.drawImage(0, 0, left);
    if (right) {
        p.drawImage(kPageWidth, 0, *right);
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    spread.save(&buffer, "JPG", 88);
    return bytes;
}

// Two page pixels make one canvas pixel. QRect's right() and bottom() name the last pixel inside,
// so 2 is added: one to step past the ink and one to round the halving up. Ink from 10 to 20 on a
// left page gives 10 / 2 - 1 = 4 and 22 / 2 + 1 = 12.
HotspotRect toCanvas(const QRect& ink, int pageLeft) {
    return HotspotRect{(pageLeft + ink.left()) / 2 - kPad, ink.top() / 2 - kPad,
                       (pageLeft + ink.right() + 2) / 2 + kPad, (ink.bottom() + 2) / 2 + kPad};
}

QByteArray sentenceSound(const Recording& recording, const Timed& t) {
    const Clip& audio = recording.audio;
    // The clamp shortens the margin at either end of the recording: a sentence starting at 0.05 s
    // would ask for -0.03 s and gets sample 0 instead.
    const auto at = [&audio](double seconds) {
        const double sample =
            std::clamp(seconds * audio.rate, 0.0, static_cast<double>(audio.samples.size()));
        return audio.samples.begin() + static_cast<std::ptrdiff_t>(sample);
    };
    // The two positions form an iterator range, so the end time plus its margin must not lie
    // before the start time less its margin.
    Clip slice{audio.rate,
               std::vector<float>(at(t.start - kSoundMargin), at(t.end + kSoundMargin))};
    return wav16(slice);
}

} // namespace

// `recordings` is either empty or has one entry per page, with a timed sentence for each painted
// one; both are read by index without a check. `videos` must not be longer than
// video::kUnitPackages, and `error` must not be null.
bool assembleBook(const QDir& out, const std::vector<PaintedPage>& pages,
                  const std::vector<Recording>& recordings, const QStringList& videos,
                  QString* error) {
    std::vector<ResourceInput> pictures;
    std::map<int, std::vector<WrittenHotspot>> hotspots;
    // Rounds up, so 5 pages make 3 spreads and the last has no right page.
    const int spreads = static_cast<int>(pages.size() + 1) / 2;
    for (int n = 1; n <= spreads; ++n) {
        // Spreads count from 1 and pages from 0: spread 2 begins at page index 2.
        const std::size_t left = static_cast<std::size_t>(2 * n - 2);
        const bool hasRight = left + 1 < pages.size();
        pictures.push_back({book::kPictureType, book::pictureId(n), 1033,
                            toBytes(spreadJpeg(pages[left].picture,
                                               hasRight ? &pages[left + 1].picture : nullptr))});
        std::vector<ResourceInput> sounds;
        // Shared by both sides, so numbering runs on from the left page to the right: after 3
        // sentences on the left, the right page's first is number 3, counting from 0.
        auto& list = hotspots[n];
        for (std::size_t side = 0; side < (hasRight ? 2u : 1u); ++side) {
            const PaintedPage& page = pages[left + side];
            for (std::size_t i = 0; i < page.sentences.size(); ++i) {
                if (!recordings.empty()) {
                    // The number is the list's size before this sentence's hotspot is added.
                    // Adding the hotspot first would shift the sounds by one against the hotspots.
                    sounds.push_back(
                        {book::kSoundType, book::sentenceSoundId(static_cast<int>(list.size())),
                         1033,
                         toBytes(sentenceSound(recordings[left + side],
                                               recordings[left + side].sentences[i]))});
                }
                list.push_back(
                    {toCanvas(page.sentences[i].letters, static_cast<int>(side) * kPageWidth),
                     page.sentences[i].text.toStdString()});
            }
        }
        // Sounds are packed per spread and written at once, while pictures and hotspots are
        // gathered until the loop ends because one file holds them for the whole book.
        if (!recordings.empty() && !writeBytes(out.filePath(fileName(book::audioPackagePath(n))),
                                               pe::buildResourceDll(sounds), error)) {
            return false;
        }
    }
    if (!writeBytes(out.filePath(fileName(book::kPagePackage)), pe::buildResourceDll(pictures),
                    error) ||
        !writeBytes(out.filePath(fileName(book::kHotspotDocument)),
                    toBytes(QByteArray::fromStdString(writeHotspotDocument(hotspots))), error)) {
        return false;
    }
    // Units count from 1, as in the error text, hence the - 1 for both lists.
    for (int unit = 1; unit <= videos.size(); ++unit) {
        QFile mp4(videos[unit - 1]);
        if (!mp4.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read ") + mp4.fileName();
            return false;
        }
        std::vector<std::uint8_t> bytes = toBytes(mp4.readAll());
        std::string why;
        // Works on the same vector that is written below, so it has to come before the write; on
        // failure the unit gets no package.
        if (!storeVideo(bytes, &why)) {
            *error = QStringLiteral("unit %1 video %2").arg(unit).arg(QString::fromStdString(why));
            return false;
        }
        if (!writeBytes(out.filePath(fileName(video::kUnitPackages[unit - 1])), bytes, error)) {
            return false;
        }
    }
    return true;
}

} // namespace norvel::demo
