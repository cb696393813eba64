// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/reading_controller.h"

#include "logic/book/book.h"
#include "logic/reading/take_mark.h"
#include "logic/sound/sound_wave_chunks.h"
#include "platform/sound.h"
#include "speech/take_distance.h"
#include "viewer/my_static.h"
#include "viewer/sound_events.h"
#include "widgets/message_box.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

using norvel::reading::Step;

namespace {

// The tick only redraws the recording sign; m_stepTimer is what ends a recording.
constexpr int kRecordingTickMs = 50;

// Cuts `samples` down to the stretch voicedPart finds, at the same rate. The result is empty when
// that stretch has no samples, which markTake relies on.
norvel::bookaudio::Pcm voiced(std::span<const float> samples, int rate) {
    const auto part = norvel::reading::voicedPart(samples, rate);
    norvel::bookaudio::Pcm pcm;
    pcm.rate = rate;
    pcm.samples.assign(samples.begin() + static_cast<std::ptrdiff_t>(part.first),
                       samples.begin() + static_cast<std::ptrdiff_t>(part.first + part.count));
    return pcm;
}

} // namespace

CReadingController::CReadingController(CMyStatic* canvas, QObject* parent)
    : QObject(parent), m_canvas(canvas), m_openMicrophone(&norvel::Microphone::open) {
    // One single-shot timer serves each timed step, so starting it again replaces the wait before
    // it.
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_stepTimer, &QTimer::timeout, this, &CReadingController::finishStep);
    m_recordingTick.setInterval(kRecordingTickMs);
    connect(&m_recordingTick, &QTimer::timeout, this, &CReadingController::onRecordingTick);
    connect(CSoundEvents::instance(), &CSoundEvents::soundEnded, this,
            &CReadingController::onSoundEnded);
}

CReadingController::~CReadingController() = default;

// Whatever was running ends first, even when `sentence` is then turned down. An index of -1 (no
// current sentence) or one past the spread's hotspots starts nothing.
void CReadingController::start(norvel::reading::Mode mode, int sentence) {
    stop();
    const int count = static_cast<int>(m_canvas->hotspotRects().size());
    if (sentence < 0 || sentence >= count)
        return;
    if (mode == norvel::reading::Mode::AfterMe) {
        // The microphone is tried before anything plays: without one the
        // pupil gets the box and nothing else happens.
        if (!m_openMicrophone || !m_openMicrophone()) {
            norvel::showMessage(m_canvas, QStringLiteral("没有找到麦克风"));
            return;
        }
    }
    carryOut(m_sequence.start(mode, sentence, count));
}

void CReadingController::stop() {
    // Read before the sequence is stopped: only a running reading may cut the sound, so a sentence
    // playing outside a reading goes on.
    const bool wasActive = m_sequence.active();
    m_sequence.stop();
    m_stepTimer.stop();
    m_recordingTick.stop();
    m_microphone.reset();
    m_take.clear();
    m_ticket = 0;
    m_canvas->showRecording(-1, 0);
    m_canvas->showMark(-1, 0);
    if (wasActive)
        norvel::stopSound();
}

void CReadingController::carryOut(Step step) {
    perform(step);
    emit stepStarted(step.kind, step.sentence);
}

