// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/my_dialog_full.h"

#include "platform/memory_return.h"
#include "widgets/window_helpers.h"
#include "media/avplayer.h"
#include "player/set_video_package_state.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

constexpr int kEndWatchMs = 300;
constexpr double kEndThreshold = 1.0; // seconds left at which the window closes itself

} // namespace

CMyDialogFull::CMyDialogFull()
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    m_pPlayer = new avplayer();
    // Black where no frame has been drawn yet; the player paints the rest.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    // Placed once: the whole primary screen, kept for every later hand-over.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
}

CMyDialogFull::~CMyDialogFull() {
    delete m_pPlayer;
    m_pPlayer = nullptr;
}

void CMyDialogFull::startEndWatch() {
    norvel::stopTimer(this, m_nEndWatchTimer);
    m_nEndWatchTimer = startTimer(kEndWatchMs);
}

void CMyDialogFull::timerEvent(QTimerEvent*) {
    if (m_pPlayer->duration() - m_pPlayer->curr_play_time() < kEndThreshold)
        postClose();
}

void CMyDialogFull::mouseDoubleClickEvent(QMouseEvent* event) {
    postClose();
    QDialog::mouseDoubleClickEvent(event);
}

void CMyDialogFull::keyPressEvent(QKeyEvent* event) {
    // Enter does nothing here; Escape closes (through reject).
    if (norvel::swallowEnter(event))
        return;
    QDialog::keyPressEvent(event);
}

void CMyDialogFull::postClose() {
    // A close that arrives after the window has hidden finds it invisible and does nothing.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CMyDialogFull::reject() {
    OnClose();
}

void CMyDialogFull::OnClose() {
    norvel::stopTimer(this, m_nEndWatchTimer);
    // The player lets go of the package before it is stored again.
    m_pPlayer->close();
    m_pPlayer->unsubclasswindow(this);
    norvel::returnFreedMemory();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->windowTitle() == QLatin1String("Mivora")) {
            window->showNormal();
            break;
        }
    }
    norvel::video::StoreVideoPackages(this);
    // Hidden, not destroyed: the window serves the next hand-over.
    QDialog::reject();
}
