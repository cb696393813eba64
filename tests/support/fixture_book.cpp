// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/fixture_book.h"

#include "logic/book/book.h"
#include "logic/book/hotspot_writer.h"
#include "logic/package/pe_writer.h"
#include "tests/support/marker_wav.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdlib>

namespace norvel::test {

// Builds a small book on disk from a FixtureBook description, and gives tests the colours and
// sample values to recognise its parts by. buildFixtureBook makes the BK folder and fills it step
// by step, stopping at the first failure; each file goes out through writeBytes. spreadColour and
// sentenceMarker depend on their arguments alone, so a test can recompute what a picture or sound
// must hold. FixtureFolder notes the current directory before switching to its temporary one.
FixtureFolder::FixtureFolder() : m_previous(QDir::currentPath()) {
    if (m_dir.isValid())
        QDir::setCurrent(m_dir.path());
}

// The body runs before the members are destroyed, so the process has left the temporary folder by
// the time m_dir removes it.
FixtureFolder::~FixtureFolder() {
    QDir::setCurrent(m_previous);
}

QColor spreadColour(int spread) {
    // 7 hue steps of about 51 degrees times 3 brightness levels: 21 distinct
    // colours before any repeats, neighbours always far apart.
    const int hue = (spread * 3 % 7) * 51;
    // Spread 1 gets hue 153 and value 130; spread 8 has hue 153 again but value 190, and spread 22
    // repeats spread 1.
    const int value = 130 + (spread / 7 % 3) * 60;
    return QColor::fromHsv(hue, 230, value);
}

bool colourNear(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::vector<std::uint8_t> solidJpeg(const QColor& colour, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> markerWav(std::int16_t value, int milliseconds, int sampleRate) {
    // Multiplying first keeps the frames exact: 22050 * 300 / 1000 is 6615, while 22050 / 1000 *
    // 300 would give 6600.
    return norvel::test::markerWavFrames(value, sampleRate, sampleRate * milliseconds / 1000);
}

// Spread 2, hotspot 3 gives 637. Values stay distinct for up to 30 hotspots a spread, since
// hotspot 30 would equal hotspot 0 of the next one; the 16-bit limit of 32767 is reached at spread
// 109, hotspot 6.
std::int16_t sentenceMarker(int spread, int hotspot) {
    return static_cast<std::int16_t>(300 * spread + 10 * hotspot + 7);
}

bool writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const auto size = static_cast<qint64>(bytes.size());
    return file.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
}

bool writePagePackage(const QString& path, int pictureSpreads, int width, int height) {
    std::vector<pe::ResourceInput> resources;
    for (int n = 1; n <= pictureSpreads; ++n)
        resources.push_back({book::kPictureType, book::pictureId(n), 1033,
                             solidJpeg(spreadColour(n), width, height)});
    return writeBytes(path, pe::buildResourceDll(resources));
}

bool writeAudioPackage(const QString& path, int spread, int hotspotCount) {
    std::vector<pe::ResourceInput> resources;
    for (int i = 0; i < hotspotCount; ++i)
        resources.push_back({book::kSoundType, book::sentenceSoundId(i), 1033,
                             markerWav(sentenceMarker(spread, i))});
    return writeBytes(path, pe::buildResourceDll(resources));
}

std::string hotspotDocument(const std::map<int, std::vector<FixtureHotspot>>& hotspots) {
    std::map<int, std::vector<WrittenHotspot>> spreads;
    // An entry appears only when a hotspot is added, so a spread with an empty list is left out of
    // the document.
    for (const auto& [spread, list] : hotspots)
        for (const FixtureHotspot& h : list)
            spreads[spread].push_back({{h.left, h.top, h.right, h.bottom}, h.text});
    return writeHotspotDocument(spreads);
}

bool buildFixtureBook(const QString& dir, const FixtureBook& book) {
    const QString bk = dir + "/BK";
    if (!QDir().mkpath(bk))
        return false;
    if (book.writePagePackage && !writePagePackage(bk + "/BK.dll", book.pictureSpreads,
                                                   book.pictureWidth, book.pictureHeight))
        return false;
    if (book.writeDocument) {
        const std::string xml =
            book.rawDocument ? *book.rawDocument : hotspotDocument(book.hotspots);
        if (!writeBytes(bk + "/UserInfo.dll", std::vector<std::uint8_t>(xml.begin(), xml.end())))
            return false;
    }
    // Audio follows book.hotspots even when rawDocument replaces the XML. A spread with an empty
    // list still gets a package, built from no sounds.
    for (const auto& [spread, list] : book.hotspots) {
        if (book.missingAudio.count(spread))
            continue;
        const QString path = bk + QStringLiteral("/YP%1.dll").arg(spread);
        if (!writeAudioPackage(path, spread, static_cast<int>(list.size())))
            return false;
    }
    return true;
}

} // namespace norvel::test
