#include "platform/sound_decode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cstring>
#include <mutex>

namespace norvel {

namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Format tags the mixer's WAVE loader decodes.
bool mixerReads(std::uint16_t tag) {
    switch (tag) {
    case 0x0001: // PCM
    case 0x0002: // MS ADPCM
    case 0x0003: // IEEE float
    case 0x0006: // A-law
    case 0x0007: // µ-law
    case 0x0011: // IMA ADPCM
        return true;
    default:
        return false;
    }
}

struct WaveLayout {
    std::optional<std::uint16_t> tag;       // of the format chunk
    std::optional<std::uint16_t> subFormat; // of WAVE_FORMAT_EXTENSIBLE
    bool dataCutShort = false;              // the data chunk ends past the file's end
};

// The chunks of a RIFF WAVE, each padded to an even length, as far as the
// bytes hold them.
WaveLayout readWaveLayout(std::span<const std::uint8_t> bytes) {
    WaveLayout layout;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return layout;
    std::size_t at = 12;
    while (bytes.size() - at >= 8) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::uint64_t length = le32(chunk + 4);
        const std::uint64_t present = bytes.size() - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !layout.tag && length >= 2 && present >= 2) {
            layout.tag = le16(chunk + 8);
            if (length >= 26 && present >= 26)
                layout.subFormat = le16(chunk + 8 + 24);
        }
        if (std::memcmp(chunk, "data", 4) == 0 && length > present)
            layout.dataCutShort = true;
        const std::uint64_t next = at + 8 + length + (length & 1);
        if (next > bytes.size())
            break;
        at = static_cast<std::size_t>(next);
    }
    return layout;
}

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
            const bool ok =
                (resampler || startResampler(frame)) && frame->sample_rate == rate &&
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

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::vector<std::uint8_t> pcmWave(const std::vector<std::int16_t>& samples, int channels,
                                  int rate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    put32(out, 36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(channels));
    put32(out, static_cast<std::uint32_t>(rate));
    put32(out, static_cast<std::uint32_t>(rate * channels * 2));
    put16(out, static_cast<std::uint32_t>(channels * 2));
    put16(out, 16);
    tag("data");
    put32(out, dataBytes);
    for (std::int16_t s : samples)
        put16(out, static_cast<std::uint16_t>(s));
    return out;
}

} // namespace

WaveEncoding waveEncoding(std::span<const std::uint8_t> bytes) {
    const WaveLayout layout = readWaveLayout(bytes);
    if (!layout.tag)
        return WaveEncoding::MixerReads;
    std::uint16_t tag = *layout.tag;
    if (tag == 0xFFFE) {
        if (!layout.subFormat)
            return WaveEncoding::MixerReads;
        tag = *layout.subFormat;
    }
    return mixerReads(tag) ? WaveEncoding::MixerReads : WaveEncoding::Other;
}

std::optional<std::vector<std::uint8_t>> decodeToPcmWave(std::span<const std::uint8_t> bytes) {
    static std::once_flag quiet;
    // Damaged sounds are expected input; libav's complaints about them are noise.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    if (bytes.empty())
        return std::nullopt;
    Decoding decoding;
    if (!decoding.open(bytes))
        return std::nullopt;
    decoding.run(readWaveLayout(bytes).dataCutShort);
    if (decoding.tooLong || decoding.samples.empty())
        return std::nullopt;
    return pcmWave(decoding.samples, decoding.channels, decoding.rate);
}

} // namespace norvel
