// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/media_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace norvel::media {

namespace {

// What waits unread for the other stream: past this the oldest is dropped
// (only a file interleaved far out of step gets there).
constexpr std::size_t kMaxQueuedPackets = 2048;
// 32 MiB for each stream's queue, tested before a packet goes in, so the total can end somewhat
// above it.
constexpr std::size_t kMaxQueuedBytes = 32u << 20;
constexpr int kMaxErrorsInARow = 64;
constexpr int kMaxSoundRate = 384000;
constexpr int kMaxSoundChannels = 64;
constexpr int kMaxSoundFrames = 1 << 20;

// The byte count is reset along with the queue because readInto and feed adjust it packet by
// packet and rely on the two agreeing.
void freeAll(std::deque<AVPacket*>& packets, std::size_t& bytes) {
    for (AVPacket* packet : packets)
        av_packet_free(&packet);
    packets.clear();
    bytes = 0;
}

// How long a picture lasts, for the next one when it carries no time.
double frameSeconds(const AVCodecContext* codec) {
    // A rate of 25/1 gives 0.04 s; an unset rate has a zero in it and must not be inverted.
    if (codec->framerate.num > 0 && codec->framerate.den > 0)
        return av_q2d(av_inv_q(codec->framerate));
    return 0.04;
}

} // namespace

// A rate out of range becomes 0, which makes hasSound() false, so sound packets are thrown away as
// they are read. If the frame cannot be allocated, nextPicture and nextSound report the end.
MediaDecoder::MediaDecoder(std::unique_ptr<MediaFile> file, int soundRate)
    : m_file(std::move(file)),
      m_soundRate(soundRate > 0 && soundRate <= kMaxSoundRate ? soundRate : 0),
      m_frame(av_frame_alloc()), m_packet(av_packet_alloc()) {}

MediaDecoder::~MediaDecoder() {
    freeAll(m_videoPackets, m_videoBytes);
    freeAll(m_audioPackets, m_audioBytes);
    swr_free(&m_resampler);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
}

// Reads until a packet of the wanted stream has been queued, keeping the other stream's packets on
// the way. With video, video, sound in the file, a call for sound queues all three and returns
// after the third.
bool MediaDecoder::readInto(Want want) {
    for (;;) {
        if (m_fileEnded || m_packet == nullptr)
            return false;
        const MediaFile::Read read = m_file->read(m_packet);
        if (read == MediaFile::Read::End) {
            m_fileEnded = true;
            return false;
        }
        const bool video = read == MediaFile::Read::Video;
        if (!video && !hasSound()) {
            av_packet_unref(m_packet);
            continue;
        }
        auto& packets = video ? m_videoPackets : m_audioPackets;
        auto& bytes = video ? m_videoBytes : m_audioBytes;
        // The byte limit can only be reached by a queue that holds something, so front() is valid
        // here.
        if (packets.size() >= kMaxQueuedPackets || bytes >= kMaxQueuedBytes) {
            bytes -= static_cast<std::size_t>(packets.front()->size);
            av_packet_free(&packets.front());
            packets.pop_front();
        }
        AVPacket* kept = av_packet_alloc();
        if (kept == nullptr) {
            av_packet_unref(m_packet);
            return false;
        }
        // Moves the data without copying it and leaves m_packet blank for the next read.
        av_packet_move_ref(kept, m_packet);
        bytes += static_cast<std::size_t>(kept->size);
        packets.push_back(kept);
        if (video == (want == Want::Video))
            return true;
    }
}

bool MediaDecoder::feed(Want want) {
    const bool video = want == Want::Video;
    AVCodecContext* codec = video ? m_file->video() : m_file->audio();
    auto& packets = video ? m_videoPackets : m_audioPackets;
    auto& bytes = video ? m_videoBytes : m_audioBytes;
    // The file is read only when nothing waits for this stream; packets queued while the other
    // stream was being served go first.
    if (packets.empty() && !readInto(want)) {
        // The null packet is sent once per stream. That first call returns true so that receive
        // collects the frames still held in the decoder; a later call returns false.
        bool& flushed = video ? m_videoFlushed : m_audioFlushed;
        if (flushed)
            return false;
        flushed = true;
        avcodec_send_packet(codec, nullptr); // the end: the decoder gives what it holds
        return true;
    }
    AVPacket* packet = packets.front();
    packets.pop_front();
    bytes -= static_cast<std::size_t>(packet->size);
    avcodec_send_packet(codec, packet); // a broken packet is skipped
    av_packet_free(&packet);
    return true;
}

// Asks the decoder for a frame first and feeds it only when it has none to give, so a packet that
// yields several frames is used up before the next goes in.
bool MediaDecoder::receive(Want want) {
    AVCodecContext* codec = want == Want::Video ? m_file->video() : m_file->audio();
    int errors = 0;
    for (;;) {
        av_frame_unref(m_frame);
        const int result = avcodec_receive_frame(codec, m_frame);
        if (result == 0)
            return true;
        // EAGAIN only means more input is needed and is not counted. Other errors are tolerated up
        // to 64 in one call; the 65th ends the stream.
        if (result == AVERROR_EOF || (result != AVERROR(EAGAIN) && ++errors > kMaxErrorsInARow) ||
            !feed(want))
            return false;
    }
}

