// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Carries out the readings on the canvas: read on, repeat and read after me
// step by step (the steps are logic/reading's), the pauses on a timer, the
// sentences through the canvas, the pupil's take through the microphone.

#include "logic/reading/reading_sequence.h"
#include "platform/microphone.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class CMyStatic;

class CReadingController : public QObject {
    Q_OBJECT
public:
    using MicrophoneOpener = std::function<std::unique_ptr<norvel::Microphone>()>;

    CReadingController(CMyStatic* canvas, QObject* parent);
    ~CReadingController() override;

    // Starts `mode` on `sentence`, ending any reading in progress first.
    void start(norvel::reading::Mode mode, int sentence);
    // Ends the reading in progress, its sound at once; nothing when none is.
    void stop();
    bool active() const { return m_sequence.active(); }
    const norvel::reading::Step& step() const { return m_sequence.step(); }
    norvel::reading::Mode mode() const { return m_sequence.mode(); }
    // The stars of the last take (-1 before any).
    int lastStars() const { return m_nLastStars; }

    // Where takes come from (the default microphone unless a test says).
    void setMicrophoneOpener(MicrophoneOpener opener) { m_openMicrophone = std::move(opener); }

signals:
    // A step has been set going (for the tests that follow a reading).
    void stepStarted(int kind, int sentence);

private:
    void carryOut(norvel::reading::Step step);
    void perform(norvel::reading::Step step);
    void advance();
    void onSoundEnded(quint64 ticket);
    void onRecordingTick();
    void finishStep();
    int markTake(int sentence) const;

    CMyStatic* m_canvas;
    norvel::reading::ReadingSequence m_sequence;
    MicrophoneOpener m_openMicrophone;
    std::unique_ptr<norvel::Microphone> m_microphone;
    std::vector<float> m_take;
    quint64 m_ticket = 0; // the sound the step in progress waits for
    QTimer m_stepTimer;   // pauses, the recording, the mark
    QTimer m_recordingTick;
    QElapsedTimer m_recordingClock;
    int m_nRecordingMs = 0;
    int m_nLastStars = -1;
    int m_nShownStars = 0;
};
