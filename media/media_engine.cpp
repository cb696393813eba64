// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/media_engine.h"

#include "media/audio_out.h"
#include "media/media_decoder.h"
#include "media/media_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <chrono>
#include <pthread.h>
#include <system_error>

namespace norvel::media {

namespace {

// Pictures are decoded in runs: once no more than kRefillAt wait, the thread
// decodes until kPicturesAhead do. One wake-up per run instead of one per
// picture, and the decoder works with its tables still in the cache.
constexpr std::size_t kPicturesAhead = 12;
constexpr std::size_t kRefillAt = 3;
// And no more of them than this takes (pictures made for a large screen are large).
constexpr std::size_t kWaitingBytes = std::size_t{48} << 20;
// The sound likewise: topped up to kSoundAhead once less than kSoundLow is held.
constexpr double kSoundAhead = 0.5;
constexpr double kSoundLow = 0.25;
// A block of the file's sound this far after the end of the one before is a
// gap in the file (silence goes in), this far before it overlaps (the part
// before is dropped); the unit videos' sound is continuous to the sample.
constexpr double kSoundSlack = 0.04;
constexpr double kLongestGap = 1.0; // silence put in for a gap in the sound, at most
// A drift between the sound and the clock is taken up over about this long,
// by the stretch it takes (at most kMaxStretch).
constexpr double kSettleSeconds = 1.0;
// Sound heard this far behind the clock is dropped to meet it, to within
// kCaughtUp: the device ran dry (a machine too busy to decode in time); no
// drift gets there, the stretch keeps it within a few milliseconds.
constexpr double kFarBehind = 0.08;
constexpr double kCaughtUp = 0.005;
// A picture found this far behind the playing point is dropped unconverted.
constexpr double kLate = 0.1;
// After a seek, a picture starting this little before the point is the one
// showing at it (a picture lasts 1/25 s in the unit videos).
constexpr double kSeekTolerance = 0.035;

} // namespace

MediaEngine::MediaEngine(std::function<void()> wake, MediaOutputs outputs)
    : m_wake(std::move(wake)), m_outputs(std::move(outputs)),
      m_clockSource(m_outputs.clock ? m_outputs.clock : std::make_shared<SteadyClock>()) {
    if (!m_outputs.makeSound)
        m_outputs.makeSound = [] { return std::make_unique<AudioOut>(); };
}

MediaEngine::~MediaEngine() {
    close();
}

bool MediaEngine::open(const char* path) {
    close();
    std::unique_ptr<MediaFile> file = MediaFile::open(path);
    if (!file)
        return false;
    std::unique_ptr<SoundSink> audio;
    int rate = 0;
    if (file->audio() != nullptr)
        audio = m_outputs.makeSound();
    if (audio && audio->open(file->audio()->sample_rate) && audio->rate() > 0)
        rate = audio->rate();
    else
        audio.reset();
    m_duration = file->duration();
    m_maker = std::make_unique<PictureMaker>();
    m_decoder = std::make_unique<MediaDecoder>(std::move(file), rate);
    m_audio = std::move(audio);
    {
        std::lock_guard lock(m_mutex);
        m_clock = video::PlayClock();
        m_clock.setLength(m_duration);
        m_waiting.clear();
        m_quit = m_seekAsked = false;
        m_dropBefore = 0.0;
        m_soundEnd = m_audio ? 0.0 : -1.0;
        m_nextIsFirst = m_filling = true;
        m_soundFilling = m_catchingUp = false;
    }
    if (!m_outputs.ownThread)
        return true;
    try {
        m_thread = std::thread([this] { decodeLoop(); });
    } catch (const std::system_error&) { // no thread to be had: nothing plays
        m_audio.reset();
        m_decoder.reset();
        m_maker.reset();
        m_duration = 0.0;
        return false;
    }
    ::pthread_setname_np(m_thread.native_handle(), "norvel-decode");
    return true;
}

void MediaEngine::close() {
    if (!m_decoder)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    {
        std::lock_guard lock(m_mutex);
        m_waiting.clear();
        m_clock = video::PlayClock();
    }
    m_audio.reset();
    m_decoder.reset(); // closes the file
    m_maker.reset();   // and the pool of pictures with it, once none is shown
    m_duration = 0.0;
}

double MediaEngine::position() const {
    std::lock_guard lock(m_mutex);
    return m_clock.position(now());
}

void MediaEngine::run() {
    if (!isOpen())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_clock.run(now());
        if (m_audio)
            m_audio->setRunning(true);
    }
    m_changed.notify_all();
}

