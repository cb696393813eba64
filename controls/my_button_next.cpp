#include "controls/my_button_next.h"

#include "controls/board_button.h"
#include "viewer/turn_page_event.h"

#include <QCoreApplication>
#include <QMouseEvent>

CMyButtonNext::CMyButtonNext(QWidget* parent) : QPushButton(parent) {
    norvel::board::setUpButton(this);
}

CMyButtonNext::~CMyButtonNext() = default;

void CMyButtonNext::paintEvent(QPaintEvent*) {
    norvel::board::paintPiece(this, boardRect(), m_bPressed, m_bHover);
}

void CMyButtonNext::enterEvent(QEnterEvent* event) {
    norvel::board::mouseOver(*this);
    QPushButton::enterEvent(event);
}

void CMyButtonNext::leaveEvent(QEvent* event) {
    norvel::board::mouseLeft(*this);
    QPushButton::leaveEvent(event);
}

void CMyButtonNext::mouseMoveEvent(QMouseEvent* event) {
    norvel::board::mouseMoved(*this, event->position());
    QPushButton::mouseMoveEvent(event);
}

void CMyButtonNext::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_bPressed = 1;
        // Posted, so the main window turns after this press has been handled.
        QCoreApplication::postEvent(window(), new TurnPageEvent(1));
    }
    // The standard press takes the mouse and the pushed state; its release
    // over the button gives the click notification.
    QPushButton::mousePressEvent(event);
}

void CMyButtonNext::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_bPressed = 0;
    QPushButton::mouseReleaseEvent(event);
}
