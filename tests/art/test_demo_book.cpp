// SPDX-License-Identifier: GPL-3.0-or-later
// The demo textbook as made from its source material, read by tools that
// share no code with its makers (wrestool for the packages, QXmlStreamReader
// for the hotspot document, ffprobe for the videos) and measured against the
// generator's truth: where each sentence was printed and when it is spoken.

#include "demo_truth.h"
#include "logic/package/video_package_format.h"
#include "wav_header.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <cmath>

using namespace demo_truth;

namespace {

// Both macros must expand to string literals, since QStringLiteral accepts nothing else.
const QString kFolder = QStringLiteral(NORVEL_DEMO_FOLDER);
const QString kSource = QStringLiteral(NORVEL_DEMO_SOURCE);
// Spread n holds pages 2n and 2n + 1, so 37 spreads run from pages 2-3 to pages 74-75.
constexpr int kSpreads = 37;

struct Hotspot {
    QRect rect; // canvas pixels, right and bottom outside
    QString text;
};

using Document = QMap<int, QList<Hotspot>>; // spread -> hotspots

// Reads the document in one forward pass. A finding is written to `*error` and the reading goes
// on, so a later one replaces an earlier one and the result may be partial: callers must look at
// `error`, which must not be null, before using the document.
Document readDocument(QString* error) {
    QFile file(kFolder + QStringLiteral("/UserInfo.dll"));
    Document doc;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no document");
        return doc;
    }
    QXmlStreamReader xml(&file);
    const QRegularExpression spreadName(QStringLiteral("^P(\\d+)-(\\d+)$"));
    // The last spread element seen owns the hotspots that follow it. With `declared` at -1, a
    // hotspot that comes before its spread's info element is reported, since even a size of 1
    // exceeds -1.
    int spread = 0;
    int declared = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QString name = xml.name().toString();
        const auto a = xml.attributes();
        if (const auto m = spreadName.match(name); m.hasMatch()) {
            // Integer division finds the spread and the next test checks the name against it:
            // "P2-3" gives 1 and passes, while "P3-4" also gives 1 but fails because 3 is not 2 *
            // 1.
            spread = m.captured(1).toInt() / 2;
            if (m.captured(1).toInt() != 2 * spread || m.captured(2).toInt() != 2 * spread + 1) {
                *error = QStringLiteral("odd spread name ") + name;
            }
            // operator[] inserts an empty list, so a spread without hotspots still counts as a key
            // and documentIsUtf8WithDeclaration can notice that it is empty.
            doc[spread];
            declared = -1;
        } else if (name == QLatin1String("info")) {
            declared = a.value(QStringLiteral("m")).toInt();
        } else if (name.startsWith(QLatin1String("N_"))) {
            // The names must run N_0, N_1 and so on, because a hotspot's place in this list later
            // selects its sound, resource 14000 plus the index.
            if (name != QStringLiteral("N_%1").arg(doc[spread].size())) {
                *error = QStringLiteral("hotspots out of order in spread %1").arg(spread);
            }
            const int l = a.value(QStringLiteral("LEFT")).toInt();
            const int t = a.value(QStringLiteral("TOP")).toInt();
            const int r = a.value(QStringLiteral("RIGHT")).toInt();
            const int b = a.value(QStringLiteral("BOTTOM")).toInt();
            // RIGHT and BOTTOM lie just outside the hotspot, so the difference is the width: LEFT
            // 10 and RIGHT 50 give width 40, and QRect::right() then returns 49.
            doc[spread].append(
                {QRect(l, t, r - l, b - t), a.value(QStringLiteral("TEXT")).toString()});
            if (doc[spread].size() > declared) {
                *error = QStringLiteral("more hotspots than m in spread %1").arg(spread);
            }
        }
    }
    // A malformed document also ends the loop, since atEnd() turns true after an error. The
    // parser's message replaces whatever was noted before it.
    if (xml.hasError()) {
        *error = xml.errorString();
    }
    return doc;
}

QString package(const QString& name) {
    return kFolder + QLatin1Char('/') + name;
}

