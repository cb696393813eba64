#include "player/avplayer.h"

#include "player/mpv_library.h"
#include "player/video_package.h"
#include "player/video_surface.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kOpenTimeoutMs = 5000;
constexpr int kCloseTimeoutMs = 3000;
constexpr int kScratchSide = 16; // frames are still drained while no widget shows them
constexpr std::size_t kScratchStride = kScratchSide * 4;
// Beyond this a picture is drawn at the area's size instead of its own.
constexpr std::int64_t kMaxFrameSide = 4096;

void setOption(const norvel::MpvLibrary* api, mpv_handle* mpv, const char* name,
               const char* value) {
    api->setOptionString(mpv, name, value);
}

bool refersTo(int fd, dev_t dev, ino_t ino) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_dev == dev && st.st_ino == ino;
}

// The descriptors of this process that refer to the file dev/ino, ascending.
std::vector<int> descriptorsOf(dev_t dev, ino_t ino) {
    std::vector<int> found;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr)
        return found;
    const int own = ::dirfd(dir);
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const int fd = std::atoi(entry->d_name);
        if (fd != own && refersTo(fd, dev, ino))
            found.push_back(fd);
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
}

// True while one of `fds` still refers to the file dev/ino.
bool anyStillHolds(const std::vector<int>& fds, dev_t dev, ino_t ino) {
    return std::any_of(fds.begin(), fds.end(), [&](int fd) { return refersTo(fd, dev, ino); });
}

} // namespace

avplayer::avplayer()
    : m_sink(new QObject()), m_hold(std::make_unique<norvel::video::PackageHold>()) {}

bool avplayer::ensureCore() {
    if (m_core != Core::NotMade)
        return m_core == Core::Ready;
    m_core = makeCore() ? Core::Ready : Core::Failed;
    return m_core == Core::Ready;
}

// The library and mpv's threads come with the first file a player opens: the
// main window makes its full-screen player at start-up, and most sessions
// never play a video.
bool avplayer::makeCore() {
    // mpv parses numbers with the C library; Qt set the locale from the environment.
    std::setlocale(LC_NUMERIC, "C");
    m_api = norvel::mpvLibrary();
    if (m_api == nullptr)
        return false;
    m_mpv = m_api->create();
    if (m_mpv == nullptr)
        return false;
    // The program reads no settings: no configuration files, scripts or key bindings.
    setOption(m_api, m_mpv, "config", "no");
    setOption(m_api, m_mpv, "load-scripts", "no");
    setOption(m_api, m_mpv, "ytdl", "no");
    setOption(m_api, m_mpv, "osc", "no");
    setOption(m_api, m_mpv, "load-stats-overlay", "no");
    setOption(m_api, m_mpv, "load-osd-console", "no");
    setOption(m_api, m_mpv, "load-auto-profiles", "no");
    setOption(m_api, m_mpv, "input-default-bindings", "no");
    setOption(m_api, m_mpv, "input-vo-keyboard", "no");
    setOption(m_api, m_mpv, "terminal", "no");
    setOption(m_api, m_mpv, "osd-level", "0");
    setOption(m_api, m_mpv, "sub-auto", "no");
    setOption(m_api, m_mpv, "audio-file-auto", "no");
    setOption(m_api, m_mpv, "cover-art-auto", "no");
    setOption(m_api, m_mpv, "vo", "libmpv");
    setOption(m_api, m_mpv, "hwdec", "no");
    // A machine without a sound device still plays the picture.
    setOption(m_api, m_mpv, "audio-fallback-to-null", "yes");
    // At the end the last frame stays and the file stays loaded until close.
    setOption(m_api, m_mpv, "keep-open", "yes");
    setOption(m_api, m_mpv, "idle", "yes");
    setOption(m_api, m_mpv, "pause", "yes");
    // The picture is converted on the GUI thread while it draws, at its own
    // size. The unit videos are small: one decoder thread keeps up and
    // spares the wake-ups of a pool. libswscale's unscaled YUV-to-RGB path is
    // several times cheaper than zimg's, which upsamples the chroma and works
    // in wider samples; its fast flags keep that path (they only round less
    // exactly). A scale mpv still has to make (a picture whose pixels are not
    // square) takes the fast bilinear scaler.
    setOption(m_api, m_mpv, "vd-lavc-threads", "1");
    setOption(m_api, m_mpv, "sws-allow-zimg", "no");
    setOption(m_api, m_mpv, "sws-fast", "yes");
    setOption(m_api, m_mpv, "sws-scaler", "fast-bilinear");
    if (m_api->initialize(m_mpv) < 0) {
        m_api->terminateDestroy(m_mpv);
        m_mpv = nullptr;
        return false;
    }

    // The render context has to exist before the first loadfile.
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (m_api->renderContextCreate(&m_render, m_mpv, params) < 0)
        m_render = nullptr;

    // Both callbacks run on mpv's threads: they only queue a call to the GUI thread.
    m_api->setWakeupCallback(
        m_mpv,
        [](void* self) {
            auto* p = static_cast<avplayer*>(self);
            if (!p->m_eventsQueued.exchange(true))
                QMetaObject::invokeMethod(
                    p->m_sink, [p] { p->onEvents(); }, Qt::QueuedConnection);
        },
        this);
    if (m_render != nullptr) {
        m_api->renderContextSetUpdateCallback(
            m_render,
            [](void* self) {
                auto* p = static_cast<avplayer*>(self);
                if (!p->m_renderQueued.exchange(true))
                    QMetaObject::invokeMethod(
                        p->m_sink, [p] { p->onRenderUpdate(); }, Qt::QueuedConnection);
            },
            this);
    }
    return true;
}

