// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The media player of the animation windows. Decoding runs on a thread of
// the player's own (libavformat and libavcodec); the pictures are shown on
// the GUI thread through a surface laid over the attached widget, so the
// widget keeps its own mouse clicks and the same code works in a real
// window and on the offscreen platform. All calls come from the GUI thread.
//
// Results are 0 on success and -1 otherwise; the animation windows ignore them.

#include "media/picture.h"

#include <QPointer>
#include <atomic>
#include <memory>

class QObject;
class QTimer;
class QWidget;
class CVideoSurface;
namespace norvel::media {
class MediaEngine;
}
namespace norvel::video {
class PackageHold;
}

class avplayer {
public:
    avplayer(); // an empty player; needs the QApplication to exist
    ~avplayer();
    avplayer(const avplayer&) = delete;
    avplayer& operator=(const avplayer&) = delete;

    // From now on the picture is drawn into `window`. The mode (0 the
    // dialog's video area, 1 the full-screen window) draws the same way.
    int subclasswindow(QWidget* window, int mode);
    int unsubclasswindow(QWidget* window);

    // Returns once the file is loaded (or failed), paused at its start;
    // `duration` is valid then. Fails when the file is no playable video, and
    // when another copy of the program keeps the package locked exclusively
    // for longer than its toggle waits (video::kLockWaitMs).
    int open(const char* path, int, int);
    bool isOpen() const;       // whether a file is open
    bool showsPicture() const; // whether the open file has pictures to show (not sound alone)
    int play(int);             // from the beginning
    int pause();
    int resume();
    int stop();                    // halts playback; the file stays open until close
    int close();                   // returns once this player holds no descriptor of the file
    void seek_to(double fraction); // clamped to 0..1; a fraction that is no number is ignored
    double curr_play_time();       // seconds; 0 when nothing is open
    double duration();             // seconds; 0 when nothing is open

private:
    // Shows the picture that is due and sets the timer for the next one.
    void present();
    // Holds the package shared; false when it is no file or stays held exclusively.
    bool takeHold(const char* path);

    std::unique_ptr<norvel::media::MediaEngine> m_engine;
    norvel::media::PictureConverter m_converter; // the GUI thread's
    QObject* m_sink = nullptr;                   // receives the decoding thread's wake-ups, queued
    QTimer* m_timer = nullptr;                   // the next picture's time
    QPointer<CVideoSurface> m_surface;
    std::atomic<bool> m_wakeQueued{false};
    std::unique_ptr<norvel::video::PackageHold> m_hold; // a shared lock from open until close
};
