// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Playback of one video file: a decoding thread keeps a few pictures and a
// fraction of a second of sound ahead of the playing point; the display
// thread asks which picture is due. The playing point runs on a clock (the
// steady clock in the program); the sound follows it without a break: a
// drift between the sound device and the clock is taken up by playing the
// sound a little faster or slower (at most kMaxStretch), silence goes in
// only where the file's own sound has a gap, and sound is dropped only
// before a seek's point or when the device ran dry far behind the pictures.
// Every call but `wake` comes from one thread (the display's).

#include "logic/play/play_clock.h"
#include "media/media_clock.h"
#include "media/picture.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace norvel::media {

class MediaDecoder;

// What an engine plays on. The defaults are the program's: the steady
// clock, an SDL device of its own for every file with sound, and a decoding
// thread. Without the thread the decoding runs only inside catchUp(), on
// the caller's thread, and every wait is the caller's: a test moves its own
// clock on and calls catchUp() to see exactly what is due and queued then.
struct MediaOutputs {
    std::shared_ptr<const MediaClock> clock;
    std::function<std::unique_ptr<SoundSink>()> makeSound;
    bool ownThread = true;
};

// The most the sound is played faster or slower than its own pace to stay
// with the clock: a pitch change nobody hears in speech.
inline constexpr double kMaxStretch = 0.01;

class MediaEngine {
public:
    // `wake` runs on the decoding thread when a picture waits and the
    // display had none; it must only pass the news on.
    explicit MediaEngine(std::function<void()> wake, MediaOutputs outputs = {});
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
    // they can be made at the size they are shown; where the display scales
    // them (`displayScales`) a picture shown much larger than its own size
    // is left at that size for the display to enlarge.
    void setArea(int width, int height, bool displayScales = false);

    // The time of the sound the device plays now (what it holds, counted
    // back from the end of what was queued); negative when the video plays
    // no sound.
    double soundPoint() const;
    bool hasPictures() const; // false for a file of sound alone

    // Without a thread of its own: does the decoding that is due now, until
    // there is nothing to do before time passes or a call comes.
    void catchUp();

    // The picture to show now, or null when none has become due since the
    // last call; `wait` gets the seconds until the next one is due, or a
    // negative number when none is waiting (or the clock is held).
    PicturePtr takeDue(double* wait);

private:
    struct Waiting {
        PicturePtr picture;
        bool now = false; // the first after an open or a seek: shown even while held
    };
    // What one turn of the decoding found to do.
    enum class Step { Worked, WaitTimed, Wait };
    void decodeLoop();
    Step decodeStep(std::unique_lock<std::mutex>& lock, double* waitSeconds);
    bool waitingFull() const; // with m_mutex held
    bool wantPicture() const; // with m_mutex held
    void decodePicture(std::unique_lock<std::mutex>& lock);
    void decodeSound(std::unique_lock<std::mutex>& lock);
    double now() const { return m_clockSource->now(); }

    std::function<void()> m_wake;
    MediaOutputs m_outputs;
    std::shared_ptr<const MediaClock> m_clockSource;
    std::unique_ptr<MediaDecoder> m_decoder;
    std::unique_ptr<SoundSink> m_audio;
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
    bool m_filling = true;       // pictures are decoded in runs, from few waiting to many
    bool m_soundFilling = false; // and the sound topped up in one go once it runs low
    bool m_catchingUp = false;   // sound is dropped until it meets the clock again
    int m_areaWidth = 0;
    int m_areaHeight = 0;
    bool m_displayScales = false;
    std::vector<double> m_times; // takeDue's, kept to spare an allocation per picture
    std::vector<std::int16_t> m_sound;
    double m_soundEnd = -1.0; // the file's time at the end of the queued sound
};

} // namespace norvel::media
