// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decoding of an open video file, on whichever thread calls it: the
// next picture as a decoded frame, the next sound as 16-bit stereo at the
// rate asked for. Packets of the stream not being asked for wait in a
// bounded queue, so pictures and sound can be taken at their own paces.

#include "media/media_file.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

struct AVPacket;
struct AVFrame;
struct SwrContext;

namespace norvel::media {

class MediaDecoder {
public:
    // Sound is decoded only when `soundRate` is above 0.
    MediaDecoder(std::unique_ptr<MediaFile> file, int soundRate);
    ~MediaDecoder();
    MediaDecoder(const MediaDecoder&) = delete;
    MediaDecoder& operator=(const MediaDecoder&) = delete;

    const MediaFile& file() const { return *m_file; }
    bool hasPictures() const { return m_file->video() != nullptr; }
    bool hasSound() const { return m_soundRate > 0 && m_file->audio() != nullptr; }
    bool picturesEnded() const { return m_videoEnded || !hasPictures(); }
    bool soundEnded() const { return m_audioEnded || !hasSound(); }

    // The next decoded picture and its time; null at the end of the pictures.
    // The frame stays valid until the next call.
    const AVFrame* nextPicture(double* time);
    // The next sound, appended to `stereo` (interleaved pairs), with its
    // time and how long it lasts in the file; false at the end of the sound.
    bool nextSound(std::vector<std::int16_t>& stereo, double* time, double* seconds);
    // The sound from now on made longer (above 0) or shorter by this share
    // of its length, spread evenly over its samples by the resampler.
    void setSoundStretch(double share);
    // Reading goes on from the last key picture at or before `seconds`.
    void seek(double seconds);

private:
    enum class Want { Video, Audio };
    // Puts the next packet of `want` into the decoder; false when there is none left.
    bool feed(Want want);
    bool readInto(Want want);
    // The next decoded frame of `want` into m_frame; false at its end.
    bool receive(Want want);
    // A resampler for m_frame's sound; false when it cannot be made.
    bool resampleFor(int rate, int channels);

    std::unique_ptr<MediaFile> m_file;
    int m_soundRate = 0;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwrContext* m_resampler = nullptr;
    int m_resamplerFormat = -1;
    int m_resamplerRate = 0;
    int m_resamplerChannels = 0;
    double m_stretch = 0.0;
    bool m_compensating = false; // the resampler was given a stretch
    std::deque<AVPacket*> m_videoPackets;
    std::deque<AVPacket*> m_audioPackets;
    std::size_t m_videoBytes = 0;
    std::size_t m_audioBytes = 0;
    bool m_fileEnded = false;
    bool m_videoFlushed = false;
    bool m_audioFlushed = false;
    bool m_videoEnded = false;
    bool m_audioEnded = false;
    double m_videoNext = 0.0; // where a picture without a time goes
    double m_audioNext = 0.0;
};

} // namespace norvel::media
