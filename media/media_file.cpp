// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/media_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/time.h>
}

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvel::media {

namespace {

// Turns a descriptor into a demuxer with up to two decoders, then hands out packets and frame
// times. open() and adopt() both end in load(), which hooks readPacket, seekTo and interrupted
// into libavformat with the MediaFile as their opaque pointer, so the object must keep its
// address. The read position lives in m_offset, shared by the two I/O callbacks. The stream
// indices chosen in load() decide which packets read() passes on and which time base a frame's
// stamp is read in.
constexpr int kReadBuffer = 64 * 1024;
constexpr std::int64_t kOpenBudgetUs = 5'000'000; // a file that takes longer to open is refused
constexpr double kLongestVideo = 24.0 * 3600.0;   // a longer claim is no real length
// The containers a unit animation comes in. Probing anything else (play
// lists, concatenation scripts, image sequences) could make the demuxer open
// further files or addresses that the package names.
constexpr const char* kContainers = "mov,mp4,m4a,3gp,3g2,mj2,avi,matroska,webm,flv,asf,mpeg,mpegts";

// Refuses every further file a demuxer asks for: a video package is one file.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// The caller owns the returned context. Null is no failure of the whole file: load() goes on with
// the other stream and gives up only when neither has a decoder.
AVCodecContext* openDecoder(AVFormatContext* format, int index) {
    AVStream* stream = format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr)
        return nullptr;
    // One thread, as the clips are small: no pool to wake for every frame.
    context->thread_count = 1;
    // The codec parameters carry no time base, so the decoder learns the unit of the packets'
    // stamps here.
    context->pkt_timebase = stream->time_base;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
        avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

// 180000 ticks of 1/90000 give 2.0. A zero denominator gives infinity or NaN, which becomes 0.
double seconds(std::int64_t ts, AVRational base) {
    const double value = static_cast<double>(ts) * av_q2d(base);
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

std::unique_ptr<MediaFile> MediaFile::open(const char* path) {
    if (path == nullptr)
        return nullptr;
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang before fstat could refuse
    // it. The type is checked on the descriptor, so the path cannot change in between; the flag is
    // then cleared again.
    UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd)
        return nullptr;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK) != 0)
        return nullptr;
    return adopt(std::move(fd));
}

// The descriptor is closed on failure too. Reading starts at byte 0 wherever the descriptor stood,
// and the size is taken once, here.
std::unique_ptr<MediaFile> MediaFile::adopt(UniqueFd fd) {
    std::unique_ptr<MediaFile> file(new MediaFile());
    file->m_fd = std::move(fd);
    struct stat st {};
    if (!file->m_fd || ::fstat(file->m_fd.get(), &st) != 0)
        return nullptr;
    file->m_size = st.st_size;
    return file->load() ? std::move(file) : nullptr;
}

// Also cleans up after a load() that stopped halfway, so each pointer may still be null.
MediaFile::~MediaFile() {
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    // Fetched first, as closing sets m_format to null. The buffer is later freed through the I/O
    // context because libavformat may have replaced the one load() allocated.
    AVIOContext* io = m_format != nullptr ? m_format->pb : nullptr;
    avformat_close_input(&m_format); // leaves a caller's own I/O context alone
    if (io != nullptr) {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
}

bool MediaFile::load() {
    m_format = avformat_alloc_context();
    if (m_format == nullptr)
        return false;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kReadBuffer));
    AVIOContext* io = buffer != nullptr ? avio_alloc_context(buffer, kReadBuffer, 0, this,
                                                             &readPacket, nullptr, &seekTo)
                                        : nullptr;
    if (io == nullptr) {
        av_free(buffer);
        return false;
    }
    m_format->pb = io;
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    m_format->io_open = &refuseNestedOpen;
    m_format->interrupt_callback = {&interrupted, this};
    // A heap copy, because the format context frees this string itself.
    m_format->format_whitelist = av_strdup(kContainers);
    m_openDeadline = av_gettime_relative() + kOpenBudgetUs;
    // On failure the context is freed (not our I/O context), so keep it here.
    if (avformat_open_input(&m_format, nullptr, nullptr, nullptr) < 0) {
        av_freep(&io->buffer);
        avio_context_free(&io);
        return false;
    }
    if (avformat_find_stream_info(m_format, nullptr) < 0)
        return false;
    // Zero switches interrupted() off; a deadline left set would report an interrupt during
    // playback once the budget had run out.
    m_openDeadline = 0;

    const int video = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // An attached picture is cover art: m_videoStream stays -1 and the file plays as sound only.
    if (video >= 0 && !(m_format->streams[video]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        m_video = openDecoder(m_format, video);
        if (m_video != nullptr &&
            (m_video->width <= 0 || m_video->height <= 0 || m_video->width > kMaxPictureSide ||
             m_video->height > kMaxPictureSide))
            avcodec_free_context(&m_video);
        m_videoStream = m_video != nullptr ? video : -1;
    }
    // Naming the video stream prefers sound from the same programme, where a container holds
    // several.
    const int audio = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    if (audio >= 0) {
        m_audio = openDecoder(m_format, audio);
        m_audioStream = m_audio != nullptr ? audio : -1;
    }
    if (m_video == nullptr && m_audio == nullptr)
        return false;
    for (unsigned i = 0; i < m_format->nb_streams; ++i)
        if (static_cast<int>(i) != m_videoStream && static_cast<int>(i) != m_audioStream)
            m_format->streams[i]->discard = AVDISCARD_ALL;

    if (m_format->start_time != AV_NOPTS_VALUE)
        m_start = seconds(m_format->start_time, av_make_q(1, AV_TIME_BASE));
    double length =
        m_format->duration > 0 ? seconds(m_format->duration, av_make_q(1, AV_TIME_BASE)) : 0.0;
    // The container's own length wins; otherwise the picture stream's is tried before the sound's.
    // A claim of 30 hours ends as 0, unknown.
    for (int index : {m_videoStream, m_audioStream}) {
        const AVStream* stream = index >= 0 ? m_format->streams[index] : nullptr;
        if (length <= 0.0 && stream != nullptr && stream->duration > 0)
            length = seconds(stream->duration, stream->time_base);
    }
    m_duration = length > 0.0 && length < kLongestVideo ? length : 0.0;
    if (!std::isfinite(m_start) || std::abs(m_start) > kLongestVideo)
        m_start = 0.0;
    return true;
}

