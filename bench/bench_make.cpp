// SPDX-License-Identifier: GPL-3.0-or-later
// norvel-pack make on a whole book: 74 drawn pages (37 spreads), no
// recordings, so every sentence is synthesised; and the demo book's 74 pages
// with their page recordings, beside Tesseract alone reading the same 37
// spreads on as many threads, the limit of the OCR step. Beside them, per
// spread, the hotspot finding alone on one thread and Tesseract's own time
// reading the same spread pictures with no sentence rules. The whole book
// must be made in under a minute.

#include "posix/unique_fd.h"
#include "tests/tools/page_fixtures.h"
#include "tools/bookmake/book_maker.h"
#include "tools/bookmake/make_stages.h"
#include "tools/bookmake/page_ocr.h"
#include "tools/bookmake/parallel.h"
#include "tools/bookmake/spread_hotspots.h"
#include "tools/bookmake/spread_picture.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <tesseract/baseapi.h>
#include <unistd.h>

namespace {

constexpr int kSpreads = 37;
constexpr double kLimitSeconds = 60.0;

struct Fixture {
    QTemporaryDir dir;
    std::vector<std::string> pages;
    std::vector<QImage> spreads;
};
Fixture* fixture = nullptr;

void makeFixture() {
    fixture = new Fixture;
    std::vector<QImage> pages;
    for (int page = 2; page < 2 + 2 * kSpreads; ++page) {
        const QImage image =
            norvel::test::drawFixturePage(page, norvel::test::PageKind::Plain).image;
        const QString path = fixture->dir.filePath(QString("page-%1.png").arg(page));
        image.save(path);
        fixture->pages.push_back(path.toStdString());
        pages.push_back(image);
    }
    for (int n = 0; n < kSpreads; ++n)
        fixture->spreads.push_back(norvel::bookmake::composeSpread(
            pages[static_cast<std::size_t>(2 * n)], &pages[static_cast<std::size_t>(2 * n + 1)]));
}

// The run's progress lines would bury the benchmark's table.
class QuietStdout {
public:
    QuietStdout() : m_saved(::dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        const norvel::UniqueFd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        ::dup2(null.get(), STDOUT_FILENO);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        ::dup2(m_saved.get(), STDOUT_FILENO);
    }

private:
    norvel::UniqueFd m_saved;
};

void BM_MakeWholeBook(benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
        norvel::bookmake::MakeOptions options;
        options.folder = fixture->dir.filePath(QString("out%1/BK").arg(run++)).toStdString();
        options.pages = fixture->pages;
        int code = 0;
        {
            QuietStdout quiet;
            code = norvel::bookmake::makeBook(options);
        }
        if (code != 0)
            state.SkipWithError("make failed");
    }
    state.counters["seconds_per_spread"] =
        benchmark::Counter(kSpreads * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["limit_seconds_per_book"] = kLimitSeconds;
}
BENCHMARK(BM_MakeWholeBook)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The demo book as a school makes it: 74 pages and a recording of each.
std::vector<std::string> demoPages() {
    std::vector<std::string> pages;
    for (int page = 2; page <= 75; ++page) {
        const QString path =
            QString(NORVEL_DEMO_SOURCE "/pages/page-%1.png").arg(page, 3, 10, QChar('0'));
        if (!QFile::exists(path))
            return {};
        pages.push_back(path.toStdString());
    }
    return pages;
}

// The limit of the OCR step for that book: Tesseract alone reading its 37
// spread pictures, one engine per thread on every core, as make reads them.
// Measured once, in the first benchmark that asks.
double tesseractAloneSeconds(const std::vector<std::string>& pages) {
    static double seconds = -1;
    if (seconds >= 0)
        return seconds;
    std::vector<QImage> gray;
    for (std::size_t i = 0; i + 1 < pages.size(); i += 2) {
        const QImage left(QString::fromStdString(pages[i]));
        const QImage right(QString::fromStdString(pages[i + 1]));
        gray.push_back(norvel::bookmake::composeSpread(left, &right)
                           .convertToFormat(QImage::Format_Grayscale8));
    }
    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> engines(64);
    const auto start = std::chrono::steady_clock::now();
    norvel::bookmake::parallelFor(static_cast<int>(gray.size()), 0, [&](int item, int worker) {
        auto& api = engines[static_cast<std::size_t>(worker) % engines.size()];
        if (!api) {
            api = std::make_unique<tesseract::TessBaseAPI>();
            api->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY);
            api->SetVariable("debug_file", "/dev/null");
        }
        const QImage& g = gray[static_cast<std::size_t>(item)];
        api->SetImage(g.constBits(), g.width(), g.height(), 1, static_cast<int>(g.bytesPerLine()));
        api->SetSourceResolution(150);
        std::unique_ptr<char[]> text(api->GetUTF8Text());
        benchmark::DoNotOptimize(text.get());
        api->Clear();
    });
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto& api : engines)
        if (api)
            api->End();
    return seconds;
}

void BM_TesseractAloneDemoBook(benchmark::State& state) {
    const std::vector<std::string> pages = demoPages();
    if (pages.empty()) {
        state.SkipWithError("no demo book source: build the demo-book target");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(tesseractAloneSeconds(pages));
}
BENCHMARK(BM_TesseractAloneDemoBook)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

double cpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU of the speech helpers: those waited for, and those that still run
// (the helpers serving a voice, with the readers they forked and collected).
double helperSeconds() {
    double ticks = 0;
    QDir tasks("/proc/self/task");
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + "/children"));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& pid : children.readAll().split(' ')) {
            QFile stat("/proc/" + pid.trimmed() + "/stat");
            if (pid.trimmed().isEmpty() || !stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // After the name in brackets: utime, stime, cutime, cstime are
            // fields 14 to 17, the 12th to the 15th after it.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            for (int i = 11; i <= 14 && i < fields.size(); ++i)
                ticks += fields[i].toDouble();
        }
    }
    return cpuSeconds(RUSAGE_CHILDREN) + ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The demo book as a school makes it, with the time of each stage summed
