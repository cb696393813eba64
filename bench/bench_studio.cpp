// SPDX-License-Identifier: GPL-3.0-or-later
// The studio on the demo book (37 spreads, made by norvel-pack make): opening
// it and painting its first spread, timed beside libjpeg-turbo decoding the
// pictures the opening shows (every thumbnail and the first spread), the
// limit for the picture work; and one keyboard edit of a hotspot with the
// repaint it causes, timed beside painting the spread's picture alone, the
// limit for a repaint, and against the 16.7 ms of a frame.

#include "bench/bench_support.h"
#include "logic/book/book.h"
#include "studio/spread_view.h"
#include "studio/studio_window.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <turbojpeg.h>

namespace {

const QString kBook = QStringLiteral(NORVEL_BINARY_DIR "/demo");

void BM_StudioOpenAndFirstSpread(benchmark::State& state) {
    for (auto _ : state) {
        norvel::studio::StudioWindow window;
        window.setRecoveryRoot({});
        window.resize(1200, 760);
        window.show();
        if (!window.openBook(kBook)) {
            state.SkipWithError("the demo book does not open");
            break;
        }
        // The first paint of the spread, drawn whether or not the window is exposed yet.
        const QPixmap shown = window.findChild<norvel::studio::SpreadView*>()->grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
}
BENCHMARK(BM_StudioOpenAndFirstSpread)->Unit(benchmark::kMillisecond);

// libjpeg-turbo: every spread at the thumbnail's scale, then the first at its own size.
void BM_TurboJpegOpeningPictures(benchmark::State& state) {
    std::string error;
    const auto book = norvel::studio::StudioBook::open(kBook.toStdString(), error);
    if (!book) {
        state.SkipWithError("the demo book does not open");
        return;
    }
    tjhandle handle = tjInitDecompress();
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        for (int n = 1; n <= book->spreadCount() + 1; ++n) {
            const auto& bytes = *book->spread(n <= book->spreadCount() ? n : 1).picture;
            norvel::bench::turboDecode(handle, bytes.data(), bytes.size(),
                                       n <= book->spreadCount() ? 1 : 8, pixels);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    tjDestroy(handle);
}
BENCHMARK(BM_TurboJpegOpeningPictures)->Unit(benchmark::kMillisecond);

// Counts the view's paints, so that a run where a repaint paints nothing is an error.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct EditFixture {
    norvel::studio::StudioWindow window;
    norvel::studio::SpreadView* view = nullptr;
    PaintCounter counter;
};
EditFixture* edit = nullptr;

// A key press moves the selected hotspot; the edit goes through the editor,
// the list and the outline are refreshed and the view repaints.
void BM_StudioKeyEditRepaint(benchmark::State& state) {
    int step = 1;
    const int paintsBefore = edit->counter.paints;
    const int leftBefore = edit->window.editor()->book().spread(1).hotspots[3].rect.left;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, step > 0 ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        QCoreApplication::sendEvent(edit->view, &press);
        edit->view->repaint();
        step = -step;
        if (edit->window.editor()->book().spread(1).hotspots[3].rect.left ==
            leftBefore + (step > 0 ? 0 : 1))
            continue;
        state.SkipWithError("the key did not move the hotspot");
        break;
    }
    if (edit->counter.paints - paintsBefore < static_cast<int>(state.iterations()))
        state.SkipWithError("a repaint painted nothing");
}
BENCHMARK(BM_StudioKeyEditRepaint)->Unit(benchmark::kMillisecond);

// The limit: painting the spread's picture at the view's size, nothing else.
void BM_PaintSpreadPictureAlone(benchmark::State& state) {
    std::string error;
    const auto book = norvel::studio::StudioBook::open(kBook.toStdString(), error);
    const auto& bytes = *book->spread(1).picture;
    const QImage picture = QImage::fromData(bytes.data(), int(bytes.size()));
    QImage target(edit->view->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&target);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(edit->view->size())), picture);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_PaintSpreadPictureAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    if (!QFile::exists(kBook + "/BK/BK.dll")) {
        std::fprintf(stderr,
                     "build the demo book first (cmake --build build --target demo-book)\n");
        return 1;
    }
    EditFixture f;
    f.window.setRecoveryRoot({});
    f.window.resize(1200, 760);
    f.window.show();
    if (!f.window.openBook(kBook))
        return 1;
    // A repaint paints only an exposed window.
    for (int i = 0; i < 200 && !(f.window.windowHandle() && f.window.windowHandle()->isExposed());
         ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    f.window.selectHotspot(3); // a hotspot with room to its right and left
    f.view = f.window.findChild<norvel::studio::SpreadView*>();
    f.view->installEventFilter(&f.counter);
    edit = &f;

    benchmark::Initialize(&argc, argv);
    norvel::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto open = reporter.times.find("BM_StudioOpenAndFirstSpread");
    const auto pictures = reporter.times.find("BM_TurboJpegOpeningPictures");
    if (open != reporter.times.end() && pictures != reporter.times.end() && pictures->second > 0)
        std::printf("open the 37-spread book and paint its first spread %.1f ms (aim: under "
                    "1000), libjpeg-turbo on its pictures %.1f ms, ratio %.2f\n",
                    open->second, pictures->second, open->second / pictures->second);
    const auto key = reporter.times.find("BM_StudioKeyEditRepaint");
    const auto paint = reporter.times.find("BM_PaintSpreadPictureAlone");
    if (key != reporter.times.end() && paint != reporter.times.end() && paint->second > 0)
        std::printf("a key edit and its repaint %.2f ms (aim: within a 16.7 ms frame), the "
                    "picture's paint alone %.2f ms, ratio %.2f\n",
                    key->second, paint->second, key->second / paint->second);
    return 0;
}
