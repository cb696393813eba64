// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/avplayer.h"

#include "media/media_engine.h"
#include "platform/video_package.h"
#include "widgets/video_surface.h"

#include <QImage>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <sys/stat.h>
#include <thread>

avplayer::avplayer()
    : m_sink(new QObject()), m_hold(std::make_unique<norvel::video::PackageHold>()) {
    m_timer = new QTimer(m_sink);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer, &QTimer::timeout, m_sink, [this] { present(); });
    // Runs on the decoding thread: it only queues a call to the GUI thread.
    m_engine = std::make_unique<norvel::media::MediaEngine>([this] {
        if (!m_wakeQueued.exchange(true))
            QMetaObject::invokeMethod(
                m_sink,
                [this] {
                    m_wakeQueued = false;
                    present();
                },
                Qt::QueuedConnection);
    });
}

avplayer::~avplayer() {
    if (m_surface)
        unsubclasswindow(m_surface->target());
    m_engine.reset(); // no wake-up comes after this
    delete m_sink;    // drops any queued call still pending
}

int avplayer::subclasswindow(QWidget* window, int) {
    if (window == nullptr)
        return -1;
    if (m_surface && m_surface->target() == window)
        return 0;
    if (m_surface)
        unsubclasswindow(m_surface->target());
    m_surface = new CVideoSurface(window);
    // Where the display scales the pictures, one to be shown much larger is
    // made at its own size and enlarged there.
    m_surface->onAreaChanged = [this](QSize area) {
        m_engine->setArea(area.width(), area.height(), m_surface && m_surface->displayScales());
    };
    m_engine->setArea(window->width(), window->height(), m_surface->displayScales());
    return 0;
}

int avplayer::unsubclasswindow(QWidget* window) {
    if (!m_surface || m_surface->target() != window)
        return -1;
    delete m_surface.data();
    m_surface = nullptr;
    m_engine->setArea(0, 0);
    return 0;
}

int avplayer::open(const char* path, int, int) {
    if (path == nullptr)
        return -1;
    close();
    // Another copy of the program must not store the package under us, and
    // a package it holds exclusively is one its toggle is rewriting: the
    // player waits for that as long as a toggle waits for a player, then
    // gives up and plays nothing (-1, a duration of 0) rather than read a
    // head that is changing under it.
    if (!takeHold(path))
        return -1;
    if (!m_engine->open(path)) {
        m_hold->release();
        return -1;
    }
    return 0;
}

bool avplayer::takeHold(const char* path) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(norvel::video::kLockWaitMs);
    for (;;) {
        if (m_hold->take(path))
            return true;
        // Nothing to wait for where there is no package to hold.
        struct stat file {};
        if (::stat(path, &file) != 0 || !S_ISREG(file.st_mode) ||
            std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int avplayer::play(int) {
    if (!m_engine->isOpen())
        return -1;
    if (m_engine->position() > 0.0)
        m_engine->seek(0.0);
    m_engine->run();
    present();
    return 0;
}

int avplayer::pause() {
    if (!m_engine->isOpen())
        return -1;
    m_engine->hold();
    m_timer->stop();
    return 0;
}

int avplayer::resume() {
    if (!m_engine->isOpen())
        return -1;
    m_engine->run();
    present();
    return 0;
}

int avplayer::stop() {
    return pause();
}

int avplayer::close() {
    m_timer->stop();
    m_engine->close();
    m_hold->release();
    if (m_surface)
        m_surface->clearFrame();
    return 0;
}

void avplayer::seek_to(double fraction) {
    if (!m_engine->isOpen() || std::isnan(fraction))
        return;
    const double clamped = fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction);
    m_engine->seek(clamped * m_engine->duration());
}

double avplayer::curr_play_time() {
    return m_engine->isOpen() ? m_engine->position() : 0.0;
}

double avplayer::duration() {
    return m_engine->duration();
}

void avplayer::present() {
    if (!m_engine->isOpen())
        return;
    double wait = -1.0;
    norvel::media::PicturePtr picture = m_engine->takeDue(&wait);
    if (picture && m_surface) {
        // Converted as it is painted, on this thread: straight into the
        // window's rows where the surface can, else into an image of its own
        // that borrows the converted rows.
        CVideoSurface::Frame frame;
        frame.size = QSize(picture->width, picture->height);
        frame.paintInto = [this, picture](uchar* rows, qsizetype stride, int spare) {
            return m_converter.convertInto(*picture, rows, static_cast<std::size_t>(stride), spare);
        };
        frame.image = [this, picture]() -> QImage {
            norvel::media::RowsPtr rows = m_converter.convert(*picture);
            if (!rows)
                return {};
            auto* kept = new norvel::media::RowsPtr(std::move(rows));
            const norvel::media::Rows& r = **kept;
            return QImage(
                r.pixels, r.width, r.height, static_cast<qsizetype>(r.stride), QImage::Format_RGB32,
                [](void* held) { delete static_cast<norvel::media::RowsPtr*>(held); }, kept);
        };
        m_surface->showFrame(std::move(frame));
    }
    if (wait >= 0.0)
        m_timer->start(static_cast<int>(std::ceil(wait * 1000.0)));
    else
        m_timer->stop();
}

bool avplayer::isOpen() const {
    return m_engine->isOpen();
}

bool avplayer::showsPicture() const {
    return m_engine->hasPictures();
}