// over the threads (wall and the threads' own CPU), the CPU of the whole
// process and of the speech helpers it ran, and the ratio to Tesseract alone.
void BM_MakeBookWithRecordings(benchmark::State& state) {
    const std::vector<std::string> pages = demoPages();
    if (pages.empty()) {
        state.SkipWithError("no demo book source: build the demo-book target");
        return;
    }
    const double tesseract = tesseractAloneSeconds(pages);
    int run = 0;
    double seconds = 0, ownCpu = 0, helperCpu = 0;
    norvel::bookmake::resetStageTimes();
    for (auto _ : state) {
        norvel::bookmake::MakeOptions options;
        options.folder = fixture->dir.filePath(QString("demo%1/BK").arg(run++)).toStdString();
        options.pages = pages;
        options.recordings = NORVEL_DEMO_SOURCE "/recordings";
        const double self = cpuSeconds(RUSAGE_SELF), helpers = helperSeconds();
        const auto start = std::chrono::steady_clock::now();
        int code = 0;
        {
            QuietStdout quiet;
            code = norvel::bookmake::makeBook(options);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ownCpu += cpuSeconds(RUSAGE_SELF) - self;
        helperCpu += helperSeconds() - helpers;
        if (code != 0)
            state.SkipWithError("make failed");
    }
    const double runs = static_cast<double>(state.iterations());
    const norvel::bookmake::StageTimes times = norvel::bookmake::stageTimes();
    for (std::size_t i = 0; i < norvel::bookmake::kMakeStageCount; ++i) {
        const std::string name =
            norvel::bookmake::stageName(static_cast<norvel::bookmake::MakeStage>(i));
        state.counters[name + "_wall_s"] = times.wall[i] / runs;
        state.counters[name + "_cpu_s"] = times.cpu[i] / runs;
    }
    state.counters["process_cpu_s"] = ownCpu / runs;
    state.counters["helpers_cpu_s"] = helperCpu / runs;
    state.counters["tesseract_alone_s"] = tesseract;
    state.counters["ratio_to_tesseract"] = seconds / runs / tesseract;
    state.counters["goal_seconds_per_book"] = 2.0;
}
BENCHMARK(BM_MakeBookWithRecordings)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// One thread: the spread's OCR, sentence rules and layout.
void BM_HotspotsOfOneSpread(benchmark::State& state) {
    norvel::bookmake::PageReader reader("eng");
    std::size_t n = 0;
    for (auto _ : state) {
        auto hotspots =
            norvel::bookmake::findSpreadHotspots(&reader, fixture->spreads[n++ % kSpreads], true);
        benchmark::DoNotOptimize(hotspots);
    }
}
BENCHMARK(BM_HotspotsOfOneSpread)->Unit(benchmark::kMillisecond)->Iterations(kSpreads);

// The rules of a page half painted out (on every page the OCR reads), beside
// the least a pass over its pixels costs: Qt copying the same picture.
QImage tablePageGray() {
    return norvel::test::drawFixturePage(2, norvel::test::PageKind::Table)
        .image.convertToFormat(QImage::Format_Grayscale8);
}

void BM_EraseRulesOfOnePage(benchmark::State& state) {
    const QImage page = tablePageGray();
    for (auto _ : state) {
        QImage gray = page.copy();
        auto tables = norvel::bookmake::eraseRules(gray, QPoint(0, 0));
        benchmark::DoNotOptimize(tables);
    }
}
BENCHMARK(BM_EraseRulesOfOnePage)->Unit(benchmark::kMicrosecond);

void BM_CopyOfOnePage(benchmark::State& state) {
    const QImage page = tablePageGray();
    for (auto _ : state) {
        QImage gray = page.copy();
        benchmark::DoNotOptimize(gray.bits());
    }
}
BENCHMARK(BM_CopyOfOnePage)->Unit(benchmark::kMicrosecond);

// One thread: Tesseract reading the whole spread picture as it is, text only.
void BM_TesseractAloneOneSpread(benchmark::State& state) {
    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        state.SkipWithError("no Tesseract data for eng");
        return;
    }
    api.SetVariable("debug_file", "/dev/null");
    std::vector<QImage> gray;
    for (const QImage& spread : fixture->spreads)
        gray.push_back(spread.convertToFormat(QImage::Format_Grayscale8));
    std::size_t n = 0;
    for (auto _ : state) {
        const QImage& g = gray[n++ % kSpreads];
        api.SetImage(g.constBits(), g.width(), g.height(), 1, static_cast<int>(g.bytesPerLine()));
        api.SetSourceResolution(150);
        std::unique_ptr<char[]> text(api.GetUTF8Text());
        benchmark::DoNotOptimize(text.get());
        api.Clear();
    }
}
BENCHMARK(BM_TesseractAloneOneSpread)->Unit(benchmark::kMillisecond)->Iterations(kSpreads);

} // namespace

int main(int argc, char** argv) {
    // As norvel-pack does: one OpenMP thread per reader, set before the
    // OpenMP runtime loads, so the process starts itself once more.
    if (!std::getenv("OMP_THREAD_LIMIT")) {
        ::setenv("OMP_THREAD_LIMIT", "1", 1);
        ::execv("/proc/self/exe", argv);
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    makeFixture();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete fixture;
    return 0;
}
