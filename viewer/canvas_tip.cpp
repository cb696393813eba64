// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/canvas_tip.h"

#include "logic/board/window_placement.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>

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
    const QRect before = isVisible() ? windowHandle()->geometry() : QRect();
    windowHandle()->setPosition(at.x, at.y);
    if (!isVisible())
        show();
    else
        showUnder(before);
}

void CCanvasTip::hideTip() {
    if (!isVisible())
        return;
    const QRect before = windowHandle() != nullptr ? windowHandle()->geometry() : QRect();
    hide();
    showUnder(before);
}

void CCanvasTip::showUnder(const QRect& before) {
    // At a fractional ratio the window system's exposure of what lay beneath,
    // turned into logical pixels and back, can fall a device row or column
    // short of where the tip was, and the tip's edge stays on the screen.
    // The picture there is whole in the owner's backing store: showing it
    // again over the tip's old place, grown by two pixels, repaints nothing. The
    // canvas and the buttons are windows of their own inside the owner's, so
    // each is shown in its own window.
    QWidget* const owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner == nullptr || before.isEmpty() || owner->windowHandle() == nullptr)
        return;
    const double ratio = owner->devicePixelRatioF();
    if (ratio == std::floor(ratio))
        return;
    QBackingStore* const store = owner->backingStore();
    if (store == nullptr)
        return;
    const QRect place =
        QRect(owner->mapFromGlobal(before.topLeft()), before.size()).adjusted(-2, -2, 2, 2);
    QList<QWidget*> windows = owner->findChildren<QWidget*>();
    windows.prepend(owner);
    for (QWidget* const widget : std::as_const(windows)) {
        if (widget->internalWinId() == 0 || widget->windowHandle() == nullptr ||
            !widget->isVisible() || (widget != owner && widget->window() != owner))
            continue;
        const QPoint offset = widget->mapTo(owner, QPoint());
        const QRect inside = place.translated(-offset) & widget->rect();
        if (!inside.isEmpty())
            store->flush(QRegion(inside), widget->windowHandle(), offset);
    }
}
