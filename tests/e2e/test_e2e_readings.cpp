// SPDX-License-Identifier: GPL-3.0-or-later
// The readings in the real program on a real X server, heard through SDL's
// disk driver (its output file) with a capture file as the microphone: read
// on plays the following sentences in order, repeat plays one three times,
// read after me plays the sentence, then the pupil's take (the capture file's
// tone), then shows a star mark; and a screen reader on a private
// accessibility bus finds the spread's texts and the signs' names.

#include "logic/book/book.h"
#include "tests/e2e/x_session.h"
#include "tests/support/fixture_book.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>

using norvel::e2e::makePrivateRuntimeDir;
using norvel::e2e::pollUntil;
using norvel::e2e::Program;
using norvel::e2e::XServer;

namespace {

const QString kNorvel = QStringLiteral(NORVEL_BINARY_DIR "/norvel");
const QString kMainTitle = QStringLiteral("^Mivora$");
constexpr QPoint kCanvasAt(130, 104);
constexpr int kStartMs = 30000;

// Spread 1: four sentences apart from each other.
const std::vector<norvel::test::FixtureHotspot> kSentences = {{100, 100, 300, 140, "One"},
                                                              {100, 200, 300, 240, "Two"},
                                                              {100, 300, 300, 340, "Three"},
                                                              {500, 100, 700, 140, "Four"}};

QPoint centreOf(const norvel::test::FixtureHotspot& h) {
    return kCanvasAt + QPoint((h.left + h.right) / 2, (h.top + h.bottom) / 2);
}

void keepShot(const QImage& shot, const QString& name) {
    const QString dir = QStringLiteral(NORVEL_BINARY_DIR "/e2e-shots");
    QDir().mkpath(dir);
    shot.save(dir + '/' + name + ".png");
}

std::vector<std::int16_t> samplesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<std::int16_t> out(static_cast<std::size_t>(bytes.size()) / 2);
    // Read while the driver has written nothing yet, the file is empty.
    if (!out.empty())
        std::memcpy(out.data(), bytes.constData(), out.size() * 2);
    return out;
}

// The sounds in the output, in order: a marker sentence as its value, a
// stretch that is no constant (the take's tone) as -1. Runs shorter than
// 50 ms are edges, not sounds.
std::vector<int> soundsHeard(const std::vector<std::int16_t>& samples) {
    std::vector<int> out;
    constexpr std::size_t kShortest = 44100 * 2 / 20;
    std::size_t k = 0;
    while (k < samples.size()) {
        if (samples[k] == 0) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < samples.size() && samples[end] != 0)
            ++end;
        // The resampler rings at a marker's edges and wobbles by one within.
        std::vector<std::int16_t> run(samples.begin() + static_cast<std::ptrdiff_t>(k),
                                      samples.begin() + static_cast<std::ptrdiff_t>(end));
        std::nth_element(run.begin(), run.begin() + run.size() / 2, run.end());
        const int value = run[run.size() / 2];
        const auto near = std::count_if(samples.begin() + static_cast<std::ptrdiff_t>(k),
                                        samples.begin() + static_cast<std::ptrdiff_t>(end),
                                        [&](std::int16_t v) { return std::abs(v - value) <= 3; });
        const bool constant = static_cast<std::size_t>(near) * 10 >= (end - k) * 9;
        if (end - k >= kShortest) {
            const int sound = constant ? value : -1;
            if (out.empty() || out.back() != sound || constant)
                out.push_back(sound);
        }
        k = end;
    }
    return out;
}

} // namespace

class TestE2eReadings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void readings_data();
    void readings();
    void screenReaderSeesTheSpread();

private:
    bool startViewer(Program& program, const XServer& x, QString* window);

    std::unique_ptr<QTemporaryDir> m_content;
    std::unique_ptr<QTemporaryDir> m_runtime;
};

void TestE2eReadings::initTestCase() {
    QVERIFY2(QFile::exists(kNorvel), "build the norvel target first");
}

