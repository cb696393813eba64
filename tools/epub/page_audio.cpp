// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/epub/page_audio.h"

#include "logic/sound/sound_wave_chunks.h"
#include "speech/rate_limits.h"
#include "tools/epub/av_memory.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

namespace norvel::epub {
namespace {

// Turns recorded sentences into the single AAC track of a page. decodeSentence reads a WAVE from
// memory and passes its decoded frames through appendConverted, which resamples them to mono
// floats at kAudioRate. encodePageSound pads and joins such sample vectors, encodes them and
// writes the MP4 into memory. The two steps share no state, so samples handed to encodePageSound
// must already be mono at kAudioRate. FFmpeg objects sit in owning pointers, which lets each step
// return early on a failure.
bool appendConverted(SwrContext* swr, const AVFrame* frame, std::vector<float>& out) {
    // This is an upper bound that counts samples still held in the resampler, so the vector grows
    // by it and is cut back below to what was written. A null frame gives no input and makes
    // swr_convert hand out its held tail.
    const int room = swr_get_out_samples(swr, frame ? frame->nb_samples : 0);
    if (room < 0)
        return false;
    const std::size_t before = out.size();
    out.resize(before + static_cast<std::size_t>(room));
    // Packed mono floats have a single plane, so the address of this one pointer serves as the
    // whole array of output planes.
    auto* target = reinterpret_cast<std::uint8_t*>(out.data() + before);
    const int got =
        swr_convert(swr, &target, room,
                    frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                    frame ? frame->nb_samples : 0);
    if (got < 0)
        return false;
    out.resize(before + static_cast<std::size_t>(got));
    return true;
}

} // namespace

std::optional<std::vector<float>> decodeSentence(std::span<const std::uint8_t> wave) {
    // Chunk lengths are fitted to the bytes first: the WAVE reader would set
    // aside whatever a damaged length claims.
    std::vector<std::uint8_t> fitted;
    if (!waveChunksFit(wave)) {
        fitted = fittedWave(wave);
        if (fitted.empty())
            return std::nullopt;
        // From here `wave` views `fitted`, which is why that vector is declared outside this
        // block: it has to live until decoding ends.
        wave = fitted;
    }
    // The order of these three matters: destruction runs backwards, so the demuxer closes before
    // the reader it uses, and the reader before the state it reads from.
    MemoryIn in{wave, 0};
    IoPtr io = readerOver(in);
    InputPtr format = openInput(io.get(), "wav");
    if (!format)
        return std::nullopt;
    if (avformat_find_stream_info(format.get(), nullptr) < 0 || format->nb_streams < 1)
        return std::nullopt;
    const AVStream* stream = format->streams[0];
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return std::nullopt;
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return std::nullopt;
    CodecPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return std::nullopt;
    decoder->thread_count = 1;
    // A rate far outside what recordings come at would size the resampler's
    // filter by the claim (a damaged header claiming 654 MHz costs gigabytes).
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0 ||
        !bookaudio::usableRate(decoder->sample_rate) || decoder->ch_layout.nb_channels <= 0)
        return std::nullopt;

    SwrContext* swrRaw = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (swr_alloc_set_opts2(&swrRaw, &mono, AV_SAMPLE_FMT_FLT, kAudioRate, &decoder->ch_layout,
                            decoder->sample_fmt, decoder->sample_rate, 0, nullptr) < 0)
        return std::nullopt;
    std::unique_ptr<SwrContext, SwrDeleter> swr(swrRaw);
    if (swr_init(swr.get()) < 0)
        return std::nullopt;

    std::vector<float> samples;
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return std::nullopt;
    bool decodedAny = false;
    // Takes every frame the decoder has ready. A receive error ends the loop just as "needs more
    // input" does; false means a failed conversion or too many samples. Testing the length after
    // each frame stops a long sound early, at 10 * 60 * 44100 = 26,460,000 samples.
    auto drain = [&]() {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            decodedAny = true;
            const bool ok = appendConverted(swr.get(), frame.get(), samples);
            av_frame_unref(frame.get());
            if (!ok || samples.size() > kMaxSentenceSamples)
                return false;
        }
        return true;
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        // A packet the decoder refuses is skipped; only a failed drain gives up the sentence.
        // Whether anything came out at all is settled by decodedAny after the loop.
        if (packet->stream_index == 0 && avcodec_send_packet(decoder.get(), packet.get()) >= 0 &&
            !drain())
            return std::nullopt;
        av_packet_unref(packet.get());
    }
    // The null packet makes the decoder release the frames it still holds. They must be drained
    // before the resampler is flushed, since its tail belongs after the last frame.
    avcodec_send_packet(decoder.get(), nullptr);
    if (!drain() || !decodedAny || !appendConverted(swr.get(), nullptr, samples))
        return std::nullopt;
    return samples;
}