void MediaEngine::hold() {
    if (!isOpen())
        return;
    std::lock_guard lock(m_mutex);
    m_clock.hold(now());
    if (m_audio)
        m_audio->setRunning(false);
}

void MediaEngine::seek(double seconds) {
    if (!isOpen())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_clock.jumpTo(seconds, now());
        const double to = m_clock.position(now()); // clamped
        m_seekAsked = true;
        m_seekTo = to;
        m_dropBefore = to;
        ++m_generation;
        m_waiting.clear();
        m_nextIsFirst = m_filling = true;
        m_catchingUp = false;
        if (m_audio) {
            m_audio->clear();
            m_soundEnd = to;
        }
    }
    m_changed.notify_all();
}

double MediaEngine::soundPoint() const {
    std::lock_guard lock(m_mutex);
    if (!m_audio || m_soundEnd < 0.0)
        return -1.0;
    return std::max(m_soundEnd - m_audio->heldSeconds(), 0.0);
}

bool MediaEngine::hasPictures() const {
    return m_decoder && m_decoder->hasPictures();
}

void MediaEngine::catchUp() {
    if (!m_decoder || m_outputs.ownThread)
        return;
    std::unique_lock lock(m_mutex);
    double wait = 0.0;
    while (!m_quit && decodeStep(lock, &wait) == Step::Worked) {
    }
}

void MediaEngine::setArea(int width, int height, bool displayScales) {
    std::lock_guard lock(m_mutex);
    m_areaWidth = width > 0 && height > 0 ? width : 0;
    m_areaHeight = width > 0 && height > 0 ? height : 0;
    m_displayScales = displayScales;
}

PicturePtr MediaEngine::takeDue(double* wait) {
    *wait = -1.0;
    PicturePtr shown;
    std::unique_lock lock(m_mutex);
    const std::size_t before = m_waiting.size();
    if (!m_waiting.empty() && m_waiting.front().now) {
        shown = m_waiting.front().picture;
        m_waiting.pop_front();
    }
    const double position = m_clock.position(now());
    m_times.clear();
    for (const Waiting& waiting : m_waiting)
        m_times.push_back(waiting.picture->time);
    const video::FramePick pick = video::pickFrame(m_times, position);
    if (pick.show >= 0) {
        shown = m_waiting[static_cast<std::size_t>(pick.show)].picture;
        m_waiting.erase(m_waiting.begin(), m_waiting.begin() + pick.show + 1);
    }
    if (pick.next >= 0.0 && m_clock.running())
        *wait = pick.next - position;
    const bool refill = m_waiting.size() < before && m_waiting.size() <= kRefillAt;
    if (refill)
        m_filling = true;
    lock.unlock();
    if (refill)
        m_changed.notify_all();
    return shown;
}

bool MediaEngine::waitingFull() const {
    std::size_t bytes = 0;
    for (const Waiting& waiting : m_waiting)
        bytes += waiting.picture->bytes();
    return m_waiting.size() >= kPicturesAhead ||
           (m_waiting.size() > kRefillAt + 1 && bytes >= kWaitingBytes);
}

bool MediaEngine::wantPicture() const {
    return m_filling && !m_decoder->picturesEnded() && !waitingFull();
}

void MediaEngine::decodeLoop() {
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        double wait = 0.0;
        switch (decodeStep(lock, &wait)) {
        case Step::Worked:
            break;
        case Step::WaitTimed:
            m_changed.wait_for(lock, std::chrono::duration<double>(wait));
            break;
        case Step::Wait:
            m_changed.wait(lock);
            break;
        }
    }
}