// Each kind but Idle leaves one thing to wait for: m_stepTimer, which leads to finishStep, or the
// sound in m_ticket, which leads to onSoundEnded. Clearing m_ticket first keeps the end of an
// earlier sound from moving the new step on.
void CReadingController::perform(Step step) {
    m_ticket = 0;
    switch (step.kind) {
    case Step::Idle:
        return;
    case Step::PlaySentence: {
        const auto ticket = m_canvas->playSentence(step.sentence);
        if (!ticket) {
            // The package is missing: its message has been shown.
            stop();
            return;
        }
        m_sequence.setSentenceLength(ticket->milliseconds);
        // With no sound to wait for, the zero timer moves on from the event loop, after perform
        // has returned, instead of nesting the next step inside this one.
        m_ticket = ticket->id;
        // A sentence without a sound is over at once.
        if (m_ticket == 0)
            m_stepTimer.start(0);
        return;
    }
    case Step::Pause:
        m_stepTimer.start(step.milliseconds);
        return;
    case Step::Record:
        m_microphone = m_openMicrophone ? m_openMicrophone() : nullptr;
        if (!m_microphone) {
            // Stopped before the box appears, so no timer of the reading runs on beneath it.
            stop();
            norvel::showMessage(m_canvas, QStringLiteral("没有找到麦克风"));
            return;
        }
        // At least 1, because onRecordingTick divides by it.
        m_nRecordingMs = std::max(1, step.milliseconds);
        m_recordingClock.start();
        m_canvas->showRecording(step.sentence, 1.0);
        m_recordingTick.start();
        m_stepTimer.start(step.milliseconds);
        return;
    case Step::PlayTake: {
        m_canvas->showRecording(-1, 0);
        // Judged before playback; the stars wait in m_nShownStars for the ShowMark step.
        m_nShownStars = markTake(step.sentence);
        m_nLastStars = m_nShownStars;
        std::vector<std::int16_t> pcm(m_take.size());
        // Clamping comes before scaling, so a loud sample cannot overflow 16 bits: 0.5 becomes
        // 16384, 1.5 becomes 32767 and -1.0 becomes -32767.
        std::transform(m_take.begin(), m_take.end(), pcm.begin(), [](float v) {
            return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
        });
        const auto wave = norvel::pcmWave(pcm, 1, norvel::Microphone::kRate);
        m_ticket = norvel::playWave(wave).id;
        if (m_ticket == 0)
            m_stepTimer.start(0);
        return;
    }
    case Step::ShowMark:
        m_canvas->showMark(step.sentence, m_nShownStars);
        m_stepTimer.start(step.milliseconds);
        return;
    }
}

int CReadingController::markTake(int sentence) const {
    // Silence gets no star; anything the pupil said at least one.
    const auto take = voiced(m_take, norvel::Microphone::kRate);
    if (take.samples.empty())
        return 0;
    // The reference comes from the package playSentence last used, so the sentence must have been
    // played before its take is marked.
    const auto reference =
        norvel::soundSamples(m_canvas->lastAudioModule(), norvel::book::sentenceSoundId(sentence));
    if (!reference)
        return 1;
    // Both sides are trimmed, so silence around the words does not enter the comparison. A
    // reference with no voiced part is compared whole.
    auto spoken = voiced(reference->samples, reference->rate);
    if (spoken.samples.empty())
        spoken = norvel::bookaudio::Pcm{reference->rate, reference->samples};
    const auto distance = norvel::bookaudio::takeDistance(spoken, take);
    return distance ? norvel::reading::starsForDistance(*distance) : 1;
}

void CReadingController::advance() {
    carryOut(m_sequence.next());
}

// `step` refers to the sequence's current step, so all use of it comes before advance().
void CReadingController::finishStep() {
    const Step& step = m_sequence.step();
    if (step.kind == Step::Record) {
        m_recordingTick.stop();
        // The samples are fetched before the microphone is let go. The cut below only shortens: at
        // a rate of 16000, 2500 ms would keep at most 40000 samples, and a shorter take stays as
        // it is.
        m_take = m_microphone ? m_microphone->samples() : std::vector<float>{};
        m_microphone.reset();
        // The take is as long as the recording was meant to be.
        m_take.resize(std::min(m_take.size(), static_cast<std::size_t>(norvel::Microphone::kRate) *
                                                  static_cast<std::size_t>(m_nRecordingMs) / 1000));
    }
    if (step.kind == Step::ShowMark)
        m_canvas->showMark(-1, 0);
    if (m_sequence.active())
        advance();
}

// Ends of other sounds arrive here too, and only the awaited ticket counts. Zero is refused by
// itself because m_ticket is also 0 while no sound is awaited.
void CReadingController::onSoundEnded(quint64 ticket) {
    if (ticket == 0 || ticket != m_ticket)
        return;
    m_ticket = 0;
    advance();
}

void CReadingController::onRecordingTick() {
    // 500 ms into a 2000 ms recording gives 0.75. A late tick can pass the end and go negative,
    // hence the floor of 0 below.
    const double left = 1.0 - static_cast<double>(m_recordingClock.elapsed()) / m_nRecordingMs;
    m_canvas->showRecording(m_sequence.step().sentence, std::max(0.0, left));
}