// First lays the sentences on the 10 ms grid and notes their clips, then opens the encoder and the
// MP4 writer, then feeds frames and passes the packets on. Each failure sets `error` and returns
// nothing, so clips are never handed out without their sound.
std::optional<PageSound> encodePageSound(const std::vector<std::vector<float>>& sentences,
                                         std::string& error) {
    PageSound sound;
    std::vector<float> joined;
    for (const std::vector<float>& s : sentences) {
        // `joined` is a whole number of units long before each sentence, so this division is
        // exact.
        const int begin = static_cast<int>(joined.size() / kSamplesPer10Ms);
        // Rounds up to whole units. A first sentence of 1000 samples takes (1000 + 440) / 441 = 3
        // units, gets 323 zeros to reach 1323 samples and the clip {0, 3}. An empty sentence still
        // gets a clip, of no length, so clips keep the index of their sentence.
        const std::size_t units = (s.size() + kSamplesPer10Ms - 1) / kSamplesPer10Ms;
        joined.insert(joined.end(), s.begin(), s.end());
        joined.resize(joined.size() + (units * kSamplesPer10Ms - s.size()), 0.0f);
        sound.clips.push_back({begin, begin + static_cast<int>(units)});
    }
    sound.length10Ms = static_cast<int>(joined.size() / kSamplesPer10Ms);

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    const AVOutputFormat* container = av_guess_format("mp4", nullptr, nullptr);
    if (!codec || !container) {
        error = "no AAC encoder or MP4 writer in this libavcodec/libavformat";
        return std::nullopt;
    }
    CodecPtr encoder(avcodec_alloc_context3(codec));
    if (!encoder) {
        error = "out of memory";
        return std::nullopt;
    }
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = kAudioRate;
    encoder->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    encoder->bit_rate = kAudioBitRate;
    encoder->time_base = {1, kAudioRate};
    // Bit-exact mode, set on the writer too, keeps library version strings out of the file, so
    // equal input can give equal bytes. The global header puts the AAC configuration in the codec
    // parameters, where MP4 needs it.
    encoder->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_GLOBAL_HEADER;
    encoder->thread_count = 1;
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0) {
        error = "the AAC encoder does not open";
        return std::nullopt;
    }

    MemoryOut out;
    IoPtr io = writerInto(out);
    if (!io) {
        error = "out of memory";
        return std::nullopt;
    }
    AVFormatContext* rawOut = nullptr;
    if (avformat_alloc_output_context2(&rawOut, container, nullptr, nullptr) < 0) {
        error = "the MP4 writer does not open";
        return std::nullopt;
    }
    std::unique_ptr<AVFormatContext, OutputDeleter> muxer(rawOut);
    muxer->pb = io.get();
    // Custom I/O tells libavformat that `pb` belongs to the caller, so only `io` frees it.
    muxer->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
    AVStream* stream = avformat_new_stream(muxer.get(), nullptr);
    // The parameters are copied only after the encoder is open, because opening fills in the AAC
    // configuration.
    if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder.get()) < 0) {
        error = "the MP4 writer takes no AAC stream";
        return std::nullopt;
    }
    stream->time_base = {1, kAudioRate};
    if (avformat_write_header(muxer.get(), nullptr) < 0) {
        error = "the MP4 writer does not start";
        return std::nullopt;
    }

    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame) {
        error = "out of memory";
        return std::nullopt;
    }
    auto writePackets = [&]() {
        int result = 0;
        while ((result = avcodec_receive_packet(encoder.get(), packet.get())) == 0) {
            // Writing the header may change the stream's time base, so the times are converted
            // rather than taken as they are.
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_write_frame(muxer.get(), packet.get()) < 0)
                return false;
        }
        // Wanting more input and having reached the end are the two normal ways to stop; any other
        // code is a failure.
        return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
    };
    const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    // Only the last frame may be short: 1323 samples go out as 1024 and then 299.
    for (std::size_t at = 0; at < joined.size(); at += static_cast<std::size_t>(frameSize)) {
        const int n = static_cast<int>(std::min<std::size_t>(frameSize, joined.size() - at));
        // The unref after sending clears these fields along with the buffer, so they are set
        // afresh in each round.
        frame->nb_samples = n;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = kAudioRate;
        if (av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout) < 0 ||
            av_frame_get_buffer(frame.get(), 0) < 0) {
            error = "out of memory";
            return std::nullopt;
        }
        std::memcpy(frame->data[0], joined.data() + at,
                    sizeof(float) * static_cast<std::size_t>(n));
        // The encoder's time base is one sample, so the sample offset is the timestamp.
        frame->pts = static_cast<std::int64_t>(at);
        const bool sent = avcodec_send_frame(encoder.get(), frame.get()) >= 0;
        av_frame_unref(frame.get());
        if (!sent || !writePackets()) {
            error = "the AAC encoder failed";
            return std::nullopt;
        }
    }
    // The null frame brings out the packets the encoder still holds. The trailer comes after them
    // because it completes the MP4's index.
    if (avcodec_send_frame(encoder.get(), nullptr) < 0 || !writePackets() ||
        av_write_trailer(muxer.get()) < 0) {
        error = "the AAC encoder failed at the end";
        return std::nullopt;
    }
    // Anything left in the I/O buffer must reach `out` before its bytes are moved away.
    avio_flush(io.get());
    sound.mp4 = std::move(out.bytes);
    return sound;
}

} // namespace norvel::epub
