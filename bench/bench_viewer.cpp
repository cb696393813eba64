// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's hot paths, offscreen, on a book with full-size spread pictures:
//   BM_PageTurn   a posted page turn until the canvas has drawn the new spread
//   BM_PressTurn  a press on the Next sign until the canvas has drawn
//   BM_TurboJpegAtScale  libjpeg-turbo's own decode of the same spreads at the
//                 scaling factor the canvas decodes them at, the limit the turns
//                 are printed against (CPU time of the whole process, as for them)
//   BM_Hover      a mouse move over the canvas until the tooltip has painted the text
//   BM_HeardSentence  a click on a sentence until the canvas has painted it as
//                 heard, beside BM_QtRepaintLimit, Qt's own repaint of a widget
//                 area of the same size that draws the same picture piece
//   BM_MarksRepaint  the marks' own repaint over the kept picture, beside the same limit
//   BM_Memory     resident memory after 1,000 turns and 1,000 point-and-read
//                 clicks against that after the first turn (printed)
// The board's factor comes from NORVEL_SCALE as in the program (1 without it):
//   NORVEL_SCALE=1.49 build/bench/bench_viewer
// The demo book is used when it has been built (<build>/demo/BK, or build/demo/BK
// of the source tree); otherwise a book of generated 1804 x 1140 pictures with
// hotspots and sentence sounds.

#include "bench/bench_support.h"
#include "controls/my_button_next.h"
#include "controls/my_button_up.h"
#include "logic/board/board_scale.h"
#include "logic/book/book.h"
#include "logic/package/pe_writer.h"
#include "platform/module.h"
#include "tests/support/fixture_book.h"
#include "tests/support/widget_input.h"
#include "viewer/my_static.h"
#include "viewer/norvel_dlg.h"
#include "viewer/turn_page_event.h"
#include "widgets/device_paint.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <cstdio>
#include <map>
#include <memory>
#include <turbojpeg.h>

