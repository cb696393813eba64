#include "controls/my_button_up.h"

#include "controls/board_button.h"
#include "viewer/turn_page_event.h"

#include <QCoreApplication>
#include <QMouseEvent>

CMyButtonUp::CMyButtonUp(QWidget* parent) : QPushButton(parent) {
    norvel::board::setUpButton(this);
}

CMyButtonUp::~CMyButtonUp() = default;

void CMyButtonUp::paintEvent(QPaintEvent*) {
    norvel::board::paintPiece(this, boardRect(), m_bPressed, m_bHover);
}

void CMyButtonUp::enterEvent(QEnterEvent* event) {
    norvel::board::mouseOver(*this);
    QPushButton::enterEvent(event);
}

void CMyButtonUp::leaveEvent(QEvent* event) {
    norvel::board::mouseLeft(*this);
    QPushButton::leaveEvent(event);
}

void CMyButtonUp::mouseMoveEvent(QMouseEvent* event) {
    norvel::board::mouseMoved(*this, event->position());
    QPushButton::mouseMoveEvent(event);
}

void CMyButtonUp::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_bPressed = 1;
        // Posted, so the main window turns after this press has been handled.
        QCoreApplication::postEvent(window(), new TurnPageEvent(0));
    }
    // The standard press takes the mouse and the pushed state; its release
    // over the button gives the click notification.
    QPushButton::mousePressEvent(event);
}

void CMyButtonUp::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_bPressed = 0;
    QPushButton::mouseReleaseEvent(event);
}
