#pragma once
// The media player of the animation windows, over libmpv. Decoding runs on
// mpv's own threads; the picture is drawn by mpv's software renderer on the
// GUI thread into a surface laid over the attached widget, so the same code
// works in a real window and on the offscreen platform, and the widget keeps
// its own mouse clicks. All calls come from the GUI thread.
//
// Results are 0 on success and -1 otherwise; the animation windows ignore them.

#include <QPointer>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <memory>
#include <sys/types.h>
#include <vector>

struct mpv_handle;
struct mpv_render_context;
struct mpv_event;
class QObject;
class QWidget;
class CVideoSurface;
namespace norvel {
struct MpvLibrary;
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

    // Returns once the file is loaded (or failed, or a few seconds passed),
    // paused at its start; `duration` is valid then.
    int open(const char* path, int, int);
    int play(int); // from the beginning
    int pause();
    int resume();
    int stop();                    // halts playback; the file stays open until close
    int close();                   // returns once this player holds no descriptor of the file
    void seek_to(double fraction); // clamped to 0..1; a fraction that is no number is ignored
    double curr_play_time();       // seconds; 0 when nothing is open
    double duration();             // seconds; 0 when nothing is open

private:
    enum class Core { NotMade, Ready, Failed };
    bool ensureCore();
    bool makeCore();
    void onEvents();
    void onRenderUpdate();
    void handleEvent(const mpv_event& event);
    bool waitFor(int eventId, int timeoutMs);
    double doubleProperty(const char* name);
    QSize displaySize();
    void renderFrame();
    std::vector<int> descriptorsAddedByLoad() const;
    void waitUntilFileReleased(int timeoutMs);

    Core m_core = Core::NotMade;
    const norvel::MpvLibrary* m_api = nullptr; // null when libmpv cannot be loaded
    mpv_handle* m_mpv = nullptr;
    mpv_render_context* m_render = nullptr;
    QObject* m_sink = nullptr; // receives the wake-ups from mpv's threads, queued
    QPointer<CVideoSurface> m_surface;
    std::atomic<bool> m_eventsQueued{false};
    std::atomic<bool> m_renderQueued{false};
    QSize m_videoSize;      // the picture's display size once mpv knows it; empty before
    bool m_loaded = false;  // a file is loaded (between FILE_LOADED and END_FILE)
    bool m_loading = false; // loadfile issued, neither loaded nor ended yet
    dev_t m_fileDev = 0;    // identity of the open file, to find its descriptors
    ino_t m_fileIno = 0;
    std::vector<int> m_fdsBeforeLoad; // descriptors on the file held elsewhere when the load began
    std::vector<int> m_fileFds;       // the descriptors this player's load opened on it
    std::unique_ptr<std::uint8_t, void (*)(void*)> m_scratch{nullptr, nullptr};
    std::unique_ptr<norvel::video::PackageHold> m_hold; // a shared lock from open until close
};
