// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The selected hotspot's sound: its waveform, play, a new take from the
// microphone (a count-in, a level meter while it records, then the take with
// its trim markers to keep or discard) and "Speak it" for a sentence nobody
// recorded. The panel hands a finished book sound to its owner, which puts
// it into the book as an edit.

#include "studio/model/studio_book.h"
#include "studio/sound_device.h"

#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;

namespace norvel::studio {

class WaveformView;

class SoundPanel : public QWidget {
    Q_OBJECT

public:
    explicit SoundPanel(QWidget* parent = nullptr);
    ~SoundPanel() override;

    // The hotspot shown: its sound (or none) and its text; `enabled` false
    // when no hotspot is selected. A take not yet kept is discarded.
    void setHotspot(bool enabled, SharedBytes sound, const QString& text);
    // The text "Speak it" reads, after an edit of it.
    void setText(const QString& text);
    // Seconds counted before a take starts.
    void setCountIn(int seconds) { m_countIn = seconds; }

    bool hasTake() const { return !m_take.samples.empty(); }
    bool isRecording() const;

    void play();
    void record();
    void stopRecording();
    void keepTake();
    void discardTake();
    void speak();

signals:
    // A book sound (16-bit PCM mono WAVE) for the hotspot; `label` names the
    // edit in English, as the editor keeps it.
    void soundMade(norvel::studio::Bytes wave, const QString& label);

private:
    void tick();
    void countStep();
    void showState();
    void say(const QString& text);

    SoundDevice m_device;
    SharedBytes m_sound;
    QString m_text;
    bool m_enabled = false;
    SoundClip m_take;
    int m_countIn = 3;
    int m_counting = 0; // seconds left of the count-in
    bool m_speaking = false;

    WaveformView* m_wave = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_level = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_record = nullptr;
    QPushButton* m_keep = nullptr;
    QPushButton* m_discard = nullptr;
    QPushButton* m_speak = nullptr;
    QTimer* m_timer = nullptr;
    QTimer* m_countTimer = nullptr;
    QThread* m_worker = nullptr; // the reading of "Speak it" while it runs
};

} // namespace norvel::studio