MediaEngine::Step MediaEngine::decodeStep(std::unique_lock<std::mutex>& lock, double* waitSeconds) {
    if (m_seekAsked) {
        m_seekAsked = false;
        const double to = m_seekTo;
        lock.unlock();
        m_decoder->seek(to);
        lock.lock();
        return Step::Worked;
    }
    if (m_filling && (waitingFull() || m_decoder->picturesEnded()))
        m_filling = false;
    const double held = m_audio ? m_audio->heldSeconds() : 0.0;
    const bool sound = m_audio && !m_decoder->soundEnded();
    if (sound && held < kSoundLow)
        m_soundFilling = true;
    if (m_soundFilling && (!sound || held >= kSoundAhead))
        m_soundFilling = false;
    if (m_soundFilling) {
        // Topped up in one go, before any further picture.
        decodeSound(lock);
        return Step::Worked;
    }
    if (wantPicture()) {
        decodePicture(lock);
        return Step::Worked;
    }
    if (m_clock.running() && sound) {
        // The sound drains without telling: look again when it runs low.
        *waitSeconds = std::max(held - kSoundLow, 0.005);
        return Step::WaitTimed;
    }
    return Step::Wait;
}

void MediaEngine::decodePicture(std::unique_lock<std::mutex>& lock) {
    const unsigned generation = m_generation;
    const double dropBefore = m_dropBefore - kSeekTolerance;
    const double late = m_clock.running() ? m_clock.position(now()) - kLate : -1.0;
    const bool first = m_nextIsFirst;
    const int areaWidth = m_areaWidth;
    const int areaHeight = m_areaHeight;
    const bool displayScales = m_displayScales;
    lock.unlock();
    double time = 0.0;
    PicturePtr picture;
    if (const AVFrame* frame = m_decoder->nextPicture(&time)) {
        if (time >= dropBefore && (first || time >= late))
            picture = m_maker->make(frame, time, areaWidth, areaHeight, displayScales);
    }
    lock.lock();
    if (!picture || generation != m_generation || m_quit)
        return;
    const bool wasEmpty = m_waiting.empty();
    m_waiting.push_back({std::move(picture), m_nextIsFirst});
    m_nextIsFirst = false;
    if (wasEmpty && m_wake) {
        lock.unlock();
        m_wake();
        lock.lock();
    }
}

void MediaEngine::decodeSound(std::unique_lock<std::mutex>& lock) {
    const unsigned generation = m_generation;
    // Where the sound heard now stands beside the clock (above 0: ahead of
    // it). The next sound is made that much longer, spread over a second or
    // so, or shorter where it is behind: no gap and no jump while it plays.
    double ahead = 0.0;
    if (m_clock.running())
        ahead = (m_soundEnd - m_audio->heldSeconds()) - m_clock.position(now());
    m_decoder->setSoundStretch(std::clamp(ahead / kSettleSeconds, -kMaxStretch, kMaxStretch));
    lock.unlock();
    m_sound.clear();
    double time = 0.0;
    double seconds = 0.0;
    const bool got = m_decoder->nextSound(m_sound, &time, &seconds);
    lock.lock();
    if (!got || generation != m_generation || m_quit)
        return;
    const int rate = m_audio->rate();
    const std::size_t frames = m_sound.size() / 2;
    // Where this sound belongs: right after the sound queued before it, from
    // the seek point on. Sound before that point is dropped to the frame; a
    // gap in the file's sound is kept as silence, at most kLongestGap a
    // block; times that run back by more than that (a file whose clock
    // starts again) go on where the queue ends.
    const double start = std::max(m_soundEnd, m_dropBefore);
    double drop = 0.0;
    double silent = 0.0;
    bool restarted = false;
    if (time < m_dropBefore) {
        drop = m_dropBefore - time;
    } else if (time > start + kSoundSlack) {
        silent = std::min(time - start, kLongestGap);
        const std::vector<std::int16_t> silence(static_cast<std::size_t>(silent * rate) * 2, 0);
        m_audio->queue(silence.data(), silence.size() / 2);
    } else if (time < start - kLongestGap) {
        restarted = true;
    } else if (time < start - kSoundSlack) {
        drop = start - time;
    }
    // Heard far behind the pictures (the device ran dry): dropped to meet
    // them, over as many blocks as it takes.
    if (ahead < -kFarBehind)
        m_catchingUp = true;
    if (m_catchingUp && ahead >= -kCaughtUp)
        m_catchingUp = false;
    if (m_catchingUp)
        drop += -ahead;
    const std::size_t from = std::min(frames, static_cast<std::size_t>(drop * rate));
    m_audio->queue(m_sound.data() + from * 2, frames - from);
    if (restarted || silent > 0.0)
        m_soundEnd = start + silent + seconds;
    else
        m_soundEnd = std::max(time + seconds, start);
}

} // namespace norvel::media