// Typographic quotes read from print stand for the plain ones typed.
QString plainQuotes(QString text) {
    // `text` is a copy, so the caller's string keeps its printed quotes. Each replacement swaps
    // one character for one, which leaves the length unchanged.
    text.replace(QChar(0x2019), QLatin1Char('\'')).replace(QChar(0x2018), QLatin1Char('\''));
    return text.replace(QChar(0x201C), QLatin1Char('"')).replace(QChar(0x201D), QLatin1Char('"'));
}

// A printed sentence and the hotspot made for it (index -1: none matched).
struct Match {
    // Points into the Truth given to matchSentences, so a Match is valid only while that Truth
    // lives and its pages stay unmodified.
    const Page* page = nullptr;
    int sentence = 0;
    int spread = 0;
    int hotspot = -1;
};

// Returns one Match per printed sentence in the truth's order, unmatched ones included, so callers
// can count the misses. A spread absent from the document yields an empty list and therefore -1.
QList<Match> matchSentences(const Truth& truth, const Document& doc) {
    QList<Match> out;
    for (const Page& p : truth.pages) {
        for (int i = 0; i < p.sentences.size(); ++i) {
            Match m{&p, i, p.number / 2, -1};
            const QRectF printed = toCanvas(p.sentences[i].box, p.number);
            const QList<Hotspot> spots = doc.value(m.spread);
            for (int h = 0; h < spots.size(); ++h) {
                // Place and wording must both agree. For a box of 100 by 20, a shift of 2 pixels
                // down gives 1800 / 2200 = 0.82 and passes, while 3 pixels give 1700 / 2300 = 0.74
                // and fail. Should two hotspots qualify, the later one is kept.
                if (iou(QRectF(spots[h].rect), printed) >= 0.8 &&
                    plainQuotes(spots[h].text) == p.sentences[i].text) {
                    m.hotspot = h;
                }
            }
            out.append(m);
        }
    }
    return out;
}

// Where `clip` lies in `recording` near `guess` seconds: the offset of the best
// normalised correlation of the clip's first quarter second, on every 4th
// sample; nullopt when nothing there resembles it.
std::optional<double> locate(const Pcm& recording, const Pcm& clip, double guess) {
    // Sample indexes are compared directly, which makes sense only at equal rates. A clip shorter
    // than half a second is turned down as well.
    if (clip.rate != recording.rate ||
        clip.samples.size() < static_cast<std::size_t>(clip.rate / 2)) {
        return std::nullopt;
    }
    // The clip's start may be quiet; correlate from its first loud part.
    std::size_t lead = 0;
    // In a clip that stays below this level `lead` runs to the end, and the length test below then
    // returns nullopt.
    while (lead < clip.samples.size() && std::fabs(clip.samples[lead]) < 0.05f) {
        ++lead;
    }
    const std::size_t length = static_cast<std::size_t>(clip.rate / 4);
    if (lead + length > clip.samples.size()) {
        return std::nullopt;
    }
    // Used both for the shifts tried and for the samples summed. At 22050 Hz four samples are
    // about 0.18 ms, far finer than the 150 ms the caller allows.
    constexpr std::size_t step = 4;
    const long centre = std::lround(guess * recording.rate);
    double best = 0;
    long bestAt = 0;
    // Tries positions up to half a second either side of the guess; a clip lying further away is
    // not found.
    for (long shift = -recording.rate / 2; shift <= recording.rate / 2; shift += step) {
        // `lead` moves the window in the recording as far as it was moved in the clip. `bestAt`
        // leaves it out, so the result is where the whole clip starts, not its first loud part.
        const long at = centre + shift + static_cast<long>(lead);
        // The sign is tested first because a negative position cast to an unsigned type would
        // become a huge index.
        if (at < 0 || static_cast<std::size_t>(at) + length > recording.samples.size()) {
            continue;
        }
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = 0; i < length; i += step) {
            const double x = clip.samples[lead + i];
            const double y = recording.samples[static_cast<std::size_t>(at) + i];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        // Dividing by both energies makes the score independent of loudness: a copy at half volume
        // has xy = 0.5 xx and yy = 0.25 xx, which still gives 1. Silence on either side scores 0
        // instead of dividing by zero.
        const double r = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
        if (r > best) {
            best = r;
            bestAt = centre + shift;
        }
    }
    // Also covers the case where no window fitted inside the recording, since `best` is then still
    // 0.
    if (best < 0.6) {
        return std::nullopt;
    }
    return static_cast<double>(bestAt) / recording.rate;
}

} // namespace

