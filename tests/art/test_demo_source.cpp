// SPDX-License-Identifier: GPL-3.0-or-later
// The demo textbook's source material (page pictures, recordings, videos)
// checked against the generator's truth file and against the pixels and
// samples themselves: what the truth says was printed is there, nothing is
// drawn over anything else, the pictures show what the sentences say, and
// the recordings speak where the truth says.

#include "demo_truth.h"
#include "offscreen_tool.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace demo_truth;

namespace {

const QString kSource = QStringLiteral(NORVEL_DEMO_SOURCE);
// Pages 2 to 75 make 74 pages, numbered without a gap.
constexpr int kFirstPage = 2;
constexpr int kLastPage = 75;
constexpr int kCapitalHeight = 40; // page pixels: 20 on the half-size canvas

QImage pagePicture(const Page& page) {
    // One pixel format for all pages lets everyPageHasItsOwnPictureAndText hash raw bytes, and
    // 32-bit rows carry no padding. A picture that fails to load comes back null, which the size
    // check there catches.
    return QImage(kSource + QLatin1Char('/') + page.picture).convertToFormat(QImage::Format_RGB32);
}

bool isInk(QRgb c) {
    return qGray(c) < 128;
}

bool isPaper(QRgb c) {
    // Each channel may stray 24 from (255, 253, 246). Pure white therefore passes as paper too,
    // its blue being 9 away.
    return std::abs(qRed(c) - 255) <= 24 && std::abs(qGreen(c) - 253) <= 24 &&
           std::abs(qBlue(c) - 246) <= 24;
}

// Share of a box's pixels that pass `test`.
template <typename Test> double share(const QImage& image, const QRect& box, Test test) {
    int hits = 0;
    // QRect's bottom() and right() are the last row and column inside the box, hence <=. The box
    // must lie within the image. An empty box returns 0 at the end rather than dividing by zero.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            hits += test(image.pixel(x, y));
        }
    }
    return box.isEmpty() ? 0.0 : static_cast<double>(hits) / (box.width() * box.height());
}

// The gap between two boxes that do not meet (0 when they do).
int gapBetween(const QRect& a, const QRect& b) {
    // The extra -1 is there because right() is still inside the box: a box ending at 99 and one
    // starting at 100 touch, and 100 - 99 - 1 = 0. A negative result means overlap along this
    // axis, which the 0 in the list absorbs.
    const int dx = std::max({0, a.left() - b.right() - 1, b.left() - a.right() - 1});
    const int dy = std::max({0, a.top() - b.bottom() - 1, b.top() - a.bottom() - 1});
    // The larger axis gap counts, not the diagonal: 10 across and 20 down give 20.
    return std::max(dx, dy);
}

// Root mean square level between two times in seconds, clipped to the recording. An empty span
// returns 0, so a caller that divides by the result has to rule that out first.
double rms(const Pcm& pcm, double from, double to) {
    const auto first = static_cast<std::size_t>(std::max(0.0, from * pcm.rate));
    const auto last = std::min(pcm.samples.size(), static_cast<std::size_t>(to * pcm.rate));
    double sum = 0;
    for (std::size_t i = first; i < last; ++i) {
        sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
    }
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One decoded video frame at `seconds`, as ffmpeg sees it.
QImage videoFrame(const QString& mp4, double seconds) {
    return QImage::fromData(
        run(QStringLiteral("ffmpeg"),
            {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
             QStringLiteral("-ss"), QString::number(seconds), QStringLiteral("-i"), mp4,
             QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
             QStringLiteral("image2pipe"), QStringLiteral("-vcodec"), QStringLiteral("png"),
             QStringLiteral("-")}),
        "PNG");
}

} // namespace

class TestDemoSource : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPageHasItsOwnPictureAndText();
    void textPrintedWhereTheTruthSaysAndLargeEnough();
    void nothingDrawnOverAnythingElse();
    void picturesShowWhatTheTextSays_data();
    void picturesShowWhatTheTextSays();
    void namedThingsAreDrawn();
    void recordingsSpeakWhereTheTruthSays();
    void videosShowTheUnitsSentencesAsTheyAreSpoken();
    void pagesAndTruthReproducible();

private:
    Truth m_truth;
    // Searches the list in order and returns nullptr for an unknown number. The pointer refers
    // into m_truth and stays good while that is unchanged.
    const Page* page(int number) const {
        for (const Page& p : m_truth.pages) {
            if (p.number == number) {
                return &p;
            }
        }
        return nullptr;
    }
};

