// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/canvas_tip.h"

#include "logic/board/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

CCanvasTip::CCanvasTip(QWidget* owner)
    : QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(2);
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

CCanvasTip::~CCanvasTip() = default;

void CCanvasTip::showAt(const QString& tip, const QPoint& globalPos) {
    if (tip.isEmpty()) {
        hideTip();
        return;
    }
    // Laid out and repainted only when the text changes; a move alone moves
    // the window and paints nothing.
    if (text() != tip) {
        setText(tip);
        resize(sizeHint());
    }
    // Below the pointer, clear of the cursor's hand, and wholly on the
    // screen that holds the pointer.
    QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect(globalPos, size());
    const auto at = norvel::tipOrigin(globalPos.x(), globalPos.y(), width(), height(), area.x(),
                                      area.y(), area.width(), area.height());
    // The tip has no frame of the window manager's, so its native window
    // (made on first use) is placed directly: moving the widget would first
    // ask the X server for the frame's size.
    winId();
    windowHandle()->setPosition(at.x, at.y);
    if (!isVisible())
        show();
}

void CCanvasTip::hideTip() {
    if (isVisible())
        hide();
}