// Qt Test runs initTestCase first and skips the other slots if it fails, so they can rely on
// m_truth and m_doc being loaded. They only read both, which keeps them independent of each other.
class TestDemoBook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void documentIsUtf8WithDeclaration();
    void pageCountsSeenByWrestool();
    void spreadsShowThePagesSideBySide();
    void soundsMatchTheDocument();
    void sentenceSoundsHaveRealHeaders();
    void hotspotsInsideCanvasAndApart();
    void hotspotsFoundOnThePrintedSentences();
    void noHotspotOnBadgesPicturesOrPageNumbers();
    void sentenceSoundsCutWhereTheyAreSpoken();
    void videoPackagesStoredAndPlayable();

private:
    Truth m_truth;
    Document m_doc;
};

void TestDemoBook::initTestCase() {
    QString error;
    m_truth = readTruth(kSource + QStringLiteral("/truth.json"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_doc = readDocument(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestDemoBook::documentIsUtf8WithDeclaration() {
    QFile file(package(QStringLiteral("UserInfo.dll")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // Keys are unique, so 37 of them with 1 as the lowest and 37 as the highest leave no gap.
    QCOMPARE(m_doc.size(), kSpreads);
    QCOMPARE(m_doc.firstKey(), 1);
    QCOMPARE(m_doc.lastKey(), kSpreads);
    for (auto it = m_doc.cbegin(); it != m_doc.cend(); ++it) {
        QVERIFY2(!it->isEmpty(), qPrintable(QString::number(it.key())));
        for (const Hotspot& h : *it) {
            QVERIFY(!h.text.trimmed().isEmpty());
        }
    }
}

void TestDemoBook::pageCountsSeenByWrestool() {
    QList<int> expected;
    for (int n = 1; n <= kSpreads; ++n) {
        // Spread 1 is resource 11000 and spread 37 is 11036. The lists are compared in order, so a
        // missing, extra or misplaced id fails.
        expected << 10999 + n;
    }
    QCOMPARE(listed(package(QStringLiteral("BK.dll")), QStringLiteral("JPG")), expected);
}

void TestDemoBook::spreadsShowThePagesSideBySide() {
    for (int n : {1, 19, 37}) {
        const QImage spread = QImage::fromData(extracted(package(QStringLiteral("BK.dll")),
                                                         QStringLiteral("JPG"), 10999 + n),
                                               "JPG")
                                  .convertToFormat(QImage::Format_RGB32);
        // Checked before the loops below, which read pixels at fixed coordinates.
        QCOMPARE(spread.size(), QSize(1804, 1140));
        for (int side = 0; side < 2; ++side) {
            const QImage page =
                QImage(
                    kSource +
                    QStringLiteral("/pages/page-%1.png").arg(2 * n + side, 3, 10, QLatin1Char('0')))
                    .convertToFormat(QImage::Format_RGB32);
            double difference = 0;
            // Every third pixel both ways gives 380 rows of 301 columns, the divisor used below.
            // An average grey difference under 4 leaves room for JPEG loss but not for a wrong or
            // swapped page.
            for (int y = 0; y < 1140; y += 3) {
                for (int x = 0; x < 902; x += 3) {
                    difference +=
                        std::abs(qGray(page.pixel(x, y)) - qGray(spread.pixel(side * 902 + x, y)));
                }
            }
            QVERIFY2(difference / (301 * 380) < 4, qPrintable(QStringLiteral("spread %1").arg(n)));
        }
    }
}

void TestDemoBook::soundsMatchTheDocument() {
    for (int n = 1; n <= kSpreads; ++n) {
        QList<int> expected;
        for (int i = 0; i < m_doc.value(n).size(); ++i) {
            expected << 14000 + i;
        }
        // Equal lists mean one sound per hotspot and none left over: five hotspots require exactly
        // 14000 to 14004.
        QCOMPARE(listed(package(QStringLiteral("YP%1.dll").arg(n)), QStringLiteral("WAVE")),
                 expected);
    }
}

void TestDemoBook::sentenceSoundsHaveRealHeaders() {
    // A WAV written through a pipe carries a placeholder size; the reader
    // rejects a RIFF size that is not the file's.
    for (int n : {1, 19, 37}) {
        const QString yp = package(QStringLiteral("YP%1.dll").arg(n));
        for (int id : listed(yp, QStringLiteral("WAVE"))) {
            const auto wav = readWavHeader(extracted(yp, QStringLiteral("WAVE"), id));
            QVERIFY2(wav.has_value(), qPrintable(QStringLiteral("YP%1 %2").arg(n).arg(id)));
            QCOMPARE(wav->formatTag, 1);
            QCOMPARE(wav->bitsPerSample, 16);
            QCOMPARE(wav->channels, 1);
            QVERIFY(wav->seconds() > 0.3 && wav->seconds() < 8);
        }
    }
}

void TestDemoBook::hotspotsInsideCanvasAndApart() {
    // Half the spread picture's 1804 by 1140 pixels in each direction.
    const QRect canvas(0, 0, 902, 570);
    for (auto it = m_doc.cbegin(); it != m_doc.cend(); ++it) {
        for (int i = 0; i < it->size(); ++i) {
            const QRect r = it->at(i).rect;
            // Catches edges that are equal or swapped, as RIGHT at or below LEFT gives no positive
            // width.
            QVERIFY(!r.isEmpty());
            QVERIFY2(canvas.contains(r),
                     qPrintable(QStringLiteral("spread %1 N_%2").arg(it.key()).arg(i)));
            for (int j = i + 1; j < it->size(); ++j) {
                QVERIFY2(
                    !r.intersects(it->at(j).rect),
                    qPrintable(
                        QStringLiteral("spread %1: N_%2 and N_%3").arg(it.key()).arg(i).arg(j)));
            }
        }
    }
}

void TestDemoBook::hotspotsFoundOnThePrintedSentences() {
    const QList<Match> matches = matchSentences(m_truth, m_doc);
    QStringList missed;
    for (const Match& m : matches) {
        if (m.hotspot < 0) {
            missed << QStringLiteral("page %1: %2")
                          .arg(m.page->number)
                          .arg(m.page->sentences[m.sentence].text);
        }
    }
    // At least 98% found, each with its exact text and a rectangle that
    // overlaps the printed one by an intersection-over-union of 0.8.
    qInfo("%lld of %lld printed sentences found", matches.size() - missed.size(), matches.size());
    // Integer arithmetic rounds the allowance down: 200 sentences permit 4 misses, 49 permit none.
    QVERIFY2(missed.size() <= matches.size() * 2 / 100, qPrintable(missed.join(QLatin1Char('\n'))));
}

void TestDemoBook::noHotspotOnBadgesPicturesOrPageNumbers() {
    for (const Page& p : m_truth.pages) {
        for (const Mark& mark : p.marks) {
            const QRectF onCanvas = toCanvas(mark.box, p.number);
            for (const Hotspot& h : m_doc.value(p.number / 2)) {
                const QRectF common = QRectF(h.rect).intersected(onCanvas);
                // Allows a sliver of contact: a strip of 1 by 4 canvas pixels passes, an overlap
                // of 2 by 3 does not.
                QVERIFY2(common.width() * common.height() <= 4,
                         qPrintable(QStringLiteral("page %1: hotspot \"%2\" on the %3")
                                        .arg(p.number)
                                        .arg(h.text, mark.kind)));
            }
        }
    }
}

void TestDemoBook::sentenceSoundsCutWhereTheyAreSpoken() {
    // Each sentence's sound, found again in its page recording, starts and
    // ends within 150 ms of the truth for at least 95% of the boundaries.
    QMap<int, Pcm> recordings;
    for (const Recording& r : m_truth.recordings) {
        QFile file(kSource + QLatin1Char('/') + r.file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        recordings[r.page] = readPcm16(file.readAll());
    }
    // The pointers refer into m_truth.recordings, which stays unchanged during the test.
    QMap<int, const Recording*> truthOf;
    for (const Recording& r : m_truth.recordings) {
        truthOf[r.page] = &r;
    }
    int boundaries = 0;
    QStringList off;
    for (const Match& m : matchSentences(m_truth, m_doc)) {
        if (m.hotspot < 0) {
            continue; // counted by the hotspot test
        }
        // Needs a recording for the page with one timing per sentence, in the same order as the
        // page's sentences.
        const Timing truth = truthOf.value(m.page->number)->sentences[m.sentence];
        const Pcm clip = readPcm16(extracted(package(QStringLiteral("YP%1.dll").arg(m.spread)),
                                             QStringLiteral("WAVE"), 14000 + m.hotspot));
        // The truth's start serves as the guess, so a clip cut more than half a second away counts
        // as not found, and both its boundaries as off.
        const auto start = locate(recordings[m.page->number], clip, truth.start);
        const double end =
            start ? *start + static_cast<double>(clip.samples.size()) / clip.rate : -1;
        boundaries += 2;
        const QString what = m.page->sentences[m.sentence].text;
        if (!start || std::abs(*start - truth.start) > 0.15) {
            off << QStringLiteral("start of ") + what;
        }
        if (!start || std::abs(end - truth.end) > 0.15) {
            off << QStringLiteral("end of ") + what;
        }
    }
    // Without this, a run that matched nothing would pass, as 0 <= 0 holds below.
    QVERIFY(boundaries > 0);
    qInfo("%lld of %d sentence boundaries within 150 ms", boundaries - off.size(), boundaries);
    // Whole-number form of the 5% limit: 400 boundaries allow 20 to be off.
    QVERIFY2(off.size() * 100 <= boundaries * 5, qPrintable(off.join(QLatin1Char('\n'))));
}

void TestDemoBook::videoPackagesStoredAndPlayable() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (int unit = 1; unit <= 6; ++unit) {
        QFile file(package(QStringLiteral("5%1.dll").arg(unit)));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QByteArray bytes = file.readAll();
        // Guarantees that the loop below, which runs up to and including index kRunLength, stays
        // inside the array.
        QVERIFY(bytes.size() > static_cast<qsizetype>(1 + norvel::video::kRunLength));
        QCOMPARE(static_cast<quint8>(bytes[0]), norvel::video::kStoredMarker);
        QVERIFY(bytes.mid(4, 4) != "ftyp"); // altered, not a valid video as stored
        bytes[0] = static_cast<char>(norvel::video::kPlayableMarker);
        // Starts at 1 because byte 0 is the marker. The sum is narrowed back to one byte and so
        // wraps: 260 becomes 4.
        for (std::size_t i = 1; i <= norvel::video::kRunLength; ++i) {
            bytes[static_cast<qsizetype>(i)] = static_cast<char>(
                static_cast<quint8>(bytes[static_cast<qsizetype>(i)]) + norvel::video::kShift);
        }
        QCOMPARE(bytes.mid(4, 4), QByteArray("ftyp"));
        QFile source(kSource + QStringLiteral("/videos/unit%1.mp4").arg(unit));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QVERIFY2(bytes == source.readAll(), "restored package is the unit's video");
        const QString mp4 = dir.filePath(QStringLiteral("unit%1.mp4").arg(unit));
        QFile out(mp4);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing flushes the data before the probe opens the file by its path.
        out.close();
        // The whole list is compared, so an additional stream or another order fails too.
        QCOMPARE(probeVideo(mp4).codecs,
                 QStringList({QStringLiteral("h264"), QStringLiteral("aac")}));
    }
}

QTEST_GUILESS_MAIN(TestDemoBook)
#include "test_demo_book.moc"