void TestDemoSource::initTestCase() {
    QString error;
    m_truth = readTruth(kSource + QStringLiteral("/truth.json"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestDemoSource::everyPageHasItsOwnPictureAndText() {
    QCOMPARE(m_truth.pages.size(), kLastPage - kFirstPage + 1);
    // Both sets collect one entry per page, a digest of the picture and a description of its
    // things. A repeat adds nothing, so it shows at the end as a set smaller than the number of
    // pages.
    QSet<QByteArray> pictures;
    QSet<QString> thingLists;
    const QRegularExpression ending(QStringLiteral("^[^.!?]+[.!?]$")); // one sentence each
    for (int i = 0; i < m_truth.pages.size(); ++i) {
        const Page& p = m_truth.pages[i];
        const QString where = QStringLiteral("page %1").arg(p.number);
        // Ties the position in the list to the page number, which rules out gaps, repeats and a
        // different order.
        QCOMPARE(p.number, kFirstPage + i);
        QCOMPARE(p.picture,
                 QStringLiteral("pages/page-%1.png").arg(p.number, 3, 10, QLatin1Char('0')));
        const QImage image = pagePicture(p);
        QCOMPARE(image.size(), QSize(902, 1140));
        QVERIFY2(p.sentences.size() >= 2 && p.sentences.size() <= 6, qPrintable(where));
        for (const Sentence& s : p.sentences) {
            QVERIFY2(ending.match(s.text).hasMatch(),
                     qPrintable(where + QLatin1Char(' ') + s.text));
        }
        int frames = 0;
        for (const Mark& m : p.marks) {
            if (m.kind == QLatin1String("picture")) {
                ++frames;
                QVERIFY2(m.box.height() >= 300,
                         qPrintable(where + QStringLiteral(": picture squeezed")));
                // copy() cuts out the frame with rows of its own, so the digest covers only the
                // picture and not the text around it. The QByteArray duplicates the bytes while
                // the temporary image still exists.
                pictures.insert(QCryptographicHash::hash(
                    QByteArray(reinterpret_cast<const char*>(image.copy(m.box).constBits()),
                               image.copy(m.box).sizeInBytes()),
                    QCryptographicHash::Sha1));
            }
        }
        QCOMPARE(frames, 1);
        QVERIFY2(!p.things.isEmpty(), qPrintable(where));
        QStringList names;
        for (const Thing& t : p.things) {
            // Two pages differ here if the name, colour, count or held thing differs for at least
            // one drawing, or if the same drawings come in another order.
            names << t.name + t.colour + QString::number(t.count) + t.holds;
        }
        thingLists.insert(names.join(QLatin1Char(',')));
    }
    // No picture is another page's again, whether in pixels or in what it shows.
    QCOMPARE(pictures.size(), m_truth.pages.size());
    QCOMPARE(thingLists.size(), m_truth.pages.size());
}

void TestDemoSource::textPrintedWhereTheTruthSaysAndLargeEnough() {
    for (const Page& p : m_truth.pages) {
        const QImage image = pagePicture(p);
        for (const Sentence& s : p.sentences) {
            const QString what = QStringLiteral("page %1: %2").arg(p.number).arg(s.text);
            // The dark pixels around the printed lines, found here from the picture alone.
            const QRect around = s.line.adjusted(-8, -8, 8, 8).intersected(image.rect());
            QRect ink;
            for (int y = around.top(); y <= around.bottom(); ++y) {
                for (int x = around.left(); x <= around.right(); ++x) {
                    if (isInk(image.pixel(x, y))) {
                        // Uniting with an empty rectangle gives the other one, so `ink` grows from
                        // the first dark pixel into the bounding box of them all.
                        ink |= QRect(x, y, 1, 1);
                    }
                }
            }
            // For ink 50 pixels high and of equal width, a box 2 pixels taller gives 50 / 52 =
            // 0.96 and passes; 3 pixels give 50 / 53 = 0.94 and fail.
            QVERIFY2(iou(ink, s.ink) >= 0.95, qPrintable(what));
            // The hotspot's box spans the ink and reaches up and down to the
            // font's tall letters and tails.
            QVERIFY2(s.box.contains(s.ink) && s.box.left() == s.ink.left() &&
                         s.box.right() == s.ink.right(),
                     qPrintable(what));
            // The limit works out at 48 page pixels, more than the capital alone because tails are
            // included.
            QVERIFY2(s.box.height() >= kCapitalHeight * 1.2, qPrintable(what));
            // The capital that starts the sentence is itself 40 px high.
            int top = s.ink.bottom();
            int bottom = s.ink.top();
            for (int y = s.ink.top(); y <= s.ink.bottom(); ++y) {
                // Only the first 20 columns are scanned, so that taller letters or tails further
                // along do not count towards the capital.
                for (int x = s.ink.left(); x < s.ink.left() + 20; ++x) {
                    if (isInk(image.pixel(x, y))) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            QVERIFY2(bottom - top + 1 >= kCapitalHeight, qPrintable(what));
        }
    }
}

void TestDemoSource::nothingDrawnOverAnythingElse() {
    for (const Page& p : m_truth.pages) {
        const QString where = QStringLiteral("page %1").arg(p.number);
        // Marks and sentence lines go into one list, so that each can be tested against all the
        // others. Things are left out because they lie inside the picture's box and would count as
        // overlapping it.
        QList<QPair<QString, QRect>> boxes;
        QRect picture;
        for (const Mark& m : p.marks) {
            boxes.append({m.kind, m.box});
            if (m.kind == QLatin1String("picture")) {
                picture = m.box;
            }
        }
        for (const Sentence& s : p.sentences) {
            boxes.append({s.text, s.line});
            for (const Mark& m : p.marks) {
                if (m.kind == QLatin1String("badge") || m.kind == QLatin1String("bullet") ||
                    m.kind == QLatin1String("page number")) {
                    // Clear enough that no reader joins them to the sentence.
                    QVERIFY2(gapBetween(s.box, m.box) >= 16,
                             qPrintable(where + QStringLiteral(": ") + m.kind +
                                        QStringLiteral(" at ") + s.text));
                }
            }
        }
        for (int i = 0; i < boxes.size(); ++i) {
            QVERIFY2(QRect(0, 0, 902, 1140).contains(boxes[i].second),
                     qPrintable(where + boxes[i].first));
            // Starting at i + 1 tests each pair once and keeps a box from being compared with
            // itself.
            for (int j = i + 1; j < boxes.size(); ++j) {
                QVERIFY2(!boxes[i].second.intersects(boxes[j].second),
                         qPrintable(where + QStringLiteral(": ") + boxes[i].first +
                                    QStringLiteral(" and ") + boxes[j].first));
            }
        }
        for (int i = 0; i < p.things.size(); ++i) {
            // Without a picture mark the rectangle is null and contains nothing, so any listed
            // thing fails here.
            QVERIFY2(picture.contains(p.things[i].box), qPrintable(where + p.things[i].name));
            for (int j = i + 1; j < p.things.size(); ++j) {
                QVERIFY2(!p.things[i].box.intersects(p.things[j].box),
                         qPrintable(where + QStringLiteral(": ") + p.things[i].name +
                                    QStringLiteral(" over ") + p.things[j].name));
            }
        }
        // And nothing is drawn that the truth does not list: outside the boxes
        // lies plain paper (and the fold's shadow along the inner edge).
        const QImage image = pagePicture(p);
        // Odd pages lie on the right of a spread, so their inner edge is on the left, columns 0 to
        // 39. On even pages it is columns 862 to 901.
        const QRect fold = p.number % 2 ? QRect(0, 0, 40, 1140) : QRect(862, 0, 40, 1140);
        int stray = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QPoint at(x, y);
                // The cheap tests come first, so the search through the boxes runs only for pixels
                // that are neither fold nor paper.
                if (fold.contains(at) || isPaper(image.pixel(at))) {
                    continue;
                }
                stray += std::none_of(boxes.cbegin(), boxes.cend(),
                                      [&at](const auto& b) { return b.second.contains(at); });
            }
        }
        QVERIFY2(stray == 0, qPrintable(where + QStringLiteral(": %1 stray pixels").arg(stray)));
    }
}

// Each row gives a page, the name of a thing on it and what must be true of it. The row's title is
// the sentence being illustrated; it labels the result and is not itself looked up on the page.
void TestDemoSource::picturesShowWhatTheTextSays_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("thing");
    QTest::addColumn<QString>("check"); // "count N", "dots N", "candles N", "dark", "white"
    QTest::newRow("My cat is black.") << 31 << "cat"
                                      << "dark";
    QTest::newRow("My dog is white.") << 31 << "dog"
                                      << "white";
    // Two words in one check: both the dark and the white share have to be reached.
    QTest::newRow("The panda is black and white.") << 66 << "panda"
                                                   << "dark white";
    QTest::newRow("Three apples.") << 42 << "apple"
                                   << "count 3";
    QTest::newRow("It has three pencils.") << 19 << "pencil"
                                           << "count 3";
    QTest::newRow("I have six pencils.") << 45 << "pencil"
                                         << "count 6";
    QTest::newRow("I can see four birds.") << 46 << "bird"
                                           << "count 4";
    QTest::newRow("Here are nine balloons.") << 48 << "balloon"
                                             << "count 9";
    QTest::newRow("Here are ten cakes.") << 49 << "cupcake"
                                         << "count 10";
    // Counts the boys alone; the girls are not part of this row.
    QTest::newRow("Three boys and two girls.") << 50 << "boy"
                                               << "count 3";
    QTest::newRow("Now he has four.") << 51 << "sweet"
                                      << "count 4";
    QTest::newRow("I'm eight years old.") << 43 << "cake"
                                          << "candles 8";
    QTest::newRow("He is five.") << 44 << "cake"
                                 << "candles 5";
    // Four counters are expected here, showing 7, 8, 9 and 10 dots in that order.
    QTest::newRow("Seven, eight, nine, ten.") << 41 << "counter"
                                              << "dots 7 8 9 10";
}

void TestDemoSource::picturesShowWhatTheTextSays() {
    QFETCH(int, page);
    QFETCH(QString, thing);
    QFETCH(QString, check);
    const Page* p = this->page(page);
    QVERIFY(p);
    // Keeps the truth's order, which matters for the dots and decides which drawing is measured
    // for colour.
    QList<Thing> drawn;
    for (const Thing& t : p->things) {
        if (t.name == thing) {
            drawn << t;
        }
    }
    QVERIFY(!drawn.isEmpty());
    const QStringList words = check.split(QLatin1Char(' '));
    // "count" compares how many such things are drawn, whereas "candles" and "dots" compare the
    // number each thing carries. For "dots 7 8 9 10" the joined counts must read "7 8 9 10", so a
    // wrong number, a missing counter and a wrong order all fail.
    if (words[0] == QLatin1String("count")) {
        QCOMPARE(drawn.size(), words[1].toInt());
    } else if (words[0] == QLatin1String("candles") || words[0] == QLatin1String("dots")) {
        QStringList counts;
        for (const Thing& t : drawn) {
            counts << QString::number(t.count);
        }
        QCOMPARE(counts.join(QLatin1Char(' ')), words.mid(1).join(QLatin1Char(' ')));
    }
    const QImage image = pagePicture(*p);
    // A coloured thing shows its colour over a good part of its box.
    const double dark = share(image, drawn[0].box, [](QRgb c) { return qGray(c) < 70; });
    const double white = share(image, drawn[0].box, [](QRgb c) {
        return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240;
    });
    // Reads as "if dark is asked for, there must be enough of it"; rows that do not ask for it
    // pass straight through.
    QVERIFY2(!words.contains(QLatin1String("dark")) || dark > 0.1,
             qPrintable(QString::number(dark)));
    QVERIFY2(!words.contains(QLatin1String("white")) || white > 0.1,
             qPrintable(QString::number(white)));
}

void TestDemoSource::namedThingsAreDrawn() {
    // A word a child can point at in the picture, and what is drawn for it.
    const QMap<QString, QStringList> shown = {
        {"cat", {"cat"}},
        {"dog", {"dog"}},
        {"bird", {"bird"}},
        {"birds", {"bird"}},
        {"duck", {"duck"}},
        {"panda", {"panda"}},
        {"pandas", {"panda"}},
        {"monkey", {"monkey"}},
        {"elephant", {"elephant"}},
        {"mouse", {"mouse"}},
        {"tiger", {"tiger"}},
        {"fish", {"fish"}},
        {"rabbit", {"rabbit"}},
        {"cow", {"cow"}},
        {"pig", {"pig"}},
        {"sheep", {"sheep"}},
        {"bear", {"bear"}},
        {"pencil", {"pencil"}},
        {"pencils", {"pencil"}},
        {"ruler", {"ruler"}},
        {"book", {"book"}},
        {"bag", {"bag"}},
        {"pen", {"pen"}},
        {"eraser", {"eraser"}},
        {"crayon", {"crayon"}},
        {"notebook", {"notebook"}},
        {"desk", {"desk"}},
        {"chair", {"chair"}},
        {"blackboard", {"blackboard"}},
        {"door", {"door"}},
        {"window", {"window"}},
        {"apple", {"apple"}},
        {"apples", {"apple"}},
        {"banana", {"banana"}},
        {"grapes", {"grapes"}},
        {"cake", {"cake"}},
        {"cakes", {"cupcake", "cake"}},
        {"birthday", {"cake"}},
        {"balloons", {"balloon"}},
        {"ball", {"ball"}},
        {"car", {"car"}},
        {"kite", {"kite"}},
        {"sun", {"sun"}},
        {"tree", {"tree"}},
        {"snow", {"snowman"}},
        {"sweets", {"sweet"}},
        {"photo", {"camera"}},
        {"picnic", {"basket"}},
        {"rainbow", {"rainbow"}},
        {"teacher", {"teacher"}},
        {"grandpa", {"grandpa"}},
        {"grandma", {"grandma"}},
        {"baby", {"baby"}},
        {"doctor", {"doctor"}},
        {"sing", {"note"}},
        {"night", {"moon"}},
        {"window", {"window"}},
    };
    int rainbows = 0;
    for (const Page& p : m_truth.pages) {
        QSet<QString> drawn;
        for (const Thing& t : p.things) {
            drawn << t.name;
            // A thing held by somebody counts as shown, just like one drawn by itself.
            if (!t.holds.isEmpty()) {
                drawn << t.holds;
            }
        }
        QString text;
        for (const Sentence& s : p.sentences) {
            // Lower case matches the keys above, and the space keeps the last word of a sentence
            // apart from the first of the next.
            text += s.text.toLower() + QLatin1Char(' ');
        }
        for (const QString& word :
             text.split(QRegularExpression(QStringLiteral("[^a-z']+")), Qt::SkipEmptyParts)) {
            // Words missing from the table yield an empty list and are passed over, so only listed
            // words make a demand on the picture.
            const QStringList things = shown.value(word);
            if (!things.isEmpty()) {
                QVERIFY2(std::any_of(things.begin(), things.end(),
                                     [&drawn](const QString& t) { return drawn.contains(t); }),
                         qPrintable(QStringLiteral("page %1 names \"%2\" but does not show it")
                                        .arg(p.number)
                                        .arg(word)));
            }
        }
        // And a rainbow only where one is named.
        QCOMPARE(drawn.contains(QStringLiteral("rainbow")),
                 text.contains(QLatin1String("rainbow")));
        // The bool adds 0 or 1, so this counts pages with a rainbow, not rainbows. The total below
        // must be one page in the whole book.
        rainbows += drawn.contains(QStringLiteral("rainbow"));
    }
    QCOMPARE(rainbows, 1);
}

void TestDemoSource::recordingsSpeakWhereTheTruthSays() {
    QCOMPARE(m_truth.recordings.size(), m_truth.pages.size());
    for (const Recording& r : m_truth.recordings) {
        const QString where = QStringLiteral("page %1").arg(r.page);
        QCOMPARE(r.file,
                 QStringLiteral("recordings/page-%1.wav").arg(r.page, 3, 10, QLatin1Char('0')));
        const Pcm pcm = readPcm16(readAll(kSource + QLatin1Char('/') + r.file));
        QVERIFY2(pcm.rate == 22050, qPrintable(where));
        // 10 ms is about 220 samples at 22050 Hz.
        QVERIFY(std::abs(static_cast<double>(pcm.samples.size()) / pcm.rate - r.seconds) < 0.01);
        QCOMPARE(r.sentences.size(), page(r.page)->sentences.size());
        double speech = 0;
        for (const Timing& t : r.sentences) {
            QVERIFY2(t.end - t.start > 0.3, qPrintable(where));
            // Ends up as the level of the loudest sentence, the reference for the pauses below.
            speech = std::max(speech, rms(pcm, t.start, t.end));
        }
        QVERIFY(r.sentences.first().start >= 0.3 && r.sentences.last().end <= r.seconds - 0.3);
        for (int i = 0; i + 1 < r.sentences.size(); ++i) {
            // A teacher's pause, quiet but for the room: 30 dB under the speech.
            const double from = r.sentences[i].end;
            const double to = r.sentences[i + 1].start;
            QVERIFY2(to - from >= 0.3 && to - from <= 1.1, qPrintable(where));
            const double middle = (from + to) / 2;
            // Measures 0.2 s around the middle of the pause. As the pause was just found to last
            // at least 0.3 s, 0.05 s or more remains to either sentence and no speech enters the
            // figure.
            const double hiss = rms(pcm, middle - 0.1, middle + 0.1);
            // Complete silence fails, and testing for it first also keeps the division valid. The
            // limit is 24 dB: speech at 0.1 over hiss at 0.005 is a ratio of 20, or 26 dB, and
            // passes; hiss at 0.01 gives 20 dB and fails.
            QVERIFY2(hiss > 0 && 20 * std::log10(speech / hiss) >= 24, qPrintable(where));
            // The sentence before the pause is judged by its own level, with a lower limit of 20
            // dB, a ratio of 10, because it may be softer than the loudest one.
            QVERIFY2(20 * std::log10(rms(pcm, r.sentences[i].start, r.sentences[i].end) / hiss) >=
                         20,
                     qPrintable(where));
        }
    }
}

void TestDemoSource::videosShowTheUnitsSentencesAsTheyAreSpoken() {
    QCOMPARE(m_truth.videos.size(), 6);
    // Gathers the sentences of all pages, as a video may use any of them. They are compared as
    // exact text, so a difference in punctuation fails.
    QSet<QString> printed;
    for (const Page& p : m_truth.pages) {
        for (const Sentence& s : p.sentences) {
            printed << s.text;
        }
    }
    for (const Video& v : m_truth.videos) {
        const QString mp4 = kSource + QLatin1Char('/') + v.file;
        QCOMPARE(v.file, QStringLiteral("videos/unit%1.mp4").arg(v.unit));
        QVERIFY(QFileInfo(mp4).size() < 1024 * 1024);
        const Probe probe = probeVideo(mp4);
        QCOMPARE(probe.codecs, QStringList({QStringLiteral("h264"), QStringLiteral("aac")}));
        const double seconds = probe.seconds;
        // The lower limit of 10 s also puts the two frames taken below at least 8 s apart.
        QVERIFY2(seconds >= 10 && seconds <= 20 && std::abs(seconds - v.seconds) < 0.3,
                 qPrintable(QString::number(seconds)));
        QVERIFY(v.sentences.size() >= 4);
        for (const QString& s : v.sentences) {
            QVERIFY2(printed.contains(s), qPrintable(s)); // the book's own sentences
        }
        // Not a still slide: near its start and its end the video shows
        // another picture above another sentence.
        const QImage first = videoFrame(mp4, 1.0);
        const QImage last = videoFrame(mp4, seconds - 1.0);
        // A frame that could not be decoded has no size and stops here, before its pixels are
        // read.
        QCOMPARE(first.size(), QSize(640, 480));
        QCOMPARE(last.size(), first.size());
        // The upper area is the picture and the lower one the sentence. Each has to change by
        // itself, so a new caption under the same picture is not enough.
        for (const QRect& area : {QRect(24, 72, 592, 270), QRect(24, 356, 592, 108)}) {
            int changed = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    // Grey levels must differ by more than 40, which keeps small compression
                    // differences from counting as change.
                    changed += std::abs(qGray(first.pixel(x, y)) - qGray(last.pixel(x, y))) > 40;
                }
            }
            QVERIFY2(
                changed * 100 > area.width() * area.height() * 3,
                qPrintable(QStringLiteral("unit %1: %2 pixels changed").arg(v.unit).arg(changed)));
        }
    }
}

