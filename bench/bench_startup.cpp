// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the real norvel launched in a private Xvfb, timed from the launch
// until the screen shows spread 1 on the canvas, less the splash's fixed
// pause; the launch until the splash shows is reported beside it. The demo
// book is used when it has been built (<build>/demo/BK), otherwise a fixture
// book of solid-coloured spreads.

#include "app/norvel_app.h"
#include "logic/book/book.h"
#include "content/page_image.h"
#include "platform/module.h"
#include "platform/own_resources.h"
#include "logic/package/resource_ids.h"
#include "tests/e2e/x_session.h"
#include "tests/support/fixture_book.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

using norvel::e2e::XServer;

const QString kNorvel = QStringLiteral(NORVEL_BINARY_DIR "/norvel");
constexpr QSize kBoard(1100, 723);
constexpr QPoint kCanvasOnBoard(130, 104);
constexpr int kGiveUpMs = 20000;

struct Setup {
    XServer x;
    QString book; // the folder holding BK/
    QTemporaryDir fixture;
    QTemporaryDir runtime;
    QImage spread1;        // what the canvas shows once painted
    QPoint canvasOnScreen; // where the main window puts the canvas
    QPoint splashOnScreen;
    QImage splash;
};
Setup* g_setup = nullptr;

// A few points spread over the canvas, all showing the picture: a partly
// painted window or the board beneath does not pass.
bool showsSpread(const QImage& shot) {
    const QImage& want = g_setup->spread1;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            const QPoint at(want.width() * i / 5, want.height() * j / 5);
            const QPoint onScreen = g_setup->canvasOnScreen + at;
            if (!shot.rect().contains(onScreen) ||
                !norvel::test::colourNear(shot.pixelColor(onScreen), want.pixelColor(at), 4))
                return false;
        }
    return true;
}

void BM_LaunchToFirstSpread(benchmark::State& state) {
    double splashMs = 0;
    for (auto _ : state) {
        norvel::e2e::Program norvel(g_setup->x, g_setup->runtime.path());
        QElapsedTimer clock;
        clock.start();
        if (!norvel.start(kNorvel, {}, g_setup->book)) {
            state.SkipWithError("norvel did not start");
            return;
        }
        qint64 splashAt = -1;
        bool shown = false;
        while (clock.elapsed() < kGiveUpMs) {
            const QImage shot = g_setup->x.grab();
            if (splashAt < 0 &&
                norvel::e2e::matchingShare(shot, g_setup->splashOnScreen, g_setup->splash) > 0.99)
                splashAt = clock.elapsed();
            if (showsSpread(shot)) {
                shown = true;
                break;
            }
            // A whole-screen grab keeps the X server busy: a pause between
            // grabs leaves it to the program, at a few milliseconds' grain.
            QThread::msleep(4);
        }
        const double elapsedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!shown) {
            state.SkipWithError(qPrintable("spread 1 never showed: " + norvel.output()));
            return;
        }
        state.SetIterationTime((elapsedMs - CNorvelApp::kSplashPauseMs) / 1000.0);
        splashMs += static_cast<double>(splashAt);
        norvel.kill();
    }
    state.counters["launch_to_splash_ms"] =
        benchmark::Counter(splashMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LaunchToFirstSpread)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

bool prepare(Setup& s) {
    if (!QFile::exists(kNorvel)) {
        std::fprintf(stderr, "build the norvel target first\n");
        return false;
    }
    if (!s.x.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(s.x.error()));
        return false;
    }
    QFile::setPermissions(s.runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    s.book = QStringLiteral(NORVEL_BINARY_DIR "/demo");
    if (QFile::exists(s.book + "/BK/BK.dll")) {
        std::printf("book: the demo book in %s\n", qPrintable(s.book));
    } else {
        s.book = s.fixture.path();
        if (!norvel::test::buildFixtureBook(s.book, norvel::test::FixtureBook{}))
            return false;
        std::printf("book: solid-coloured fixture spreads\n");
    }
    HMODULE module = norvel::loadModule((s.book + "/BK/BK.dll").toStdString());
    norvel::LoadPageImage(s.spread1, module, norvel::book::pictureId(1));
    norvel::freeModule(module);
    s.splash = norvel::loadBitmap(norvel::res::kBitmapSplash);
    if (s.spread1.isNull() || s.splash.isNull())
        return false;
    // Both windows are centred on the screen.
    const QPoint board((XServer::kWidth - kBoard.width()) / 2,
                       (XServer::kHeight - kBoard.height()) / 2);
    s.canvasOnScreen = board + kCanvasOnBoard;
    s.splashOnScreen = QPoint((XServer::kWidth - s.splash.width()) / 2,
                              (XServer::kHeight - s.splash.height()) / 2);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto setup = std::make_unique<Setup>();
    if (!prepare(*setup))
        return 1;
    g_setup = setup.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("aim: launch to the first painted spread, less the %d ms pause, within 200 ms\n",
                CNorvelApp::kSplashPauseMs);
    g_setup = nullptr;
    return 0;
}
