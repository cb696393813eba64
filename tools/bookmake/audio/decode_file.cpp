// SPDX-License-Identifier: GPL-3.0-or-later
// Any audio file libavformat opens, decoded and mixed down to one channel of
// floats at the file's own rate, or at 48 kHz for a file above that.

#include "tools/bookmake/audio/book_audio.h"
#include "speech/rate_limits.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <sys/stat.h>

namespace norvel::bookaudio {

namespace {

// A page recording lasts minutes; this bounds the memory a hostile file can ask for.
constexpr double maxSeconds = 30 * 60;
// No buffer of a recording's decoding comes near this. A header may claim
// any size (a WAVE's INFO text of 900 MB in a file of 88 bytes) and libav
// zeroes what it allocates for it, so the claim would cost that much memory.
constexpr std::size_t largestLibavBlock = 64u << 20;
// Speech needs no more, and a file claiming 384 kHz would otherwise let half
// an hour of it take 2.7 GB: above this rate the sound is resampled to it.
constexpr int highestKeptRate = 48000;

// libav's free functions take the address of a pointer and null it; in these deleters that is only
// the parameter's own copy. Closing the input also closes the file that was opened by path.
struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct ResamplerFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Converts each decoded frame to interleaved floats at the first frame's rate
// and averages its channels. A stream that changes format midway gets a new
// converter rather than garbage.
class MonoMixer {
public:
    // Appends one frame's mono samples to `out`, or returns false with `error` set. The first
    // frame fixes `out.rate`; later frames are converted to it.
    bool add(const AVFrame& frame, Pcm& out, std::string& error) {
        if (!matches(frame) && !configure(frame, out.rate, error))
            return false;
        const int channels = layout_.nb_channels;
        // An upper bound that counts samples the resampler still holds from earlier frames, so
        // `got` below may be smaller and only that many are read.
        const int room = swr_get_out_samples(swr_.get(), frame.nb_samples);
        if (room < 0)
            return fail(error, "cannot convert the audio");
        buffer_.resize(static_cast<std::size_t>(room) * channels);
        auto* target = reinterpret_cast<std::uint8_t*>(buffer_.data());
        const int got =
            swr_convert(swr_.get(), &target, room,
                        const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
        if (got < 0)
            return fail(error, "cannot convert the audio: " + avError(got));
        for (int i = 0; i < got; ++i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += buffer_[static_cast<std::size_t>(i) * channels + c];
            // Averaged, not summed, so full-scale channels stay in range: 0.8 and 0.6 give 0.7,
            // where the sum of 1.4 would be clipped.
            const float mixed = sum / static_cast<float>(channels);
            // A float file may hold anything; what is not a number is quiet.
            out.samples.push_back(std::isfinite(mixed) ? std::clamp(mixed, -1.0f, 1.0f) : 0.0f);
        }
        return true;
    }

    ~MonoMixer() { av_channel_layout_uninit(&layout_); }

private:
    // False before the first frame, when there is no converter yet.
    bool matches(const AVFrame& frame) const {
        return swr_ && frame.format == format_ && frame.sample_rate == rate_ &&
               av_channel_layout_compare(&frame.ch_layout, &layout_) == 0;
    }

    bool configure(const AVFrame& frame, int& outRate, std::string& error) {
        if (frame.ch_layout.nb_channels <= 0)
            return fail(error, "the audio has no channels");
        if (!usableRate(frame.sample_rate))
            return fail(error, "the audio's rate of " + std::to_string(frame.sample_rate) +
                                   " Hz is not a recording's");
        if (outRate == 0)
            outRate = std::min(frame.sample_rate, highestKeptRate);
        av_channel_layout_uninit(&layout_);
        if (av_channel_layout_copy(&layout_, &frame.ch_layout) < 0)
            return fail(error, "cannot convert the audio");
        SwrContext* raw = nullptr;
        int code = swr_alloc_set_opts2(&raw, &layout_, AV_SAMPLE_FMT_FLT, outRate, &layout_,
                                       static_cast<AVSampleFormat>(frame.format), frame.sample_rate,
                                       0, nullptr);
        swr_.reset(raw);
        if (code >= 0)
            code = swr_init(swr_.get());
        if (code < 0) {
            swr_.reset();
            return fail(error, "cannot convert the audio: " + avError(code));
        }
        format_ = frame.format;
        rate_ = frame.sample_rate;
        return true;
    }

    static bool fail(std::string& error, const std::string& why) {
        error = why;
        return false;
    }

    std::unique_ptr<SwrContext, ResamplerFreer> swr_;
    AVChannelLayout layout_{};
    int format_ = -1;
    int rate_ = 0;
    std::vector<float> buffer_;
};

std::optional<Pcm> decode(const std::string& path, std::string& error) {
    // A FIFO or a device (a link to /dev/zero) would never end.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + (errno == ENOENT ? " does not exist" : " is not a regular file");
        return std::nullopt;
    }
    AVFormatContext* rawFormat = nullptr;
    int code = avformat_open_input(&rawFormat, path.c_str(), nullptr, nullptr);
    if (code < 0) {
        error = "cannot open " + path + ": " + avError(code);
        return std::nullopt;
    }
    std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
    if ((code = avformat_find_stream_info(format.get(), nullptr)) < 0) {
        error = "cannot read " + path + ": " + avError(code);
        return std::nullopt;
    }
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) {
        error = path + " has no audio that can be decoded";
        return std::nullopt;
    }
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder ||
        avcodec_parameters_to_context(decoder.get(), format->streams[stream]->codecpar) < 0 ||
        (code = avcodec_open2(decoder.get(), codec, nullptr)) < 0) {
        error = "cannot decode " + path;
        return std::nullopt;
    }

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    MonoMixer mixer;
    Pcm out;
    bool draining = false;
    while (true) {
        if (!draining) {
            code = av_read_frame(format.get(), packet.get());
            if (code < 0) {
                draining = true;
                avcodec_send_packet(decoder.get(), nullptr);
            } else {
                if (packet->stream_index == stream)
                    avcodec_send_packet(decoder.get(), packet.get()); // a bad packet is skipped
                av_packet_unref(packet.get());
            }
        }
        while ((code = avcodec_receive_frame(decoder.get(), frame.get())) >= 0) {
            const bool added = mixer.add(*frame, out, error);
            av_frame_unref(frame.get());
            if (!added)
                return std::nullopt;
            if (static_cast<double>(out.samples.size()) > maxSeconds * out.rate) {
                error = path + " is longer than 30 minutes";
                return std::nullopt;
            }
        }
        if (code == AVERROR_EOF || (draining && code != AVERROR(EAGAIN)))
            break;
    }
    if (out.samples.empty()) {
        error = path + " holds no audio samples";
        return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<Pcm> decodeFile(const std::string& path, std::string* error) {
    // The reason goes back to the caller; libav's own chatter about a damaged
    // file would only interleave with the make command's progress.
    av_log_set_level(AV_LOG_FATAL);
    av_max_alloc(largestLibavBlock);
    std::string why;
    auto pcm = decode(path, why);
    if (!pcm && error)
        *error = why;
    return pcm;
}

} // namespace norvel::bookaudio