avplayer::~avplayer() {
    if (m_surface)
        unsubclasswindow(m_surface->target());
    if (m_mpv != nullptr) {
        // No more wake-ups once these return: both take the lock the callers hold.
        m_api->setWakeupCallback(m_mpv, nullptr, nullptr);
        if (m_render != nullptr) {
            m_api->renderContextSetUpdateCallback(m_render, nullptr, nullptr);
            m_api->renderContextFree(m_render); // before the core goes
        }
        m_api->terminateDestroy(m_mpv);
    }
    delete m_sink; // drops any queued call still pending
}

int avplayer::subclasswindow(QWidget* window, int) {
    if (window == nullptr)
        return -1;
    if (m_surface && m_surface->target() == window)
        return 0;
    if (m_surface)
        unsubclasswindow(m_surface->target());
    m_surface = new CVideoSurface(window);
    m_surface->onResized = [this] { renderFrame(); };
    return 0;
}

int avplayer::unsubclasswindow(QWidget* window) {
    if (!m_surface || m_surface->target() != window)
        return -1;
    delete m_surface.data();
    m_surface = nullptr;
    return 0;
}

int avplayer::open(const char* path, int, int) {
    if (path == nullptr || !ensureCore() || m_mpv == nullptr || m_render == nullptr)
        return -1;
    if (m_loaded || m_loading)
        close();
    struct stat st {};
    if (::stat(path, &st) != 0)
        return -1;
    m_fileDev = st.st_dev;
    m_fileIno = st.st_ino;
    // Another copy of the program must not store the package under us. Taken
    // before the descriptors are counted, so the hold is not taken for mpv's.
    m_hold->take(path);
    // Another player may hold the same package (the hand-over to the full
    // screen): only the descriptors this load adds are this player's.
    m_fdsBeforeLoad = descriptorsOf(m_fileDev, m_fileIno);
    m_fileFds.clear();
    m_api->setPropertyString(m_mpv, "pause", "yes");
    const char* cmd[] = {"loadfile", path, "replace", nullptr};
    if (m_api->command(m_mpv, cmd) < 0)
        return -1;
    m_loading = true;
    waitFor(MPV_EVENT_FILE_LOADED, kOpenTimeoutMs);
    m_fileFds = descriptorsAddedByLoad();
    return m_loaded ? 0 : -1;
}

int avplayer::play(int) {
    if (!m_loaded)
        return -1;
    if (curr_play_time() > 0.0) {
        const char* cmd[] = {"seek", "0", "absolute+exact", nullptr};
        m_api->command(m_mpv, cmd);
    }
    return m_api->setPropertyString(m_mpv, "pause", "no") < 0 ? -1 : 0;
}

int avplayer::pause() {
    if (!m_loaded)
        return -1;
    return m_api->setPropertyString(m_mpv, "pause", "yes") < 0 ? -1 : 0;
}

int avplayer::resume() {
    if (!m_loaded)
        return -1;
    return m_api->setPropertyString(m_mpv, "pause", "no") < 0 ? -1 : 0;
}

int avplayer::stop() {
    return pause();
}

int avplayer::close() {
    if (m_mpv == nullptr)
        return m_core == Core::Failed ? -1 : 0; // nothing was ever opened otherwise
    if (m_loaded || m_loading) {
        // A load still under way may have opened the file since open() returned.
        if (m_loading)
            m_fileFds = descriptorsAddedByLoad();
        const char* cmd[] = {"stop", nullptr};
        m_api->command(m_mpv, cmd);
        waitFor(MPV_EVENT_END_FILE, kCloseTimeoutMs);
        m_loaded = false;
        m_loading = false;
        waitUntilFileReleased(kCloseTimeoutMs);
    }
    m_hold->release();
    if (m_surface)
        m_surface->clearFrame();
    return 0;
}

