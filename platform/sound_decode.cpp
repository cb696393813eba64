// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_decode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <SDL.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace norvel {

namespace {

// A sentence is seconds long; this is minutes of CD-quality stereo. Beyond
// it a resource is refused rather than held in memory.
constexpr std::size_t kMaxPcmBytes = 64u << 20;

struct MemoryInput {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;

    static int read(void* self, std::uint8_t* out, int size) {
        auto* in = static_cast<MemoryInput*>(self);
        const std::size_t left = in->bytes.size() - in->at;
        const std::size_t n = std::min(left, static_cast<std::size_t>(std::max(size, 0)));
        if (n == 0)
            return AVERROR_EOF;
        std::memcpy(out, in->bytes.data() + in->at, n);
        in->at += n;
        return static_cast<int>(n);
    }

    static std::int64_t seek(void* self, std::int64_t offset, int whence) {
        auto* in = static_cast<MemoryInput*>(self);
        const auto size = static_cast<std::int64_t>(in->bytes.size());
        if (offset > size || offset < -size)
            return AVERROR(EINVAL); // also keeps the sums below from overflowing
        std::int64_t to = 0;
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            to = offset;
            break;
        case SEEK_CUR:
            to = static_cast<std::int64_t>(in->at) + offset;
            break;
        case SEEK_END:
            to = size + offset;
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (to < 0 || to > size)
            return AVERROR(EINVAL);
        in->at = static_cast<std::size_t>(to);
        return to;
    }
};

// The libav objects of one decode, released together however it ends.
struct Decoding {
    MemoryInput input;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVPacket* next = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int channels = 0;
    int rate = 0;
    int inputChannels = 0;
    int inputFormat = -1;
    std::vector<std::int16_t> samples;
    bool tooLong = false;

    ~Decoding() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        av_packet_free(&next);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        if (format)
            avformat_close_input(&format);
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }

    bool open(std::span<const std::uint8_t> bytes) {
        input.bytes = bytes;
        constexpr int kBuffer = 4096;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
        if (!buffer || !packet || !next || !frame)
            return av_free(buffer), false;
        io = avio_alloc_context(buffer, kBuffer, 0, &input, &MemoryInput::read, nullptr,
                                &MemoryInput::seek);
        if (!io)
            return av_free(buffer), false;
        format = avformat_alloc_context();
        if (!format)
            return false;
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        // Read as WAVE and nothing else: no probing for other containers.
        if (avformat_open_input(&format, nullptr, av_find_input_format("wav"), nullptr) < 0)
            return false; // the context is freed by the failed open
        if (format->nb_streams < 1)
            return false;
        const AVCodecParameters* par = format->streams[0]->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
        if (par->codec_type != AVMEDIA_TYPE_AUDIO || !decoder)
            return false;
        codec = avcodec_alloc_context3(decoder);
        return codec && avcodec_parameters_to_context(codec, par) >= 0 &&
               avcodec_open2(codec, decoder, nullptr) >= 0;
    }

    // Sets up the conversion from the first frame's own layout, rate and format.
    bool startResampler(const AVFrame* f) {
        const int inChannels = f->ch_layout.nb_channels;
        if (inChannels <= 0 || inChannels > 64 || f->sample_rate <= 0 || f->sample_rate > 768000)
            return false;
        AVChannelLayout in{};
        if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in, inChannels);
        else if (av_channel_layout_copy(&in, &f->ch_layout) < 0)
            return false;
        channels = inChannels == 1 ? 1 : 2;
        rate = f->sample_rate;
        inputChannels = inChannels;
        inputFormat = f->format;
        AVChannelLayout out{};
        av_channel_layout_default(&out, channels);
        const int rc =
            swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, rate, &in,
                                static_cast<AVSampleFormat>(f->format), rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        return rc >= 0 && swr_init(resampler) >= 0;
    }

    // Appends converted samples; in = nullptr drains the converter.
    bool convert(const std::uint8_t** in, int count) {
        const int room = swr_get_out_samples(resampler, count);
        if (room < 0)
            return false;
        if (room == 0)
            return true;
        const std::size_t at = samples.size();
        const std::size_t grown = at + static_cast<std::size_t>(room) * channels;
        if (grown * sizeof(std::int16_t) > kMaxPcmBytes) {
            tooLong = true;
            return false;
        }
        samples.resize(grown);
        auto* out = reinterpret_cast<std::uint8_t*>(samples.data() + at);
        const int got = swr_convert(resampler, &out, room, in, count);
        if (got < 0)
            return false;
        samples.resize(at + static_cast<std::size_t>(got) * channels);
        return true;
    }

    // Every frame the decoder has ready; false stops the decode for good.
    bool drainFrames() {
        while (avcodec_receive_frame(codec, frame) >= 0) {
            // The conversion is set up for the first frame; a stream whose
            // frames change their shape midway ends where they do.
            const bool ok =
                (resampler || startResampler(frame)) && frame->sample_rate == rate &&
                frame->ch_layout.nb_channels == inputChannels && frame->format == inputFormat &&
                convert(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame);
            if (!ok)
                return false;
        }
        return true;
    }

    // Decodes packet by packet, one behind the reading: in a file cut short
    // the last packet is a piece of a frame and is dropped, as the mixer drops
    // the incomplete block of a cut PCM file.
    void run(bool cutShort) {
        bool going = true, pending = false;
        while (going && av_read_frame(format, next) >= 0) {
            if (next->stream_index != 0) {
                av_packet_unref(next);
                continue;
            }
            // A damaged packet costs its own samples only, as in a player.
            if (pending)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            av_packet_move_ref(packet, next);
            pending = true;
            going = drainFrames();
        }
        if (!going)
            return;
        if (pending && !cutShort)
            avcodec_send_packet(codec, packet);
        avcodec_send_packet(codec, nullptr);
        if (drainFrames() && resampler)
            convert(nullptr, 0);
    }
};

} // namespace

std::optional<std::vector<std::uint8_t>> decodeToPcmWave(std::span<const std::uint8_t> bytes) {
    static std::once_flag quiet;
    // Damaged sounds are expected input; libav's complaints about them are noise.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    if (bytes.empty())
        return std::nullopt;
    const bool cutShort = waveDataCutShort(bytes);
    std::vector<std::uint8_t> fitted;
    if (!waveChunksFit(bytes)) {
        fitted = fittedWave(bytes);
        if (fitted.empty())
            return std::nullopt;
        bytes = fitted;
    }
    Decoding decoding;
    if (!decoding.open(bytes))
        return std::nullopt;
    decoding.run(cutShort);
    if (decoding.tooLong || decoding.samples.empty())
        return std::nullopt;
    return pcmWave(decoding.samples, decoding.channels, decoding.rate);
}

bool soundPlays(std::span<const std::uint8_t> bytes) {
    if (waveEncoding(bytes) == WaveEncoding::Other)
        return decodeToPcmWave(bytes).has_value();
    std::vector<std::uint8_t> fitted;
    if (!waveChunksFit(bytes)) {
        fitted = fittedWave(bytes);
        bytes = fitted;
    }
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    // The mixer loads a WAVE chunk through SDL's own reader.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw)
        return false;
    SDL_AudioSpec format{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &format, &samples, &length))
        return false;
    SDL_FreeWAV(samples);
    return length > 0;
}

} // namespace norvel
