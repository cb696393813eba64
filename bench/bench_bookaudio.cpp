// SPDX-License-Identifier: GPL-3.0-or-later
// The book audio's costs on one page recording (five sentences, about ten
// seconds, read by espeak-ng in another voice with pauses and room noise),
// all in one run so they can be compared:
//  - decoding the recording alone, as WAV and as MP3 (the raw decode time);
//  - decoding and aligning it into its sentences (synthesis, cepstra, time
//    warping, pause choice), the time per page;
//  - finishing the page's sentences (slice, trim, loudness, WAVE bytes).
// Needs the espeak-ng and ffmpeg programs to make the recording.

#include "tools/bookmake/audio/book_audio.h"
#include "tests/bookaudio/page_recording.h"
#include "tests/platform/external_tools.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>

namespace {

using namespace norvel::bookaudio;

const std::vector<std::string> page = {
    "This is my family.", "My father is a doctor.", "My mother is a teacher.",
    "I have a little brother, and he is three.", "We love each other."};

struct Fixture {
    QTemporaryDir dir;
    std::string wav, mp3;
    double seconds = 0;
    bool ready = false;
};

Fixture& fixture() {
    static Fixture f = [] {
        Fixture made;
        const auto recording = norvel::test::readPage(page, {"en+f3", 150}, 1);
        if (recording.truth.empty())
            return made;
        made.seconds = static_cast<double>(recording.pcm.samples.size()) / recording.pcm.rate;
        made.wav = made.dir.filePath("page-002.wav").toStdString();
        made.mp3 = made.dir.filePath("page-002.mp3").toStdString();
        const auto bytes = wav16Mono(recording.pcm);
        std::ofstream(made.wav, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        const auto encoded = norvel::test::runTool(
            "ffmpeg", {"-v", "error", "-y", "-i", QString::fromStdString(made.wav), "-c:a",
                       "libmp3lame", "-b:a", "96k", QString::fromStdString(made.mp3)});
        made.ready = encoded.ran && encoded.exitCode == 0;
        return made;
    }();
    return f;
}

void perPage(benchmark::State& state) {
    state.counters["audio_s"] = fixture().seconds;
    state.counters["audio_s_per_s"] =
        benchmark::Counter(fixture().seconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Decode(benchmark::State& state, bool mp3) {
    if (!fixture().ready) {
        state.SkipWithError("no recording (espeak-ng or ffmpeg missing)");
        return;
    }
    const std::string& path = mp3 ? fixture().mp3 : fixture().wav;
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeFile(path));
    perPage(state);
}

void BM_DecodeAndAlignPage(benchmark::State& state) {
    if (!fixture().ready) {
        state.SkipWithError("no recording (espeak-ng or ffmpeg missing)");
        return;
    }
    for (auto _ : state) {
        const auto pcm = decodeFile(fixture().mp3);
        AlignProblem problem;
        auto segments = alignSentences(*pcm, page, "eng", &problem);
        if (!segments || segments->size() != page.size())
            state.SkipWithError("the page did not align");
        benchmark::DoNotOptimize(segments);
    }
    perPage(state);
}

void BM_FinishPageSentences(benchmark::State& state) {
    if (!fixture().ready) {
        state.SkipWithError("no recording (espeak-ng or ffmpeg missing)");
        return;
    }
    const auto pcm = decodeFile(fixture().wav);
    AlignProblem problem;
    const auto segments = alignSentences(*pcm, page, "eng", &problem);
    if (!segments) {
        state.SkipWithError("the page did not align");
        return;
    }
    for (auto _ : state)
        for (const auto& segment : *segments)
            benchmark::DoNotOptimize(wav16Mono(finishSentence(slice(*pcm, segment))));
    perPage(state);
}

BENCHMARK_CAPTURE(BM_Decode, wav, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, mp3, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndAlignPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishPageSentences)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the fixture runs espeak-ng and ffmpeg
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
