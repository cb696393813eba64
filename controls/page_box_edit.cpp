// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/page_box_edit.h"

#include "platform/own_resources.h"
#include "logic/package/resource_ids.h"

#include <QPainter>

CPageBoxEdit::CPageBoxEdit(QWidget* parent) : QLineEdit(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPageBoxEdit::paintEvent(QPaintEvent* event) {
    {
        // The window shows the board one to one, so the box's geometry in
        // the window is its piece of the board. The style's frame then draws
        // over it as it drew over the window.
        const QImage piece = norvel::loadBitmapPiece(norvel::res::kBitmapBoard, geometry());
        QPainter painter(this);
        if (!piece.isNull())
            painter.drawImage(0, 0, piece);
    }
    QLineEdit::paintEvent(event);
}
