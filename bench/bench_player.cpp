// SPDX-License-Identifier: GPL-3.0-or-later
// The animation player's costs:
//  - the package toggle on a sparse 1 GiB package against a 1 MiB one, in the
//    same run and interleaved, so their ratio shows whether the time grows
//    with the package's size (it should not: only the head is mapped);
//  - the process's CPU time while the animation dialog plays 10 s of a unit
//    video into its 661 x 475 video area, and while the full-screen window
//    plays it on a 1920 x 1080 screen, beside ffmpeg's own single-thread
//    decode of the same clip in rounds taken in turn, with the GUI, decoding
//    and sound-device threads' shares; the clip is a 640 x 480 test picture
//    at 25 a second, and the demo book's Unit One (640 x 480, 12 a second)
//    where the build made it; and while the dialog stands paused (no new
//    frames: near 0);
//  - how far each picture is shown before or after its sound is heard;
//  - the resident size over 100 dialog open/play/close cycles, against the
//    limit of 20 MB growth after the first cycle.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; with
// --x-server it starts an Xvfb of 1920 x 1080 of its own and runs on it
// (Qt's xcb platform), where the full-screen window has the X server scale
// its pictures: the server's CPU is then counted beside the process's.

#include "logic/package/video_package_format.h"
#include "media/avplayer.h"
#include "media/media_engine.h"
#include "platform/memory_return.h"
#include "platform/video_package.h"
#include "player/my_dialog_full.h"
#include "player/my_video_dialog.h"
#include "player/set_video_package_state.h"
#include "tests/player/package_fixtures.h"
#include "tests/support/fixture_book.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using norvel::video::VideoPackageState;

// A package whose head looks like an MP4 and whose body is a hole.
bool makeSparsePackage(const QString& path, qint64 size) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    std::vector<unsigned char> head(4096, 0x5A);
    const unsigned char ftyp[] = {0, 0, 0, 0x18, 'f', 't', 'y', 'p'};
    std::copy(std::begin(ftyp), std::end(ftyp), head.begin());
    const bool ok = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                    ::ftruncate(fd, size) == 0;
    ::close(fd);
    return ok;
}

double toggleMicros(const QByteArray& path, VideoPackageState state) {
    const auto start = std::chrono::steady_clock::now();
    norvel::video::toggleVideoPackage(path.constData(), state);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_ToggleLargeAgainstSmall(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray large = QFile::encodeName(dir.filePath("large.dll"));
    const QByteArray small = QFile::encodeName(dir.filePath("small.dll"));
    if (!makeSparsePackage(large, qint64(1) << 30) || !makeSparsePackage(small, qint64(1) << 20)) {
        state.SkipWithError("cannot write the packages");
        return;
    }
    std::vector<double> largeTimes, smallTimes;
    for (auto _ : state) {
        // Each round stores and plays both, alternating which goes first.
        const bool largeFirst = (largeTimes.size() / 2) % 2 == 0;
        for (VideoPackageState s : {VideoPackageState::Stored, VideoPackageState::Playable}) {
            if (largeFirst) {
                largeTimes.push_back(toggleMicros(large, s));
                smallTimes.push_back(toggleMicros(small, s));
            } else {
                smallTimes.push_back(toggleMicros(small, s));
                largeTimes.push_back(toggleMicros(large, s));
            }
        }
    }
    const double l = median(largeTimes);
    const double s = median(smallTimes);
    state.counters["us_1GiB"] = l;
    state.counters["us_1MiB"] = s;
    state.counters["ratio"] = s > 0 ? l / s : 0;
}
BENCHMARK(BM_ToggleLargeAgainstSmall)->Iterations(2000)->Unit(benchmark::kMicrosecond);

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double childrenCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds of each of the process's threads, by thread id, with its name.
struct ThreadCpu {
    std::string name;
    double seconds = 0.0;
};
std::map<int, ThreadCpu> threadCpu() {
    std::map<int, ThreadCpu> threads;
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    for (const QString& tid :
         QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/self/task/" + tid + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const int open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 13)
            continue;
        threads[tid.toInt()] = {line.mid(open + 1, close - open - 1).toStdString(),
                                (fields[11].toDouble() + fields[12].toDouble()) / tick};
    }
    return threads;
}

// The Xvfb that --x-server started, or 0.
pid_t g_xServer = 0;

// A process's CPU seconds (user and system), from /proc; 0 when it cannot be read.
double processCpuSeconds(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0.0;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (close < 0 || fields.size() < 13)
        return 0.0;
    return (fields[11].toDouble() + fields[12].toDouble()) /
           static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Starts Xvfb on a display it finds free itself; the display's name, or "".
std::string startXServer(int width, int height) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                 "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return {};
    }
    g_xServer = pid;
    std::string number;
    pollfd wait{pipeFds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&wait, 1, 15000) > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(pipeFds[0]);
    if (number.empty())
        return {};
    return ":" + number;
}

