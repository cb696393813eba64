// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/splash_wnd.h"

#include "app/x11_desktop.h"
#include "platform/own_resources.h"
#include "widgets/window_helpers.h"
#include "logic/package/resource_ids.h"
#include "logic/board/window_placement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimerEvent>
#include <QVariantAnimation>

CSplashWnd::CSplashWnd() : CSplashWnd(norvel::desktopShowsOpacity()) {}

CSplashWnd::CSplashWnd(bool fade) : QWidget(nullptr), m_bFade(fade) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the splash must never count as the program's last window closing.
    setAttribute(Qt::WA_QuitOnClose, false);
    // paintEvent covers every pixel; nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedSize(kWidth, kHeight);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const norvel::WindowOrigin at =
            norvel::centredInArea(area.x(), area.y(), area.width(), area.height(), kWidth, kHeight);
        move(at.x, at.y);
    }
    winId(); // the native window, so the taskbar hint is there before it maps
    norvel::skipTaskbar(this);

    // The timer runs from creation, so the fade-in counts towards its period.
    m_nTimer = startTimer(kCloseTimerMs);
    // A fading window is painted once at opacity 0, then only its opacity changes.
    if (m_bFade)
        setWindowOpacity(0.0);
    show();
    waitUntilPainted();
    if (m_bFade)
        fadeIn();
}

CSplashWnd::~CSplashWnd() = default;

void CSplashWnd::waitUntilPainted(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!m_bPainted && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!m_bPainted)
            QThread::msleep(2);
    }
    norvel::syncDisplay();
}

void CSplashWnd::fadeIn() {
    // Blocking, like the rest of start-up.
    QElapsedTimer clock;
    clock.start();
    for (qint64 t = clock.elapsed(); t < kFadeMs; t = clock.elapsed()) {
        setWindowOpacity(static_cast<double>(t) / kFadeMs);
        norvel::syncDisplay();
        QThread::msleep(15);
    }
    setWindowOpacity(1.0);
    norvel::syncDisplay();
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    // Loaded afresh for every paint; copied one to one.
    QPainter painter(this);
    const QImage splash = norvel::loadBitmap(norvel::res::kBitmapSplash);
    if (splash.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, splash);
    m_bPainted = true;
}

void CSplashWnd::timerEvent(QTimerEvent* event) {
    norvel::stopTimer(this, m_nTimer);
    // Posted, so what is already queued (the main window's first paint) goes first.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    QWidget::timerEvent(event);
}

void CSplashWnd::closeEvent(QCloseEvent* event) {
    if (!m_bFade || m_bFadedOut || !isVisible()) {
        event->accept();
        return;
    }
    // The fade-out runs in the event loop, so the main window keeps painting
    // beneath it; the window closes for good when the fade ends.
    event->ignore();
    if (m_fadeOut)
        return;
    m_fadeOut = new QVariantAnimation(this);
    m_fadeOut->setStartValue(windowOpacity());
    m_fadeOut->setEndValue(0.0);
    m_fadeOut->setDuration(kFadeMs);
    connect(m_fadeOut, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        setWindowOpacity(value.toDouble());
        norvel::syncDisplay(); // Qt alone would hold the change back
    });
    connect(m_fadeOut, &QVariantAnimation::finished, this, [this] {
        m_bFadedOut = true;
        close();
    });
    m_fadeOut->start();
}

#include "moc_splash_wnd.cpp"