void TestDemoSource::pagesAndTruthReproducible() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Starts at a value other than the expected 0, so the comparison below cannot pass on an
    // untouched variable.
    int written = -1;
    QVERIFY(runOffscreenTool(QStringLiteral(NORVEL_BINARY_DIR "/tools/norvel-demobook"),
                             {dir.path(), QStringLiteral("--pages-only")}, 240000, &written));
    QCOMPARE(written, 0);
    for (const Page& p : m_truth.pages) {
        // Compares the files byte by byte, so the PNG encoding has to repeat as well as the
        // pixels.
        QVERIFY2(readAll(dir.filePath(p.picture)) ==
                     readAll(kSource + QLatin1Char('/') + p.picture),
                 qPrintable(p.picture));
    }
    // Only the "pages" part is compared, in keeping with the --pages-only run above. Comparing
    // parsed values ignores differences in the file's spacing.
    const auto pagesOf = [](const QByteArray& json) {
        return QJsonDocument::fromJson(json).object().value(QStringLiteral("pages"));
    };
    QCOMPARE(pagesOf(readAll(dir.filePath(QStringLiteral("truth.json")))),
             pagesOf(readAll(kSource + QStringLiteral("/truth.json"))));
}

// Runs under QCoreApplication without a display, which is enough for QImage.
QTEST_GUILESS_MAIN(TestDemoSource)
#include "test_demo_source.moc"
