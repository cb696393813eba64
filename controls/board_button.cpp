/*
 * Sets up skinned buttons and paints each from the board bitmap that lookBitmap picks for its
 * pressed and hover flags.
 */
#include "controls/board_button.h"

#include "controls/board_look.h"
#include "platform/own_resources.h"

#include <QPainter>
#include <QPushButton>

namespace norvel::board {

void setUpButton(QPushButton* button) {
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setAttribute(Qt::WA_OpaquePaintEvent);
    button->setAutoFillBackground(false);
    button->setMouseTracking(true);
}

void takeFocusByTabOnly(QPushButton* button) {
    button->setFocusPolicy(Qt::TabFocus);
}

void paintPiece(QWidget* button, const QRect& source, int pressed, int hover) {
    const QImage board = loadBitmap(lookBitmap(pressed, hover));
    if (board.isNull())
        return;
    QPainter painter(button);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(button->rect(), board, source);
}

bool releaseReachesButton(const QWidget* button, const QPointF& position) {
    // toPoint rounds to the nearest pixel: on a button 63 pixels wide, x = 62.4 is inside and 62.5
    // is not.
    return button->rect().contains(position.toPoint());
}

} // namespace norvel::board