namespace {

std::unique_ptr<norvel::test::FixtureFolder> g_folder;
CNorvelDlg* g_dlg = nullptr;

// A picture that costs what a scanned page costs to decode: texture, lines of
// "text", no flat areas.
std::vector<std::uint8_t> pagePicture(int seed) {
    QImage image(1804, 1140, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = static_cast<int>(random.bounded(24));
            line[x] = qRgb(225 + n / 2, 215 + n / 3, 190 + n / 4);
        }
    }
    QPainter painter(&image);
    painter.setPen(QColor(40, 40, 60));
    for (int row = 0; row < 40; ++row)
        for (int word = 0; word < 20; ++word)
            painter.drawRect(60 + word * 85 + (row % 3) * 5, 40 + row * 27,
                             40 + static_cast<int>(random.bounded(35)), 14);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool generateBook(const QString& dir) {
    norvel::test::FixtureBook book;
    book.pictureSpreads = 0; // written below, full size
    for (int n = 1; n <= norvel::book::kDefaultLastSpread; ++n) {
        std::vector<norvel::test::FixtureHotspot> spots;
        for (int i = 0; i < 12; ++i)
            spots.push_back({40 + (i % 2) * 450, 30 + (i / 2) * 85, 420 + (i % 2) * 450,
                             90 + (i / 2) * 85,
                             "A sentence of the book, number " + std::to_string(i)});
        book.hotspots[n] = spots;
    }
    if (!norvel::test::buildFixtureBook(dir, book))
        return false;
    const std::vector<std::uint8_t> pictures[2] = {pagePicture(1), pagePicture(2)};
    std::vector<norvel::pe::ResourceInput> resources;
    for (int n = 1; n <= norvel::book::kDefaultLastSpread; ++n)
        resources.push_back(
            {norvel::book::kPictureType, norvel::book::pictureId(n), 1033, pictures[n % 2]});
    return norvel::test::writeBytes(dir + "/BK/BK.dll", norvel::pe::buildResourceDll(resources));
}

long residentKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

int drawsNow() {
    return g_dlg->canvas()->drawCount();
}

// Posts one turn and processes events until the canvas has drawn.
void turnAndWait(long lParam) {
    const int before = drawsNow();
    QCoreApplication::postEvent(g_dlg, new TurnPageEvent(lParam));
    while (drawsNow() == before)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Bounces between the first and the last spread.
void turnOnce(bool& forward) {
    CMyStatic* canvas = g_dlg->canvas();
    if (forward && canvas->curSpread() >= canvas->lastSpread())
        forward = false;
    else if (!forward && canvas->curSpread() <= 1)
        forward = true;
    turnAndWait(forward ? 1 : 0);
}

void sendPress(QPoint p) {
    QWidget* canvas = g_dlg->canvas();
    QMouseEvent press(QEvent::MouseButtonPress, p, canvas->mapToGlobal(p), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
}

QPoint hotspotCentre(int index) {
    const auto& rects = g_dlg->canvas()->hotspotRects();
    if (index >= static_cast<int>(rects.size()))
        return {-1, -1};
    const auto& r = rects[static_cast<std::size_t>(index)];
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void BM_PageTurn(benchmark::State& state) {
    bool forward = true;
    for (auto _ : state)
        turnOnce(forward);
}
BENCHMARK(BM_PageTurn)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(5);

// A press on the Next sign (the Up sign at the last spread) until the canvas
// has drawn: the posted turn, the canvas and the sign's own repaint.
void BM_PressTurn(benchmark::State& state) {
    for (auto _ : state) {
        CMyStatic* canvas = g_dlg->canvas();
        QWidget* sign = canvas->curSpread() >= canvas->lastSpread()
                            ? static_cast<QWidget*>(g_dlg->buttonUp())
                            : static_cast<QWidget*>(g_dlg->buttonNext());
        const int before = drawsNow();
        const QPoint middle = sign->rect().center();
        QTest::mousePress(sign, Qt::LeftButton, {}, middle);
        QTest::mouseRelease(sign, Qt::LeftButton, {}, middle);
        while (drawsNow() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(); // the sign's own repaint after the release
    }
}
BENCHMARK(BM_PressTurn)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(5);

// A repaint of the canvas on the same spread (a window that covered it goes
// away): the draw's other work, the picture kept from the turn.
void BM_Redraw(benchmark::State& state) {
    for (auto _ : state) {
        const int before = drawsNow();
        g_dlg->canvas()->update();
        while (drawsNow() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}
BENCHMARK(BM_Redraw)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(5);

// The limit: libjpeg-turbo's own decode of the same spread pictures (the
// first and the last, as the turns bounce between them) at the scaling
// factor the canvas chose for its device size, as tjbench -scale n/8 times it.
void BM_TurboJpegAtScale(benchmark::State& state) {
    HMODULE module = norvel::loadModule(QDir::current().filePath("BK/BK.dll").toStdString());
    std::vector<std::vector<unsigned char>> pictures;
    for (int spread : {1, norvel::book::kDefaultLastSpread})
        if (const auto bytes = norvel::findResource(module, norvel::book::kPictureType,
                                                    norvel::book::pictureId(spread)))
            pictures.emplace_back(bytes->begin(), bytes->end());
    norvel::freeModule(module);
    const int eighths = g_dlg->canvas()->pictureScaleEighths();
    if (pictures.size() != 2 || eighths <= 0) {
        state.SkipWithError("the book has no JPEG pictures for its first and last spreads");
        return;
    }
    state.SetLabel("scale " + std::to_string(eighths) + "/8");
    tjhandle handle = tjInitDecompress();
    std::vector<unsigned char> pixels;
    std::size_t n = 0;
    for (auto _ : state) {
        auto& bytes = pictures[n++ % 2];
        if (!norvel::bench::turboDecode(handle, bytes.data(), bytes.size(), eighths, pixels)) {
            state.SkipWithError("libjpeg-turbo did not decode the picture");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(handle);
}
BENCHMARK(BM_TurboJpegAtScale)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(5);

void BM_Hover(benchmark::State& state) {
    while (g_dlg->canvas()->curSpread() != 1)
        turnAndWait(0);
    const QPoint a = hotspotCentre(0);
    const QPoint b = hotspotCentre(1);
    if (a.x() < 0 || b.x() < 0) {
        state.SkipWithError("spread 1 has fewer than two hotspots");
        return;
    }
    bool onA = false;
    for (auto _ : state) {
        onA = !onA;
        norvel::test::sendMove(g_dlg->canvas(), onA ? a : b);
        // The tip's repaint and the flush of its window.
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(g_dlg->toolTip()->text());
    }
    if (g_dlg->toolTip()->text() != g_dlg->canvas()->hotspotTexts()[onA ? 0 : 1])
        state.SkipWithError("the tooltip does not show the hovered text");
}
BENCHMARK(BM_Hover)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(5);

void BM_HeardSentence(benchmark::State& state) {
    while (g_dlg->canvas()->curSpread() != 1)
        turnAndWait(0);
    CMyStatic* canvas = g_dlg->canvas();
    const QPoint a = hotspotCentre(0);
    const QPoint b = hotspotCentre(1);
    if (a.x() < 0 || b.x() < 0) {
        state.SkipWithError("spread 1 has fewer than two hotspots");
        return;
    }
    const int draws = drawsNow();
    bool onA = false;
    for (auto _ : state) {
        // Each click moves the mark to the other sentence.
        onA = !onA;
        norvel::test::sendMove(canvas, onA ? a : b);
        const int before = canvas->markRepaintCount();
        norvel::test::sendClick(canvas, onA ? a : b);
        while (canvas->markRepaintCount() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (drawsNow() != draws)
        state.SkipWithError("showing the sentence heard drew the canvas");
    // A draw would release the packages these clicks loaded.
    turnAndWait(1);
}
BENCHMARK(BM_HeardSentence)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);

// The marks' own repaint (the recording sign shown and taken away by turns),
// without the click's package load and sound decode.
void BM_MarksRepaint(benchmark::State& state) {
    CMyStatic* canvas = g_dlg->canvas();
    if (canvas->hotspotRects().empty()) {
        state.SkipWithError("the spread has no hotspots");
        return;
    }
    const int draws = drawsNow();
    bool shown = false;
    for (auto _ : state) {
        shown = !shown;
        const int before = canvas->markRepaintCount();
        canvas->showRecording(shown ? 0 : -1, 1.0);
        while (canvas->markRepaintCount() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    canvas->showRecording(-1, 0);
    if (drawsNow() != draws)
        state.SkipWithError("the marks drew the canvas");
}
BENCHMARK(BM_MarksRepaint)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);

// The limit: a plain widget over the same picture, repainting the areas of
// spread 1's first two sentences.
void BM_QtRepaintLimit(benchmark::State& state) {
    class Plain : public QWidget {
    public:
        QImage image;
        int paints = 0;
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.drawImage(rect(), image);
            ++paints;
        }
    };
    Plain plain;
    plain.setAttribute(Qt::WA_OpaquePaintEvent);
    plain.image = QImage(g_dlg->canvas()->size(), QImage::Format_RGB32);
    plain.image.fill(Qt::white);
    plain.resize(g_dlg->canvas()->size());
    plain.show();
    if (!QTest::qWaitForWindowExposed(&plain)) {
        state.SkipWithError("the plain widget did not show");
        return;
    }
    const auto& rects = g_dlg->canvas()->hotspotRects();
    QRegion area;
    for (std::size_t k = 0; k < std::min<std::size_t>(2, rects.size()); ++k)
        area += QRect(rects[k].left - 3, rects[k].top - 3, rects[k].right - rects[k].left + 6,
                      rects[k].bottom - rects[k].top + 6);
    for (auto _ : state) {
        const int before = plain.paints;
        plain.update(area);
        while (plain.paints == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}
BENCHMARK(BM_QtRepaintLimit)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);

void BM_Memory(benchmark::State& state) {
    for (auto _ : state) {
        bool forward = true;
        turnOnce(forward);
        const long first = residentKiB();
        for (int i = 0; i < 1000; ++i) {
            const QPoint p = hotspotCentre(0);
            if (p.x() >= 0) {
                norvel::test::sendMove(g_dlg->canvas(), p);
                sendPress(p); // point-and-read: loads the audio package
            }
            turnOnce(forward); // the draw releases it
        }
        const long after = residentKiB();
        state.counters["rss_first_turn_KiB"] = static_cast<double>(first);
        state.counters["rss_after_KiB"] = static_cast<double>(after);
        state.counters["growth_KiB"] = static_cast<double>(after - first);
        std::printf("resident memory after the first turn: %ld KiB; after 1000 turns and 1000 "
                    "clicks: %ld KiB (growth %ld KiB, goal < 5120 KiB)\n",
                    first, after, after - first);
    }
}
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Prints the runs as usual and keeps the median of each benchmark's
// repetitions (in milliseconds) for the ratios.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    double median(const std::string& name) const {
        const auto found = m_medians.find(name);
        return found == m_medians.end() ? 0.0 : found->second;
    }
    double cpuMedian(const std::string& name) const {
        const auto found = m_cpuMedians.find(name);
        return found == m_cpuMedians.end() ? 0.0 : found->second;
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate &&
                run.aggregate_name == "median") {
                m_medians[run.run_name.function_name] =
                    run.GetAdjustedRealTime() * toMilliseconds(run.time_unit);
                m_cpuMedians[run.run_name.function_name] =
                    run.GetAdjustedCPUTime() * toMilliseconds(run.time_unit);
            }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    static double toMilliseconds(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-6;
        case benchmark::kMicrosecond:
            return 1e-3;
        case benchmark::kMillisecond:
            return 1.0;
        case benchmark::kSecond:
            return 1e3;
        }
        return 1.0;
    }
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_cpuMedians;
};

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    // The board's factor as the program takes it from the launcher.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    double scale = 1.0;
    if (const auto factor = norvel::launch::parseBoardScale(
            qgetenv(norvel::launch::kBoardScaleVariable).toStdString()))
        scale = *factor;
    qputenv("QT_SCALE_FACTOR", norvel::launch::formatBoardScale(scale).c_str());
    QApplication app(argc, argv);
    if (scale < 1.0 && norvel::painterNeedsFitting())
        app.installEventFilter(new norvel::SmallScalePaint(&app));
    std::printf("board scale %s\n", norvel::launch::formatBoardScale(scale).c_str());

    g_folder = std::make_unique<norvel::test::FixtureFolder>();
    QString demo = QStringLiteral(NORVEL_BINARY_DIR "/demo");
    if (!QFile::exists(demo + "/BK/BK.dll"))
        demo = QStringLiteral(NORVEL_SOURCE_DIR "/build/demo");
    if (QFile::exists(demo + "/BK/BK.dll")) {
        QDir::setCurrent(demo);
        std::printf("book: the demo book in %s\n", qPrintable(demo));
    } else if (generateBook(g_folder->path())) {
        std::printf("book: generated, 1804 x 1140 pictures\n");
    } else {
        std::fprintf(stderr, "cannot write the benchmark book\n");
        return 1;
    }

    auto dlg = std::make_unique<CNorvelDlg>();
    g_dlg = dlg.get();
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get()) ||
        !QTest::qWaitFor([] { return drawsNow() >= 1; }, 5000)) {
        std::fprintf(stderr, "the main window did not show\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double limit = reporter.cpuMedian("BM_TurboJpegAtScale");
    if (limit > 0) {
        std::printf("libjpeg-turbo decode of the same spreads at %d/8: %.3f ms CPU\n",
                    g_dlg->canvas()->pictureScaleEighths(), limit);
        const struct {
            const char* name;
            const char* what;
            double aim;
        } ratios[] = {{"BM_PageTurn", "page turn by Enter", 1.5},
                      {"BM_PressTurn", "page turn by a press on the Next sign", 2.0},
                      {"BM_Redraw", "canvas repaint on the same spread", 0.0},
                      {"BM_Hover", "hover until the tip is painted", 0.0}};
        for (const auto& r : ratios) {
            const double cpu = reporter.cpuMedian(r.name);
            if (cpu <= 0)
                continue;
            const double wall = reporter.median(r.name);
            if (r.aim > 0)
                std::printf(
                    "%s: %.3f ms CPU (%.3f ms wall), %.2fx the decode (aim: within %.2fx)\n",
                    r.what, cpu, wall, cpu / limit, r.aim);
            else
                std::printf("%s: %.3f ms CPU (%.3f ms wall), %.2fx the decode\n", r.what, cpu, wall,
                            cpu / limit);
        }
    }
    const double heard = reporter.median("BM_HeardSentence");
    const double repaint = reporter.median("BM_QtRepaintLimit");
    const double marks = reporter.median("BM_MarksRepaint");
    if (marks > 0 && repaint > 0)
        std::printf("the marks' own repaint: %.3f ms, %.2fx Qt's own repaint of the area\n", marks,
                    marks / repaint);
    if (heard > 0 && repaint > 0)
        std::printf("click until the sentence is shown heard: %.3f ms, %.2fx Qt's own repaint "
                    "of the area (%.3f ms); a frame is 16.7 ms\n",
                    heard, heard / repaint, repaint);
    g_dlg = nullptr;
    dlg.reset();
    g_folder.reset();
    return 0;
}