bool MediaDecoder::resampleFor(int rate, int channels) {
    // The resampler is kept while the format holds, since it carries samples over from one block
    // to the next and a new one would lose them.
    if (m_resampler != nullptr && m_resamplerFormat == m_frame->format && m_resamplerRate == rate &&
        m_resamplerChannels == channels)
        return true;
    swr_free(&m_resampler);
    AVChannelLayout out{};
    av_channel_layout_default(&out, 2);
    if (swr_alloc_set_opts2(&m_resampler, &out, AV_SAMPLE_FMT_S16, m_soundRate, &m_frame->ch_layout,
                            static_cast<AVSampleFormat>(m_frame->format), rate, 0, nullptr) < 0 ||
        swr_init(m_resampler) < 0) {
        swr_free(&m_resampler);
        return false;
    }
    m_resamplerFormat = m_frame->format;
    m_resamplerRate = rate;
    m_resamplerChannels = channels;
    return true;
}

// Pictures of unusable size are skipped. The result is m_frame itself, which the next receive, for
// sound as well, clears.
const AVFrame* MediaDecoder::nextPicture(double* time) {
    if (picturesEnded() || m_frame == nullptr)
        return nullptr;
    while (receive(Want::Video)) {
        if (m_frame->width <= 0 || m_frame->height <= 0 || m_frame->width > kMaxPictureSide ||
            m_frame->height > kMaxPictureSide)
            continue;
        *time = m_file->videoTime(m_frame, m_videoNext);
        // Kept for a following picture without a time: after one at 2.0 s at 25 pictures a second,
        // that is 2.04.
        m_videoNext = *time + frameSeconds(m_file->video());
        return m_frame;
    }
    m_videoEnded = true;
    return nullptr;
}

// Takes effect from the next block nextSound decodes; a share that is not finite would spoil the
// rounding there, so it counts as none.
void MediaDecoder::setSoundStretch(double share) {
    m_stretch = std::isfinite(share) ? share : 0.0;
}

bool MediaDecoder::nextSound(std::vector<std::int16_t>& stereo, double* time, double* seconds) {
    if (soundEnded() || m_frame == nullptr)
        return false;
    while (receive(Want::Audio)) {
        const int rate = m_frame->sample_rate;
        const int channels = m_frame->ch_layout.nb_channels;
        const int frames = m_frame->nb_samples;
        if (rate <= 0 || rate > kMaxSoundRate || channels <= 0 || channels > kMaxSoundChannels ||
            frames <= 0 || frames > kMaxSoundFrames || !resampleFor(rate, channels))
            continue;
        // The frames this sound gains or loses, spread over the frames it makes.
        const auto made = static_cast<int>(static_cast<std::int64_t>(frames) * m_soundRate / rate);
        // 1024 frames at 44100 Hz make 1114 at 48000; a stretch of 0.01 then adds 11 frames,
        // spread over those 1114.
        const auto delta = static_cast<int>(std::lround(made * m_stretch));
        // Once the stretch returns to 0, one more call with zeros switches the compensation off;
        // after that the resampler is left alone.
        if (delta != 0 || m_compensating) {
            m_compensating = delta != 0;
            if (swr_set_compensation(m_resampler, delta, delta != 0 ? std::max(made, 1) : 0) < 0)
                m_compensating = false;
        }
        // Room for what the resampler may give, including samples it held back, plus the stretch
        // and a small margin. An error from swr_get_out_samples is negative and normally fails the
        // next test.
        const int room = swr_get_out_samples(m_resampler, frames) + std::abs(delta) + 16;
        if (room <= 16 || room > kMaxSoundFrames * 8)
            continue;
        const std::size_t at = stereo.size();
        stereo.resize(at + static_cast<std::size_t>(room) * 2);
        auto* out = reinterpret_cast<std::uint8_t*>(stereo.data() + at);
        const int got =
            swr_convert(m_resampler, &out, room,
                        const_cast<const std::uint8_t**>(m_frame->extended_data), frames);
        // Cuts the buffer back to the frames really made; a failed conversion adds none, yet the
        // block's time still counts.
        stereo.resize(at + static_cast<std::size_t>(got > 0 ? got : 0) * 2);
        *time = m_file->audioTime(m_frame, m_audioNext);
        *seconds = static_cast<double>(frames) / rate;
        m_audioNext = *time + *seconds;
        return true;
    }
    m_audioEnded = true;
    return false;
}

// Queued packets belong to the old position and go first. Clearing the end flags lets decoding
// resume even after the file had run out.
void MediaDecoder::seek(double seconds) {
    freeAll(m_videoPackets, m_videoBytes);
    freeAll(m_audioPackets, m_audioBytes);
    m_file->seek(seconds);
    if (m_resampler != nullptr)
        swr_init(m_resampler); // drops what it held back, and any stretch
    m_compensating = false;
    m_fileEnded = m_videoFlushed = m_audioFlushed = false;
    m_videoEnded = m_audioEnded = false;
    m_videoNext = m_audioNext = seconds;
}

} // namespace norvel::media
