// SPDX-License-Identifier: GPL-3.0-or-later
// norvel-pack export-epub on the demo book, the whole export in the process
// as the command runs it. Beside it, on one thread, what the libraries
// themselves must do for the same book: libjpeg-turbo decoding every spread
// and encoding the page halves that cannot be cut losslessly, and
// libavcodec encoding the book's sound as AAC. The demo book must be
// exported in under 5 seconds.

#include "tools/epub/epub_export.h"
#include "tools/epub/page_audio.h"

#include "content/hotspots.h"
#include "logic/book/book.h"
#include "platform/module.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Reported as a counter beside the measured time for the reader to compare; a slower run still
// finishes normally.
constexpr double kLimitSeconds = 5.0;

// Takes the first folder that holds BK.dll. An empty string means neither does, and each benchmark
// then skips itself with an error.
std::string demoBook() {
    for (const char* folder :
         {NORVEL_BINARY_DIR "/demo/BK", NORVEL_BINARY_DIR "/tests/art/demo/BK"})
        if (std::filesystem::exists(std::string(folder) + "/BK.dll"))
            return folder;
    return {};
}

struct BookMaterial {
    std::vector<std::vector<std::uint8_t>> spreads;
    std::vector<float> sound; // every sentence, decoded, one after the other
};

// Gathers the input of the two library benchmarks. They call it before their timed loops, so
// module loading, hotspot reading and sound decoding stay out of their figures.
BookMaterial readMaterial(const std::string& folder) {
    BookMaterial material;
    HMODULE pages = norvel::loadModule(folder + "/BK.dll");
    for (int n = 1; n <= norvel::book::kDefaultLastSpread; ++n) {
        auto picture =
            norvel::findResource(pages, norvel::book::kPictureType, norvel::book::pictureId(n));
        // A spread without a picture is passed over, so an index into spreads need not be the
        // spread number less one.
        if (picture)
            material.spreads.push_back(std::move(*picture));
        std::vector<norvel::HotspotRect> rects;
        std::vector<std::string> texts;
        norvel::readHotspots(folder + "/UserInfo.dll", n, rects, texts);
        HMODULE audio = norvel::loadModule(folder + "/YP" + std::to_string(n) + ".dll");
        // The zero-based place of a hotspot selects its sentence's sound. Without a sound module
        // the loop body never runs, and the spread adds no samples.
        for (std::size_t i = 0; i < rects.size() && audio; ++i) {
            auto wave = norvel::findResource(audio, norvel::book::kSoundType,
                                             norvel::book::sentenceSoundId(static_cast<int>(i)));
            if (!wave)
                continue;
            if (auto samples = norvel::epub::decodeSentence(*wave))
                material.sound.insert(material.sound.end(), samples->begin(), samples->end());
        }
        norvel::freeModule(audio);
    }
    // The pictures and samples now sit in vectors that own them, so the material outlives the
    // modules.
    norvel::freeModule(pages);
    return material;
}

