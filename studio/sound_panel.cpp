// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/sound_panel.h"

#include "studio/box_reader.h"
#include "studio/waveform_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace norvel::studio {

namespace {

// Shows a hotspot's sound and makes a new one, either from the microphone or by having the text
// spoken on a worker thread. Recording goes from record() through countStep() until the count-in
// is over, then to tick(), which moves samples from the device into m_take until stopRecording().
// A take can then be trimmed in the wave view and kept or discarded. A kept take and a spoken
// sentence both leave through soundMade(), without touching m_sound, which setHotspot() sets.
// showState() derives the buttons from the device, m_counting, m_speaking, the take and the text,
// so it has to run after these change.
constexpr int kTakeRate = 22050;
constexpr int kLongestTakeSeconds = 60;

} // namespace

SoundPanel::SoundPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_wave = new WaveformView;
    layout->addWidget(m_wave);
    m_level = new QProgressBar;
    m_level->setRange(0, 100);
    m_level->setTextVisible(false);
    m_level->setMaximumHeight(10);
    m_level->setAccessibleName(tr("Level"));
    layout->addWidget(m_level);
    m_status = new QLabel;
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto* buttons = new QGridLayout;
    m_play = new QPushButton(tr("&Play"));
    m_record = new QPushButton(tr("&Record"));
    m_keep = new QPushButton(tr("&Keep Take"));
    m_discard = new QPushButton(tr("D&iscard Take"));
    m_speak = new QPushButton(tr("S&peak It"));
    buttons->addWidget(m_play, 0, 0);
    buttons->addWidget(m_record, 0, 1);
    buttons->addWidget(m_speak, 0, 2);
    buttons->addWidget(m_keep, 1, 0);
    buttons->addWidget(m_discard, 1, 1);
    layout->addLayout(buttons);
    connect(m_play, &QPushButton::clicked, this, &SoundPanel::play);
    connect(m_record, &QPushButton::clicked, this, [this] {
        if (isRecording() || m_counting > 0)
            stopRecording();
        else
            record();
    });
    connect(m_keep, &QPushButton::clicked, this, &SoundPanel::keepTake);
    connect(m_discard, &QPushButton::clicked, this, &SoundPanel::discardTake);
    connect(m_speak, &QPushButton::clicked, this, &SoundPanel::speak);

    m_timer = new QTimer(this);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &SoundPanel::tick);
    m_countTimer = new QTimer(this);
    m_countTimer->setInterval(1000);
    connect(m_countTimer, &QTimer::timeout, this, &SoundPanel::countStep);
    showState();
}

SoundPanel::~SoundPanel() {
    if (m_worker) {
        // A QThread must not be destroyed while it runs, so closing the panel waits for the
        // reading to end.
        m_worker->wait();
        delete m_worker;
    }
}

void SoundPanel::countStep() {
    // With a count-in of 3, record() sets 4: the steps show 3, 2 and 1 a second apart, and the
    // fourth reaches 0 and opens the microphone.
    if (--m_counting > 0) {
        say(tr("Recording in %1…").arg(m_counting));
        return;
    }
    m_countTimer->stop();
    std::string error;
    if (!m_device.startCapture(kTakeRate, error)) {
        say(tr("The microphone cannot be used: %1").arg(QString::fromStdString(error)));
        showState();
        return;
    }
    // The rate goes in with the empty take, since tick() and stopRecording() append bare samples.
    m_take = {kTakeRate, {}};
    m_timer->start();
    say(tr("Recording… press Stop when the sentence is read."));
    showState();
}

bool SoundPanel::isRecording() const {
    return m_device.isCapturing();
}

void SoundPanel::setHotspot(bool enabled, SharedBytes sound, const QString& text) {
    // A recording or count-in is ended first; the take it leaves is dropped a few lines below, so
    // it cannot pass to the next hotspot.
    if (isRecording() || m_counting > 0)
        stopRecording();
    m_device.stop();
    m_enabled = enabled;
    m_sound = std::move(sound);
    m_text = text;
    m_take = {};
    SoundClip clip;
    if (m_sound) {
        if (auto read = readWave(*m_sound))
            clip = std::move(*read);
        else
            say(tr("This sound is in a form the studio cannot show; it plays in the viewer."));
    }
    m_wave->setClip(std::move(clip), false);
    if (!enabled)
        say({});
    else if (!m_sound)
        say(tr("This hotspot has no sound: record one or let the computer speak it."));
    else
        say({});
    showState();
}

void SoundPanel::setText(const QString& text) {
    m_text = text;
    showState();
}

void SoundPanel::say(const QString& text) {
    m_status->setText(text);
}

