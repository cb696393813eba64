#include "controls/my_button_tiao.h"

#include "controls/board_button.h"
#include "controls/go_to_page.h"
#include "platform/message_box.h"
#include "viewer/my_static.h"
#include "viewer/norvel_dlg.h"

#include <QMouseEvent>
#include <QPointer>

CMyButtonTiao::CMyButtonTiao(QWidget* parent) : QPushButton(parent) {
    norvel::board::setUpButton(this);
    norvel::board::takeFocusByTabOnly(this);
}

CMyButtonTiao::~CMyButtonTiao() = default;

void CMyButtonTiao::paintEvent(QPaintEvent*) {
    norvel::board::paintPiece(this, boardRect(), m_bPressed, m_bHover);
}

void CMyButtonTiao::enterEvent(QEnterEvent* event) {
    norvel::board::mouseOver(*this);
    QPushButton::enterEvent(event);
}

void CMyButtonTiao::leaveEvent(QEvent* event) {
    norvel::board::mouseLeft(*this);
    QPushButton::leaveEvent(event);
}

void CMyButtonTiao::mouseMoveEvent(QMouseEvent* event) {
    norvel::board::mouseMoved(*this, event->position());
    QPushButton::mouseMoveEvent(event);
}

void CMyButtonTiao::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    m_bPressed = 1;
    goToPage();
}

void CMyButtonTiao::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        norvel::board::releaseReachesButton(this, event->position()))
        m_bPressed = 0;
    QPushButton::mouseReleaseEvent(event);
}

void CMyButtonTiao::goToPage() {
    QPointer<CNorvelDlg> dlg(qobject_cast<CNorvelDlg*>(window()));
    if (!dlg || !dlg->m_canvas)
        return;
    // Text that holds no integer has already been told by the exchange; the
    // page read before then stands and the jump goes on with it.
    dlg->UpdateData(true);
    if (!dlg || !dlg->m_canvas)
        return;
    const auto spread = norvel::nav::goToSpread(dlg->m_nPage);
    if (!spread) {
        norvel::showMessage(dlg, QStringLiteral("请输入1到75之间的页码"));
        return;
    }
    // The page box keeps the text as typed.
    dlg->m_canvas->m_nCurSpread = *spread;
    dlg->m_canvas->update();
}
