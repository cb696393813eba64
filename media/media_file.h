// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A video file opened for playback through libavformat, read through a
// descriptor of our own (so the player knows exactly when the file is no
// longer held), with the decoders of its best picture and sound streams.
// Everything a file says is outside input: sizes and times are checked
// before they are used. Not thread-safe: one thread at a time uses it.

#include "posix/unique_fd.h"

#include <cstdint>
#include <memory>

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;

namespace norvel::media {

// Pictures wider or taller than this are not shown (a broken or hostile
// file can claim any size).
inline constexpr int kMaxPictureSide = 4096;

class MediaFile {
public:
    // Opens a regular file at `path` (nothing else: a FIFO or a device would
    // block the caller); null when it is no playable video.
    static std::unique_ptr<MediaFile> open(const char* path);
    // The same over a descriptor the file then owns (a memory file, say).
    static std::unique_ptr<MediaFile> adopt(UniqueFd fd);
    ~MediaFile();
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    double duration() const { return m_duration; } // seconds, 0 when unknown
    AVCodecContext* video() const { return m_video; }
    AVCodecContext* audio() const { return m_audio; }

    enum class Read { Video, Audio, Skipped, End };
    // The next packet of either stream; Skipped for the others. A read error
    // ends the file as its end does.
    Read read(AVPacket* packet);
    // Moves the reading to the last key picture at or before `seconds`.
    void seek(double seconds);
    // A decoded frame's time in seconds from the file's start; a frame
    // without one gets `fallback`.
    double videoTime(const AVFrame* frame, double fallback) const;
    double audioTime(const AVFrame* frame, double fallback) const;

private:
    MediaFile() = default;
    bool load();

    UniqueFd m_fd;             // closed last, after libavformat has let go
    std::int64_t m_offset = 0; // where the next read starts
    std::int64_t m_size = 0;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    int m_videoStream = -1;
    int m_audioStream = -1;
    double m_start = 0.0; // the file's first time, which plays as 0
    double m_duration = 0.0;
    std::int64_t m_openDeadline = 0; // while opening, in av_gettime_relative's microseconds

    static int readPacket(void* self, std::uint8_t* buffer, int size);
    static std::int64_t seekTo(void* self, std::int64_t offset, int whence);
    static int interrupted(void* self);
};

} // namespace norvel::media
