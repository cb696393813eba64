#include "controls/my_button_out.h"

#include "controls/board_button.h"

#include <QDialog>
#include <QMouseEvent>

CMyButtonOut::CMyButtonOut(QWidget* parent) : QPushButton(parent) {
    norvel::board::setUpButton(this);
    norvel::board::takeFocusByTabOnly(this);
}

CMyButtonOut::~CMyButtonOut() = default;

void CMyButtonOut::paintEvent(QPaintEvent*) {
    norvel::board::paintPiece(this, boardRect(), m_bPressed, m_bHover);
}

void CMyButtonOut::enterEvent(QEnterEvent* event) {
    norvel::board::mouseOver(*this);
    QPushButton::enterEvent(event);
}

void CMyButtonOut::leaveEvent(QEvent* event) {
    norvel::board::mouseLeft(*this);
    QPushButton::leaveEvent(event);
}

void CMyButtonOut::mouseMoveEvent(QMouseEvent* event) {
    norvel::board::mouseMoved(*this, event->position());
    QPushButton::mouseMoveEvent(event);
}

void CMyButtonOut::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    m_bPressed = 1;
    // Queued like a posted close: the main window closes after this press.
    QMetaObject::invokeMethod(window(), "close", Qt::QueuedConnection);
}

void CMyButtonOut::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        norvel::board::releaseReachesButton(this, event->position()))
        m_bPressed = 0;
    QPushButton::mouseReleaseEvent(event);
}