void TestE2eReadings::init() {
    m_content = std::make_unique<QTemporaryDir>();
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_content->isValid() && m_runtime->isValid());
    QVERIFY(makePrivateRuntimeDir(m_runtime->path()));
    norvel::test::FixtureBook book;
    book.hotspots[1] = kSentences;
    QVERIFY(norvel::test::buildFixtureBook(m_content->path(), book));
}

bool TestE2eReadings::startViewer(Program& program, const XServer& x, QString* window) {
    if (!program.start(kNorvel, {}, m_content->path()))
        return false;
    *window = x.waitForWindow(kMainTitle, kStartMs);
    return !window->isEmpty();
}

void TestE2eReadings::readings_data() {
    QTest::addColumn<int>("sentence");
    QTest::addColumn<QString>("item"); // the menu item, by the keys that reach it
    QTest::addColumn<QString>("key");  // or the window's key on the sentence clicked
    // What the output holds, in order (a click's sentence first where a key acts).
    QTest::addColumn<std::vector<int>>("heard");
    const auto marker = [](int i) { return int(norvel::test::sentenceMarker(1, i)); };
    QTest::newRow("连读 from the menu reads on")
        << 1 << "Down Down Return"
        << "" << std::vector<int>{marker(1), marker(2), marker(3)};
    QTest::newRow("复读 by R repeats three times")
        << 0 << ""
        << "r" << std::vector<int>{marker(0), marker(0), marker(0), marker(0)};
    QTest::newRow("跟读 from the menu: the sentence, the take, the mark")
        << 2 << "Down Down Down Down Return"
        << "" << std::vector<int>{marker(2), -1};
}

void TestE2eReadings::readings() {
    QFETCH(int, sentence);
    QFETCH(QString, item);
    QFETCH(QString, key);
    QFETCH(std::vector<int>, heard);
    // The microphone: 0.2 s of silence, then a 440 Hz tone for 1.5 s.
    const QString in = m_runtime->path() + "/in.raw";
    const QString out = m_runtime->path() + "/out.raw";
    {
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        std::vector<std::int16_t> tone(16000 * 4, 0);
        for (int k = 3200; k < 3200 + 24000; ++k)
            tone[k] =
                static_cast<std::int16_t>(9000 * std::sin(2 * 3.14159265 * 440 * k / 16000.0));
        file.write(reinterpret_cast<const char*>(tone.data()), qint64(tone.size() * 2));
    }
    XServer x;
    QVERIFY2(x.start(), qPrintable(x.error()));
    Program norvel(x, m_runtime->path());
    norvel.setEnv("SDL_AUDIODRIVER", "disk");
    norvel.setEnv("SDL_DISKAUDIOFILE", out);
    norvel.setEnv("SDL_DISKAUDIOFILEIN", in);
    QString window;
    QVERIFY2(startViewer(norvel, x, &window), qPrintable(norvel.output()));
    const QPoint at = centreOf(kSentences[static_cast<std::size_t>(sentence)]);
    if (key.isEmpty()) {
        x.xdotool({"mousemove", "--window", window, QString::number(at.x()),
                   QString::number(at.y()), "click", "3"});
        QTest::qWait(500);
        x.xdotool(QStringList{"key"} + item.split(' '));
    } else {
        // A click plays the sentence and makes it the one the keys act on.
        x.click(window, at.x(), at.y());
        QTest::qWait(800);
        x.key(window, key);
    }

    QImage marked;
    const bool afterMe = heard.back() == -1;
    if (afterMe) {
        // The mark's stars are gold, above the sentence.
        const QRect geometry = x.windowGeometry(window);
        const auto& h = kSentences[static_cast<std::size_t>(sentence)];
        const QRect above(geometry.topLeft() + kCanvasAt + QPoint(h.left, h.top - 30),
                          QSize(80, 30));
        QVERIFY2(pollUntil(
                     [&] {
                         marked = x.grab();
                         for (int y = above.top(); y <= above.bottom(); ++y)
                             for (int xx = above.left(); xx <= above.right(); ++xx)
                                 if (norvel::test::colourNear(marked.pixelColor(xx, y),
                                                              QColor(255, 200, 0), 20))
                                     return true;
                         return false;
                     },
                     12000, 100),
                 "no star mark came");
        keepShot(marked, "readings-mark");
    }
    std::vector<int> sounds;
    pollUntil(
        [&] {
            sounds = soundsHeard(samplesOf(out));
            return sounds.size() >= heard.size() && !afterMe;
        },
        afterMe ? 500 : 8000, 200);
    QTest::qWait(1000); // nothing more comes
    sounds = soundsHeard(samplesOf(out));
    QFile::remove(QStringLiteral(NORVEL_BINARY_DIR "/e2e-shots/readings-%1.raw").arg(sentence));
    QFile::copy(out, QStringLiteral(NORVEL_BINARY_DIR "/e2e-shots/readings-%1.raw").arg(sentence));
    QCOMPARE(sounds, heard);
    x.key(window, "Escape");
    QVERIFY(norvel.waitForExit(10000));
}

