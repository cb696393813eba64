// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Playback of one video file: a decoding thread keeps a few pictures and a
// fraction of a second of sound ahead of the playing point; the display
// thread asks which picture is due. The playing point runs on the steady
// clock; the sound is queued to match it (trimmed when it falls behind,
// padded with silence across a gap), so picture and sound stay together.
// Every call but `wake` comes from one thread (the display's).

#include "media/picture.h"
#include "logic/play/play_clock.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace norvel::media {

class AudioOut;
class MediaDecoder;

class MediaEngine {
public:
    // `wake` runs on the decoding thread when a picture waits and the
    // display had none; it must only pass the news on.
    explicit MediaEngine(std::function<void()> wake);
    ~MediaEngine();
    MediaEngine(const MediaEngine&) = delete;
    MediaEngine& operator=(const MediaEngine&) = delete;

    // Opens `path` held at its start, its first picture on its way; false
    // when it is no playable video. Closes what was open first.
    bool open(const char* path);
    // Returns once the thread has ended and the file is closed.
    void close();
    bool isOpen() const { return m_decoder != nullptr; }

    double duration() const { return m_duration; }
    double position() const;
    void run();
    void hold();
    void seek(double seconds); // clamped to the video's length
    // The size of the area the pictures are shown in (0 x 0: none), so that
    // they can be made at the size they are shown.
    void setArea(int width, int height);

    // The time of the sound the device plays now (what is queued, counted
    // back from the end of the queue); negative when the video plays no sound.
    double soundPoint() const;

    // The picture to show now, or null when none has become due since the
    // last call; `wait` gets the seconds until the next one is due, or a
    // negative number when none is waiting (or the clock is held).
    PicturePtr takeDue(double* wait);

private:
    struct Waiting {
        PicturePtr picture;
        bool now = false; // the first after an open or a seek: shown even while held
    };
    void decodeLoop();
    bool wantPicture() const; // with m_mutex held
    bool wantSound() const;   // with m_mutex held
    void decodePicture(std::unique_lock<std::mutex>& lock);
    void decodeSound(std::unique_lock<std::mutex>& lock);
    static double now();

    std::function<void()> m_wake;
    std::unique_ptr<MediaDecoder> m_decoder;
    std::unique_ptr<AudioOut> m_audio;
    std::unique_ptr<PictureMaker> m_maker; // the decoding thread's, one per file
    double m_duration = 0.0;
    std::thread m_thread;

    mutable std::mutex m_mutex; // guards what follows
    std::condition_variable m_changed;
    video::PlayClock m_clock;
    std::deque<Waiting> m_waiting;
    bool m_quit = false;
    bool m_seekAsked = false;
    double m_seekTo = 0.0;
    unsigned m_generation = 0; // counts seeks: work begun before one is dropped
    double m_dropBefore = 0.0; // pictures and sound before this are not shown
    bool m_nextIsFirst = true;
    bool m_filling = true; // pictures are decoded in runs, from few waiting to many
    int m_areaWidth = 0;
    int m_areaHeight = 0;
    std::vector<double> m_times; // takeDue's, kept to spare an allocation per picture
    std::vector<std::int16_t> m_sound;
    double m_soundEnd = -1.0; // the time at the end of the queued sound
};

} // namespace norvel::media