void BM_ExportDemoBook(benchmark::State& state) {
    const std::string folder = demoBook();
    if (folder.empty()) {
        state.SkipWithError("no demo book: build the demo-book target");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Fresh for each run, so one export's findings do not pile onto the next.
        norvel::epub::Findings findings;
        auto book = norvel::epub::exportEpub(folder, {}, findings);
        if (!book) {
            state.SkipWithError("the export failed");
            return;
        }
        bytes = book->epub.size();
        benchmark::DoNotOptimize(book->epub.data());
    }
    // Decimal megabytes of the last run's file: 25,000,000 bytes show as 25.
    state.counters["epub_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["limit_seconds"] = kLimitSeconds;
}
// Wall time is what the limit speaks of; the main thread's CPU time would miss work done on other
// threads.
BENCHMARK(BM_ExportDemoBook)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// libjpeg-turbo alone, one thread: every spread decoded, one half of each
// encoded at the export's quality.
void BM_JpegAloneOneThread(benchmark::State& state) {
    const std::string folder = demoBook();
    if (folder.empty()) {
        state.SkipWithError("no demo book: build the demo-book target");
        return;
    }
    const BookMaterial material = readMaterial(folder);
    tjhandle decoder = tjInitDecompress();
    tjhandle encoder = tjInitCompress();
    // Kept across spreads, so memory is allocated again only when a larger picture comes.
    std::vector<unsigned char> rgb;
    for (auto _ : state) {
        for (const auto& jpeg : material.spreads) {
            int w = 0, h = 0, sub = 0, space = 0;
            tjDecompressHeader3(decoder, jpeg.data(), jpeg.size(), &w, &h, &sub, &space);
            // Three bytes a pixel with no row padding: 1600 x 1200 takes 5,760,000 bytes.
            rgb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
            tjDecompress2(decoder, jpeg.data(), jpeg.size(), rgb.data(), w, 3 * w, h, TJPF_RGB,
                          TJFLAG_ACCURATEDCT);
            // A null pointer makes libjpeg-turbo allocate the output itself, hence the tjFree for
            // each picture.
            unsigned char* out = nullptr;
            unsigned long size = 0;
            // Encodes the right half in place: the pointer skips w / 2 pixels while the pitch
            // stays that of the full row. With w = 1601 it starts at byte 2400 and is 801 pixels
            // wide.
            tjCompress2(encoder, rgb.data() + 3 * (w / 2), w - w / 2, 3 * w, h, TJPF_RGB, &out,
                        &size, TJSAMP_444, 95, TJFLAG_ACCURATEDCT);
            tjFree(out);
        }
    }
    tjDestroy(decoder);
    tjDestroy(encoder);
    state.counters["spreads"] = static_cast<double>(material.spreads.size());
}
BENCHMARK(BM_JpegAloneOneThread)->Unit(benchmark::kMillisecond)->Iterations(3);

// libavcodec's AAC encoder alone, one thread, on the book's whole sound.
void BM_AacAloneOneThread(benchmark::State& state) {
    const std::string folder = demoBook();
    if (folder.empty()) {
        state.SkipWithError("no demo book: build the demo-book target");
        return;
    }
    av_log_set_level(AV_LOG_QUIET);
    const BookMaterial material = readMaterial(folder);
    for (auto _ : state) {
        // The encoder keeps state between frames, so each iteration opens a new one and its
        // timestamps start again at 0. The setup is therefore part of the time.
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        AVCodecContext* c = avcodec_alloc_context3(codec);
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        c->sample_rate = norvel::epub::kAudioRate;
        c->ch_layout = AV_CHANNEL_LAYOUT_MONO;
        c->bit_rate = norvel::epub::kAudioBitRate;
        // One tick is one sample, so pts below is simply the sample offset.
        c->time_base = {1, norvel::epub::kAudioRate};
        c->thread_count = 1;
        avcodec_open2(c, codec, nullptr);
        AVFrame* frame = av_frame_alloc();
        AVPacket* packet = av_packet_alloc();
        // AAC takes 1024 samples a frame, and a shorter tail is left out: 2500 samples give two
        // frames and leave 452.
        for (std::size_t at = 0; at + 1024 <= material.sound.size(); at += 1024) {
            // av_frame_unref resets these fields on every round, and av_frame_get_buffer needs
            // them to size the buffer.
            frame->nb_samples = 1024;
            frame->format = AV_SAMPLE_FMT_FLTP;
            frame->sample_rate = c->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
            av_frame_get_buffer(frame, 0);
            std::copy_n(material.sound.data() + at, 1024, reinterpret_cast<float*>(frame->data[0]));
            frame->pts = static_cast<std::int64_t>(at);
            avcodec_send_frame(c, frame);
            av_frame_unref(frame);
            // One frame in does not mean one packet out; the loop ends when the encoder wants more
            // input.
            while (avcodec_receive_packet(c, packet) == 0)
                av_packet_unref(packet);
        }
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&c);
    }
    state.counters["sound_seconds"] =
        static_cast<double>(material.sound.size()) / norvel::epub::kAudioRate;
}
BENCHMARK(BM_AacAloneOneThread)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