void avplayer::seek_to(double fraction) {
    if (!m_loaded || std::isnan(fraction))
        return;
    const double clamped = fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction);
    const std::string percent = std::to_string(clamped * 100.0);
    const char* cmd[] = {"seek", percent.c_str(), "absolute-percent+exact", nullptr};
    m_api->command(m_mpv, cmd);
}

double avplayer::curr_play_time() {
    return m_loaded ? doubleProperty("time-pos") : 0.0;
}

double avplayer::duration() {
    return m_loaded ? doubleProperty("duration") : 0.0;
}

double avplayer::doubleProperty(const char* name) {
    double value = 0.0;
    if (m_api->getProperty(m_mpv, name, MPV_FORMAT_DOUBLE, &value) < 0 || !std::isfinite(value))
        return 0.0;
    return value;
}

QSize avplayer::displaySize() {
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (m_api->getProperty(m_mpv, "dwidth", MPV_FORMAT_INT64, &width) < 0 ||
        m_api->getProperty(m_mpv, "dheight", MPV_FORMAT_INT64, &height) < 0)
        return {};
    if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide)
        return {};
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

void avplayer::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_FILE_LOADED:
        m_loading = false;
        m_loaded = true;
        break;
    case MPV_EVENT_END_FILE:
        m_loading = false;
        m_loaded = false;
        m_videoSize = QSize();
        break;
    case MPV_EVENT_VIDEO_RECONFIG:
        m_videoSize = displaySize();
        break;
    default:
        break;
    }
}

bool avplayer::waitFor(int eventId, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        const mpv_event* event = m_api->waitEvent(m_mpv, static_cast<double>(left) / 1000.0);
        if (event->event_id == MPV_EVENT_NONE)
            continue;
        handleEvent(*event);
        if (event->event_id == eventId)
            return true;
        // A load that ends before it is loaded has failed: stop waiting.
        if (eventId == MPV_EVENT_FILE_LOADED && event->event_id == MPV_EVENT_END_FILE)
            return false;
    }
}

std::vector<int> avplayer::descriptorsAddedByLoad() const {
    const std::vector<int> now = descriptorsOf(m_fileDev, m_fileIno);
    std::vector<int> added;
    std::set_difference(now.begin(), now.end(), m_fdsBeforeLoad.begin(), m_fdsBeforeLoad.end(),
                        std::back_inserter(added));
    return added;
}

void avplayer::waitUntilFileReleased(int timeoutMs) {
    // mpv frees the stream on its own thread around the end-of-file event;
    // the package is about to be locked and rewritten, so wait for it. Only
    // this player's own descriptors count: waiting for those of another
    // player on the same package (the full-screen one during the hand-over)
    // would stall the GUI thread for the whole timeout, and no frame of the
    // other player would be drawn meanwhile.
    QElapsedTimer clock;
    clock.start();
    while (anyStillHolds(m_fileFds, m_fileDev, m_fileIno) && clock.elapsed() < timeoutMs)
        QThread::msleep(2);
    m_fileFds.clear();
}

void avplayer::onEvents() {
    m_eventsQueued = false;
    if (m_mpv == nullptr)
        return;
    for (;;) {
        const mpv_event* event = m_api->waitEvent(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void avplayer::onRenderUpdate() {
    m_renderQueued = false;
    if (m_render == nullptr)
        return;
    if (m_api->renderContextUpdate(m_render) & MPV_RENDER_UPDATE_FRAME)
        renderFrame();
}

void avplayer::renderFrame() {
    if (m_render == nullptr)
        return;
    int size[2] = {kScratchSide, kScratchSide};
    std::size_t stride = kScratchStride;
    std::uint8_t* pixels = nullptr;
    if (m_surface) {
        // At the picture's own size mpv converts the colours and scales
        // nothing; the surface scales while it paints.
        const QSize frame = m_videoSize.isEmpty() ? m_surface->areaSize() : m_videoSize;
        size[0] = frame.width();
        size[1] = frame.height();
        pixels = m_surface->frameBuffer(frame, &stride);
    } else {
        if (!m_scratch) {
            void* memory = std::aligned_alloc(64, kScratchStride * kScratchSide);
            m_scratch = {static_cast<std::uint8_t*>(memory), &std::free};
        }
        pixels = m_scratch.get();
    }
    if (pixels == nullptr)
        return;
    char format[] = "bgr0";
    int block = 0; // never wait for the frame's display time on the GUI thread
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, pixels},
                                 {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (m_api->renderContextRender(m_render, params) < 0)
        return;
    if (m_surface && m_loaded)
        m_surface->frameReady();
}