void SoundPanel::showState() {
    const bool recording = isRecording() || m_counting > 0;
    // Play goes by the clip in the wave view, so it is off for a hotspot without sound and for one
    // whose sound could not be read.
    m_play->setEnabled(m_enabled && !recording && !m_wave->clip().samples.empty());
    m_record->setEnabled(m_enabled && !m_speaking);
    m_record->setText(recording ? tr("&Stop") : tr("&Record"));
    m_keep->setEnabled(m_enabled && !recording && hasTake());
    m_discard->setEnabled(m_enabled && !recording && hasTake());
    m_speak->setEnabled(m_enabled && !recording && !m_speaking && !m_text.trimmed().isEmpty());
    if (!recording)
        m_level->setValue(0);
}

void SoundPanel::play() {
    const SoundClip& clip = m_wave->clip();
    if (clip.samples.empty())
        return;
    std::string error;
    // Without a take both are 0, and SoundDevice::play() runs to the clip's end when the end is
    // not after the start.
    const double start = hasTake() ? m_wave->start() : 0;
    const double end = hasTake() ? m_wave->end() : 0;
    if (!m_device.play(clip, start, end, error)) {
        say(tr("The sound cannot be played: %1").arg(QString::fromStdString(error)));
        return;
    }
    m_timer->start();
}

void SoundPanel::record() {
    if (!m_enabled)
        return;
    m_device.stop();
    m_take = {};
    m_counting = std::max(0, m_countIn) + 1;
    // The first step comes at once: a count-in of 0 starts recording now.
    m_countTimer->start();
    // The timer must already run here: with a count-in of 0 this call stops it again. Started
    // afterwards, it would bring another step a second later and open the microphone anew.
    countStep();
    showState();
}

void SoundPanel::stopRecording() {
    if (m_counting > 0) {
        m_counting = 0;
        m_countTimer->stop();
        say(tr("Recording cancelled."));
    }
    if (isRecording()) {
        // Fetched before stopCapture(), which would lose what came since the last tick.
        const auto rest = m_device.takeCaptured();
        m_take.samples.insert(m_take.samples.end(), rest.begin(), rest.end());
        m_device.stopCapture();
        m_timer->stop();
        if (m_take.samples.empty()) {
            say(tr("Nothing was recorded."));
        } else {
            m_wave->setClip(m_take, true);
            say(tr("Drag the green and red markers to trim the take, then keep or discard it."));
        }
    }
    showState();
}

void SoundPanel::keepTake() {
    if (!hasTake())
        return;
    const Bytes wave = bookSound(cut(m_take, m_wave->start(), m_wave->end()));
    // The take stays when nothing usable was cut from it, so the markers can be moved and Keep
    // tried again.
    if (wave.empty()) {
        say(tr("The take is silent: nothing louder than the room was heard."));
        return;
    }
    m_take = {};
    emit soundMade(wave, QStringLiteral("Record sound"));
}

void SoundPanel::discardTake() {
    m_take = {};
    m_device.stop();
    SoundClip clip;
    if (m_sound)
        if (auto read = readWave(*m_sound))
            clip = std::move(*read);
    m_wave->setClip(std::move(clip), false);
    say(tr("Take discarded."));
    showState();
}

void SoundPanel::speak() {
    if (m_speaking || m_text.trimmed().isEmpty())
        return;
    m_speaking = true;
    say(tr("Speaking…"));
    showState();
    // The reading runs a child process: off the GUI thread.
    auto result = std::make_shared<Bytes>();
    // Copied for the worker, which therefore touches no member while the panel goes on changing.
    const std::string text = m_text.toStdString(), language = languageOfText(m_text);
    m_worker = QThread::create([result, text, language] { *result = spokenSound(text, language); });
    connect(m_worker, &QThread::finished, this, [this, result] {
        m_worker->deleteLater();
        m_worker = nullptr;
        // Cleared before soundMade() goes out, so a receiver that updates the panel finds it ready
        // for another reading.
        m_speaking = false;
        if (result->empty())
            say(tr("The sentence could not be spoken."));
        else
            emit soundMade(*result, QStringLiteral("Speak it"));
        showState();
    });
    m_worker->start();
}

void SoundPanel::tick() {
    if (isRecording()) {
        const auto samples = m_device.takeCaptured();
        m_take.samples.insert(m_take.samples.end(), samples.begin(), samples.end());
        // The level of this tick's samples alone, not of the whole take; a peak of 0.5 shows as
        // 50.
        m_level->setValue(int(peakLevel(samples) * 100));
        m_wave->setClip(m_take, false); // the take grows as it is spoken
        // Checked after appending, so a take can run past the limit by the samples of one tick.
        if (m_take.seconds() >= kLongestTakeSeconds)
            stopRecording();
        return;
    }
    if (m_device.isPlaying()) {
        // The device counts from where it began, so the trim start is added: start 1.5 s and 0.4 s
        // played give 1.9 s.
        m_wave->setPlayHead((hasTake() ? m_wave->start() : 0) + m_device.playedSeconds());
    } else {
        m_wave->setPlayHead(-1);
        m_timer->stop();
    }
}

} // namespace norvel::studio