void TestE2eReadings::screenReaderSeesTheSpread() {
    const QString python = QStringLiteral("/usr/bin/python3");
    const QString script = QStringLiteral(NORVEL_SOURCE_DIR "/tests/e2e/accessible_tree.py");
    if (!QFile::exists(python) || QProcess::execute(python, {"-c", "import pyatspi"}) != 0)
        QSKIP("python3-pyatspi is not installed (scripts/setup installs it)");
    XServer x;
    QVERIFY2(x.start(), qPrintable(x.error()));
    // A private session bus; the accessibility bus comes up on it at the first
    // request, in the private home and runtime folders.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", m_runtime->path());
    env.insert("DISPLAY", x.display());
    QProcess bus;
    bus.setProcessEnvironment(env);
    bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    QVERIFY(bus.waitForStarted(5000));
    QVERIFY(pollUntil([&] { return bus.canReadLine(); }, 5000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    QProcess launch;
    launch.setProcessEnvironment(env);
    launch.start("dbus-send", {"--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                               "org.a11y.Bus.GetAddress"});
    QVERIFY(launch.waitForFinished(10000));

    Program norvel(x, m_runtime->path());
    norvel.setEnv("HOME", home.path());
    norvel.setEnv("DBUS_SESSION_BUS_ADDRESS", address);
    norvel.setEnv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QString window;
    QVERIFY2(startViewer(norvel, x, &window), qPrintable(norvel.output()));

    QStringList lines;
    const bool seen = pollUntil(
        [&] {
            QProcess reader;
            reader.setProcessEnvironment(env);
            reader.start(python, {script, "norvel"});
            if (!reader.waitForFinished(20000))
                return false;
            lines = QString::fromUtf8(reader.readAllStandardOutput()).split('\n');
            return lines.size() > 4;
        },
        20000, 500);
    QVERIFY2(seen, qPrintable(lines.join('\n')));
    // The spread's sentences as static text in the document's order, each at
    // its place on the screen, then the signs and the page box by name.
    QStringList labels, names;
    const QRect geometry = x.windowGeometry(window);
    for (const QString& line : lines) {
        const QStringList f = line.split('\t');
        if (f.size() < 3)
            continue;
        names << f[1];
        if (f[0] == "label") {
            labels << f[1];
            const auto& h =
                kSentences[static_cast<std::size_t>(labels.size() - 1) % kSentences.size()];
            const QPoint topLeft = geometry.topLeft() + kCanvasAt + QPoint(h.left, h.top);
            QCOMPARE(f[2], QStringLiteral("%1,%2,%3,%4")
                               .arg(topLeft.x())
                               .arg(topLeft.y())
                               .arg(h.right - h.left)
                               .arg(h.bottom - h.top));
        }
    }
    QCOMPARE(labels, (QStringList{"One", "Two", "Three", "Four"}));
    for (const char* name : {"动画", "上一页", "下一页", "退出", "跳页", "找一找", "页码"})
        QVERIFY2(names.contains(QString::fromUtf8(name)), name);

    x.key(window, "Escape");
    QVERIFY(norvel.waitForExit(10000));
    bus.terminate();
    bus.waitForFinished(5000);
}

QTEST_MAIN(TestE2eReadings)
#include "test_e2e_readings.moc"
