// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test helpers: a small textbook built into a temporary folder.
//
// A fixture book is the folder "BK" the viewer reads from its current
// directory:
//   BK/BK.dll        one solid-coloured JPG (id 10999 + n) per spread 1..pictureSpreads,
//                    in spreadColour(n), so a grab of the canvas tells the spreads apart;
//   BK/UserInfo.dll  the hotspot document (UTF-8 XML) built from `hotspots`, or the
//                    bytes of `rawDocument` when set (to test broken documents);
//   BK/YPn.dll       for every spread with hotspots (unless listed in missingAudio):
//                    WAVE 14000 + i for each hotspot i, a marker WAV whose every sample
//                    is sentenceMarker(n, i).
//
// Typical use in a QTest case:
//   norvel::test::FixtureFolder folder;             // temp dir, made current
//   norvel::test::FixtureBook book;
//   book.hotspots[1] = {{10, 10, 100, 40, "Hello"}};
//   QVERIFY(norvel::test::buildFixtureBook(folder.path(), book));
//   ... construct CNorvelDlg ...

#include <QColor>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace norvel::test {

struct FixtureHotspot {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::string text; // UTF-8
};

struct FixtureBook {
    int pictureSpreads = 37; // pictures for spreads 1..pictureSpreads
    int pictureWidth = 64;   // the size of every spread picture
    int pictureHeight = 40;
    std::map<int, std::vector<FixtureHotspot>> hotspots; // spread -> its hotspots in N_ order
    std::set<int> missingAudio;                          // spreads whose YPn.dll is not written
    std::optional<std::string> rawDocument;              // replaces the generated UserInfo.dll
    bool writeDocument = true;                           // false: no UserInfo.dll at all
    bool writePagePackage = true;                        // false: no BK.dll at all
};

// A temporary folder that is the current directory while the object lives;
// the previous current directory comes back on destruction.
class FixtureFolder {
public:
    FixtureFolder();
    ~FixtureFolder();
    FixtureFolder(const FixtureFolder&) = delete;
    FixtureFolder& operator=(const FixtureFolder&) = delete;

    QString path() const { return m_dir.path(); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Writes <dir>/BK/ as described above; false on any write failure.
bool buildFixtureBook(const QString& dir, const FixtureBook& book);

// The colour of spread n's picture: far apart for neighbouring spreads.
QColor spreadColour(int spread);
// True when every channel of a and b differs by at most `tolerance` (JPEG is lossy).
bool colourNear(const QColor& a, const QColor& b, int tolerance = 12);

// A baseline JPEG of one colour.
std::vector<std::uint8_t> solidJpeg(const QColor& colour, int width = 64, int height = 40);

// A PCM WAV (16-bit, mono) whose every sample is `value`.
std::vector<std::uint8_t> markerWav(std::int16_t value, int milliseconds = 300,
                                    int sampleRate = 22050);
// The marker value of hotspot i's sentence on spread n: 300 n + 10 i + 7.
std::int16_t sentenceMarker(int spread, int hotspot);

// Pieces of buildFixtureBook, for tests that need just one file.
bool writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes);
bool writePagePackage(const QString& path, int pictureSpreads, int width = 64, int height = 40);
bool writeAudioPackage(const QString& path, int spread, int hotspotCount);
std::string hotspotDocument(const std::map<int, std::vector<FixtureHotspot>>& hotspots);

} // namespace norvel::test
