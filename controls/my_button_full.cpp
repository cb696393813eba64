#include "controls/my_button_full.h"

#include "controls/board_button.h"
#include "player/my_video_dialog.h"

#include <QMouseEvent>
#include <QPointer>
#include <memory>

CMyButtonFull::CMyButtonFull(QWidget* parent) : QPushButton(parent) {
    norvel::board::setUpButton(this);
    norvel::board::takeFocusByTabOnly(this);
}

CMyButtonFull::~CMyButtonFull() = default;

void CMyButtonFull::paintEvent(QPaintEvent*) {
    norvel::board::paintPiece(this, boardRect(), m_bPressed, m_bHover);
}

void CMyButtonFull::enterEvent(QEnterEvent* event) {
    norvel::board::mouseOver(*this);
    QPushButton::enterEvent(event);
}

void CMyButtonFull::leaveEvent(QEvent* event) {
    norvel::board::mouseLeft(*this);
    QPushButton::leaveEvent(event);
}

void CMyButtonFull::mouseMoveEvent(QMouseEvent* event) {
    norvel::board::mouseMoved(*this, event->position());
    QPushButton::mouseMoveEvent(event);
}

void CMyButtonFull::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    m_bPressed = 1;
    QPointer<CMyButtonFull> self(this);
    // No parent: the dialog hides the main window, and a hidden parent would
    // hide the dialog with it.
    auto dialog = std::make_unique<CMyVideoDialog>();
    dialog->exec();
    if (self) {
        // The button saw neither the release nor the mouse leaving while the
        // dialog ran.
        m_bPressed = 0;
        m_bMouseOut = 1;
        m_bHover = 0;
    }
    // Its destruction puts the video packages back into their stored state.
    dialog.reset();
}

void CMyButtonFull::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        norvel::board::releaseReachesButton(this, event->position()))
        m_bPressed = 0;
    QPushButton::mouseReleaseEvent(event);
}