MediaFile::Read MediaFile::read(AVPacket* packet) {
    for (;;) {
        if (av_read_frame(m_format, packet) < 0)
            return Read::End;
        if (packet->stream_index == m_videoStream)
            return Read::Video;
        if (packet->stream_index == m_audioStream)
            return Read::Audio;
        // The packet's data must be released before the next read overwrites it.
        av_packet_unref(packet);
    }
}

void MediaFile::seek(double to) {
    // With m_start at 1.4, seeking to 10 asks for 11,400,000, as stream -1 counts in AV_TIME_BASE
    // units.
    const double at = (to + m_start) * AV_TIME_BASE;
    const std::int64_t ts = std::isfinite(at) ? static_cast<std::int64_t>(at) : 0;
    if (av_seek_frame(m_format, -1, ts, AVSEEK_FLAG_BACKWARD) < 0)
        avformat_seek_file(m_format, -1, INT64_MIN, ts, ts, 0);
    // The decoders still hold frames from before the jump, which would otherwise come out after
    // it.
    if (m_video != nullptr)
        avcodec_flush_buffers(m_video);
    if (m_audio != nullptr)
        avcodec_flush_buffers(m_audio);
}

double MediaFile::videoTime(const AVFrame* frame, double fallback) const {
    if (m_videoStream < 0 || frame->best_effort_timestamp == AV_NOPTS_VALUE)
        return fallback;
    return seconds(frame->best_effort_timestamp, m_format->streams[m_videoStream]->time_base) -
           m_start;
}

// Subtracts the same m_start as videoTime, so an offset between sound and picture survives. The
// result can be negative.
double MediaFile::audioTime(const AVFrame* frame, double fallback) const {
    if (m_audioStream < 0 || frame->best_effort_timestamp == AV_NOPTS_VALUE)
        return fallback;
    return seconds(frame->best_effort_timestamp, m_format->streams[m_audioStream]->time_base) -
           m_start;
}

int MediaFile::readPacket(void* self, std::uint8_t* buffer, int size) {
    auto* file = static_cast<MediaFile*>(self);
    for (;;) {
        const ssize_t got = ::pread(file->m_fd.get(), buffer, static_cast<std::size_t>(size),
                                    static_cast<off_t>(file->m_offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return AVERROR(errno);
        // libavformat wants the end told as an error code, not as zero bytes.
        if (got == 0)
            return AVERROR_EOF;
        file->m_offset += got;
        return static_cast<int>(got);
    }
}

std::int64_t MediaFile::seekTo(void* self, std::int64_t offset, int whence) {
    auto* file = static_cast<MediaFile*>(self);
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return file->m_size;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = file->m_offset;
        break;
    case SEEK_END:
        base = file->m_size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // The first test keeps the sum from overflowing; base is never negative, so a negative offset
    // cannot underflow. Positions past the end are accepted, and the next read there reports the
    // end.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
        return AVERROR(EINVAL);
    file->m_offset = base + offset;
    return file->m_offset;
}

int MediaFile::interrupted(void* self) {
    const auto* file = static_cast<const MediaFile*>(self);
    return file->m_openDeadline != 0 && av_gettime_relative() > file->m_openDeadline ? 1 : 0;
}

} // namespace norvel::media