void stopXServer() {
    if (g_xServer <= 0)
        return;
    ::kill(g_xServer, SIGTERM);
    ::waitpid(g_xServer, nullptr, 0);
    g_xServer = 0;
}

// Per-thread CPU between two readings, summed by role: the GUI thread (the
// process's own id), the sound device's threads and the rest (decoding).
void threadSeconds(const std::map<int, ThreadCpu>& before, const std::map<int, ThreadCpu>& after,
                   double scale, double* gui, double* decode, double* device) {
    *gui = *decode = *device = 0.0;
    for (const auto& [tid, thread] : after) {
        const auto was = before.find(tid);
        const double used = thread.seconds - (was != before.end() ? was->second.seconds : 0.0);
        if (tid == ::getpid())
            *gui += used * scale;
        else if (thread.name.rfind("SDLAudio", 0) == 0)
            *device += used * scale;
        else
            *decode += used * scale;
    }
}

void runEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The clip the benchmarks below play: 14 s of 640 x 480 with sound.
constexpr int kClipSeconds = 14;
QString g_clip;
// The demo book's Unit One, where the build has made it.
const QString kDemoUnit = QStringLiteral(NORVEL_BINARY_DIR "/demo/src/videos/unit1.mp4");

// A clip's length in seconds, as ffprobe reads it; 0 when it cannot.
double clipSeconds(const QString& clip) {
    QProcess ffprobe;
    ffprobe.start("ffprobe",
                  {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", clip});
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0)
        return 0.0;
    return ffprobe.readAllStandardOutput().trimmed().toDouble();
}

// The limit: ffmpeg's own single-thread decode of the same clip, per 10 s of it.
double ffmpegCpuPerTenSeconds(const QString& clip = g_clip, double seconds = kClipSeconds) {
    const double before = childrenCpuSeconds();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-threads", "1", "-i", clip, "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return -1.0;
    return (childrenCpuSeconds() - before) * 10.0 / seconds;
}

struct PlayCpu {
    double total = 0.0; // per 10 s of play, like the others
    double gui = 0.0, decode = 0.0, device = 0.0;
    double server = 0.0; // the X server's, under --x-server
    double played = 0.0;
};

// The CPU of the next `seconds` of play, per 10 s.
PlayCpu measurePlay(avplayer* player, int seconds = 10) {
    const double cpuBefore = cpuSeconds();
    const double serverBefore = processCpuSeconds(g_xServer);
    const std::map<int, ThreadCpu> threadsBefore = threadCpu();
    QElapsedTimer wall;
    wall.start();
    runEvents(seconds * 1000);
    PlayCpu cpu;
    const double elapsed = wall.elapsed() / 1000.0;
    cpu.total = (cpuSeconds() - cpuBefore) * 10.0 / elapsed;
    cpu.server = (processCpuSeconds(g_xServer) - serverBefore) * 10.0 / elapsed;
    threadSeconds(threadsBefore, threadCpu(), 10.0 / elapsed, &cpu.gui, &cpu.decode, &cpu.device);
    cpu.played = player->curr_play_time();
    return cpu;
}

PlayCpu dialogPlaysTenSeconds(int seconds) {
    CMyVideoDialog dialog;
    dialog.show();
    dialog.OnUnit(1);
    runEvents(500);
    const PlayCpu cpu = measurePlay(dialog.player(), seconds);
    dialog.close();
    return cpu;
}

// As the hand-over starts it, on a 1920 x 1080 screen: the picture fills
// its height (1440 x 1080) between black bars.
PlayCpu fullScreenPlaysTenSeconds(int seconds) {
    CMyDialogFull full;
    full.setGeometry(0, 0, 1920, 1080);
    full.show();
    const char* package = norvel::video::kUnitPackages[0];
    norvel::video::SetVideoPackageState(package, VideoPackageState::Playable, &full);
    avplayer* player = full.player();
    player->subclasswindow(&full, 1);
    player->open(package, 0, 0);
    player->play(0);
    runEvents(500);
    const PlayCpu cpu = measurePlay(player, seconds);
    full.close();
    return cpu;
}

// Rounds of ffmpeg's decode and the window's 10 s, one after the other, so
// that both meet the same load and clock speed; the ratio is the median
// round's. The machine's pace drifts by more than the difference sought.
// Argument 0 plays the test clip, 1 the demo book's Unit One.
void playingBesideFfmpeg(benchmark::State& state, PlayCpu (*play)(int seconds)) {
    constexpr int kRounds = 3;
    const QString clip = state.range(0) == 0 ? g_clip : kDemoUnit;
    const double length = state.range(0) == 0 ? kClipSeconds : clipSeconds(clip);
    // Ten seconds where the clip is long enough, else what it has after the first half second.
    const int seconds = std::min(10, static_cast<int>(length - 1.0));
    if (!QFile::exists(clip) || seconds < 3) {
        state.SkipWithError("no such clip (the demo book is made by the demo-book target)");
        return;
    }
    norvel::test::FixtureFolder folder; // the current directory, with the packages in its BK
    QDir(folder.path()).mkdir("BK");
    for (const char* package : norvel::video::kUnitPackages)
        QFile::copy(clip, QString::fromLatin1(package)); // playable is as good as stored here
    for (auto _ : state) {
        std::vector<double> ratios, dialogs, ffmpegs, withServer;
        PlayCpu sum;
        for (int round = 0; round < kRounds; ++round) {
            const double ffmpeg = ffmpegCpuPerTenSeconds(clip, length);
            if (ffmpeg <= 0.0) {
                state.SkipWithError("ffmpeg failed");
                return;
            }
            const PlayCpu cpu = play(seconds);
            ratios.push_back(cpu.total / ffmpeg);
            withServer.push_back((cpu.total + cpu.server) / ffmpeg);
            dialogs.push_back(cpu.total);
            ffmpegs.push_back(ffmpeg);
            sum.gui += cpu.gui / kRounds;
            sum.decode += cpu.decode / kRounds;
            sum.device += cpu.device / kRounds;
            sum.server += cpu.server / kRounds;
            sum.played = cpu.played;
        }
        state.counters["ratio"] = median(ratios);
        state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
        state.counters["dialog_cpu_s_per_10s"] = median(dialogs);
        state.counters["ffmpeg_cpu_s_per_10s"] = median(ffmpegs);
        state.counters["gui_s_per_10s"] = sum.gui;
        state.counters["decode_s_per_10s"] = sum.decode;
        state.counters["device_s_per_10s"] = sum.device;
        state.counters["played_s"] = sum.played;
        if (g_xServer > 0) {
            state.counters["x_server_s_per_10s"] = sum.server;
            state.counters["ratio_with_server"] = median(withServer);
        }
    }
}

void BM_UnitPlayingBesideFfmpeg(benchmark::State& state) {
    playingBesideFfmpeg(state, &dialogPlaysTenSeconds);
}
BENCHMARK(BM_UnitPlayingBesideFfmpeg)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_FullScreenBesideFfmpeg(benchmark::State& state) {
    playingBesideFfmpeg(state, &fullScreenPlaysTenSeconds);
}
BENCHMARK(BM_FullScreenBesideFfmpeg)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// How far each picture is shown before the sound of its time is heard
// (above 0: the picture first), on the engine's own thread, the steady clock
// and SDL's dummy device, over 8 s of the clip as the display takes it.
// What a real device's own output adds after the buffer it took is not seen.
void BM_PictureBesideSound(benchmark::State& state) {
    for (auto _ : state) {
        norvel::media::MediaEngine engine({});
        if (!engine.open(QFile::encodeName(g_clip).constData())) {
            state.SkipWithError("cannot open the clip");
            return;
        }
        engine.run();
        std::vector<double> offsets;
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < 8000) {
            double wait = 0.0;
            if (norvel::media::PicturePtr picture = engine.takeDue(&wait))
                offsets.push_back((picture->time - engine.soundPoint()) * 1000.0);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        std::sort(offsets.begin(), offsets.end());
        if (offsets.size() < 10) {
            state.SkipWithError("too few pictures");
            return;
        }
        // The first second settles; the extremes are the 2nd and 98th percentiles.
        state.counters["pictures"] = static_cast<double>(offsets.size());
        state.counters["picture_first_ms_p2"] = offsets[offsets.size() / 50];
        state.counters["picture_first_ms_median"] = offsets[offsets.size() / 2];
        state.counters["picture_first_ms_p98"] = offsets[offsets.size() - 1 - offsets.size() / 50];
    }
}
BENCHMARK(BM_PictureBesideSound)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_DialogPausedFiveSeconds(benchmark::State& state) {
    norvel::test::FixtureFolder folder;
    QDir(folder.path()).mkdir("BK");
    for (const char* package : norvel::video::kUnitPackages)
        QFile::copy(g_clip, QString::fromLatin1(package));
    for (auto _ : state) {
        CMyVideoDialog dialog;
        dialog.show();
        dialog.OnUnit(1);
        runEvents(1000);
        dialog.OnPlayPause();
        runEvents(300);
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runEvents(5000);
        state.counters["cpu_percent_of_one_core"] =
            100.0 * (cpuSeconds() - cpuBefore) / (wall.elapsed() / 1000.0);
        dialog.close();
    }
}
BENCHMARK(BM_DialogPausedFiveSeconds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The process's resident size in MB.
double residentMb() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

void BM_DialogCyclesMemory(benchmark::State& state) {
    constexpr int kCycles = 100;
    constexpr double kLimitMb = 20.0;
    norvel::test::FixtureFolder folder;
    QDir(folder.path()).mkdir("BK");
    const QString clip = QDir(folder.path()).filePath("clip.mp4");
    if (!norvel::test::makeTestVideo(clip, 4, 640, 480)) {
        state.SkipWithError("ffmpeg failed");
        return;
    }
    for (const char* package : norvel::video::kUnitPackages)
        QFile::copy(clip, QString::fromLatin1(package));
    for (auto _ : state) {
        double afterFirst = 0.0;
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            {
                CMyVideoDialog dialog;
                dialog.show();
                dialog.OnUnit(1 + cycle % norvel::video::kUnitCount);
                runEvents(300);
                dialog.close();
            }
            runEvents(20);
            if (cycle == 1)
                afterFirst = residentMb();
        }
        const double afterAll = residentMb();
        state.counters["rss_after_1_MB"] = afterFirst;
        state.counters["rss_after_100_MB"] = afterAll;
        state.counters["growth_MB"] = afterAll - afterFirst;
        state.counters["limit_growth_MB"] = kLimitMb;
        state.counters["within_limit"] = afterAll - afterFirst <= kLimitMb ? 1 : 0;
    }
}
BENCHMARK(BM_DialogCyclesMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Prints the runs as usual and keeps each playing run's ratio for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::vector<std::pair<std::string, std::map<std::string, double>>> found;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.counters.count("ffmpeg_cpu_s_per_10s") == 0)
                continue;
            std::map<std::string, double> counters;
            for (const char* name :
                 {"ratio", "ratio_min", "ratio_max", "dialog_cpu_s_per_10s", "ffmpeg_cpu_s_per_10s",
                  "x_server_s_per_10s", "ratio_with_server"})
                if (const auto counter = run.counters.find(name); counter != run.counters.end())
                    counters[name] = counter->second;
            found.emplace_back(run.benchmark_name(), counters);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    bool onX = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--x-server") {
            onX = true;
            std::copy(argv + i + 1, argv + argc + 1, argv + i); // argv[argc] is null
            --argc;
            break;
        }
    if (onX) {
        const std::string display = startXServer(1920, 1080);
        if (display.empty()) {
            std::fprintf(stderr, "Xvfb did not start\n");
            stopXServer();
            return 1;
        }
        qputenv("DISPLAY", display.c_str());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    struct ServerStop {
        ~ServerStop() { stopXServer(); }
    } serverStop;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The sound is decoded and queued as on a machine with a sound device;
    // SDL's dummy device takes it at the real pace.
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    // As the program does at its start.
    norvel::boundMallocArenas();
    QApplication app(argc, argv);
    QTemporaryDir clipDir;
    g_clip = clipDir.filePath("clip.mp4");
    if (!norvel::test::makeTestVideo(g_clip, kClipSeconds, 640, 480)) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // /0 the test clip, /1 the demo book's Unit One.
    for (auto& [name, found] : reporter.found) {
        std::printf("%s: %.2f s CPU per 10 s, ffmpeg -threads 1 %.2f s, ratio %.2f "
                    "(rounds %.2f to %.2f; aim: within 2.00)",
                    name.c_str(), found["dialog_cpu_s_per_10s"], found["ffmpeg_cpu_s_per_10s"],
                    found["ratio"], found["ratio_min"], found["ratio_max"]);
        if (found.count("x_server_s_per_10s") != 0)
            std::printf("; the X server %.2f s more, ratio with it %.2f",
                        found["x_server_s_per_10s"], found["ratio_with_server"]);
        std::printf("\n");
    }
    return 0;
}
