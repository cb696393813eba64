// The viewer's hot paths, offscreen, on a book with full-size spread pictures:
//   BM_PageTurn   a posted page turn until the canvas has drawn the new spread
//   BM_Hover      a mouse move over the canvas until the tooltip shows the text
//   BM_Memory     resident memory after 1,000 turns and 1,000 point-and-read
//                 clicks against that after the first turn (printed)
// The demo book is used when it has been built (<build>/demo/BK, or build/demo/BK
// of the source tree); otherwise a book of generated 1804 x 1140 pictures with
// hotspots and sentence sounds.

#include "content/book.h"
#include "platform/pe_writer.h"
#include "tests/support/fixture_book.h"
#include "tests/support/widget_input.h"
#include "viewer/my_static.h"
#include "viewer/norvel_dlg.h"
#include "viewer/turn_page_event.h"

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
#include <memory>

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
    for (int n = 1; n <= norvel::book::kLastSpread; ++n) {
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
    for (int n = 1; n <= norvel::book::kLastSpread; ++n)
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
BENCHMARK(BM_PageTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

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
        benchmark::DoNotOptimize(g_dlg->toolTip()->text());
    }
    if (g_dlg->toolTip()->text() != g_dlg->canvas()->hotspotTexts()[onA ? 0 : 1])
        state.SkipWithError("the tooltip does not show the hovered text");
}
BENCHMARK(BM_Hover)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);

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

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_dlg = nullptr;
    dlg.reset();
    g_folder.reset();
    return 0;
}
