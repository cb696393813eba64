// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/skinned_button.h"

#include "logic/board/board_look.h"
#include "platform/own_resources.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

CSkinnedButton::CSkinnedButton(const QRect& piece, PressStyle style, QWidget* parent)
    : QPushButton(parent), m_piece(piece), m_style(style) {
    // No auto-default: Enter belongs to the page turn, not to the focused
    // button. Mouse moves are followed so that a move over a button whose
    // flags were set back to "outside" counts as an entry again.
    setAutoDefault(false);
    setDefault(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setMouseTracking(true);
    // A sign that keeps its press to itself is focused by Tab only, so a
    // press neither takes the focus from the control that has it nor asks
    // for a redraw (a focus change would show the pressed look at once).
    if (m_style == PressStyle::Own)
        setFocusPolicy(Qt::TabFocus);
}

CSkinnedButton::~CSkinnedButton() = default;

void CSkinnedButton::resetLook() {
    m_bPressed = 0;
    m_bMouseOut = 1;
    m_bHover = 0;
}

bool CSkinnedButton::event(QEvent* event) {
    const bool handled = QPushButton::event(event);
    // The style's polish takes the opaque paint off push buttons; the sign
    // covers every pixel of its own, so a repaint of it leaves the window
    // beneath alone.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

void CSkinnedButton::paintEvent(QPaintEvent*) {
    // The bitmap is loaded for this paint only: just the button's piece when
    // the button has the piece's size, as every sign on the board has.
    const int look = norvel::board::lookBitmap(m_bPressed, m_bHover);
    if (size() == m_piece.size()) {
        // On a fractional board scale the button's last device column and row
        // may reach past its logical size: one more pixel of the board fills
        // them, and the paint's clip drops whatever lies beyond.
        const QImage piece = norvel::loadBitmapPiece(look, m_piece.adjusted(0, 0, 1, 1));
        if (!piece.isNull())
            QPainter(this).drawImage(0, 0, piece);
        return;
    }
    const QImage board = norvel::loadBitmap(look);
    if (board.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), board, m_piece);
}

// The first move over the button since the mouse left shows the hover (or
// pressed) look; further moves inside repaint nothing. An entry without a move
// (a message box or dialog closing above a still pointer) shows nothing: the
// look follows the pointer's moves, and a press's owner may have set it back.
void CSkinnedButton::mouseOver() {
    if (m_bMouseOut == 1) {
        m_bHover = 1;
        m_bMouseOut = 0;
        update();
    }
}

void CSkinnedButton::mouseLeft() {
    m_bMouseOut = 1;
    m_bHover = 0;
    update();
}

void CSkinnedButton::leaveEvent(QEvent* event) {
    mouseLeft();
    QPushButton::leaveEvent(event);
}

// A move outside reaches the button only while it holds the mouse (pressed
// and dragged off) and counts as the mouse leaving it.
void CSkinnedButton::mouseMoveEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint()))
        mouseOver();
    else if (m_bMouseOut == 0)
        mouseLeft();
    QPushButton::mouseMoveEvent(event);
}

void CSkinnedButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    m_bPressed = 1;
    QPointer<CSkinnedButton> self(this);
    emit signPressed();
    if (!self)
        return;
    afterPress();
    if (m_style == PressStyle::Standard)
        QPushButton::mousePressEvent(event);
}

void CSkinnedButton::mouseReleaseEvent(QMouseEvent* event) {
    // A button that did not take the mouse sees a release only while the
    // pointer is over it; one released elsewhere stays pressed.
    if (event->button() == Qt::LeftButton &&
        (m_style == PressStyle::Standard || rect().contains(event->position().toPoint())))
        m_bPressed = 0;
    QPushButton::mouseReleaseEvent(event);
}
