// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/contact_sheet.h"

#include "logic/book/book.h"

#include <QFont>
#include <QPainter>

namespace norvel::bookmake {

QImage drawContactSheet(const QImage& spread, const std::vector<WrittenHotspot>& hotspots) {
    QImage sheet = spread.convertToFormat(QImage::Format_RGB32);
    const double scale = static_cast<double>(sheet.width()) / book::kCanvasWidth;
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QFont font;
    font.setFamily("DejaVu Sans");
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    const QColor outline(220, 30, 30);
    for (std::size_t i = 0; i < hotspots.size(); ++i) {
        const HotspotRect& r = hotspots[i].rect;
        const QRectF box(r.left * scale, r.top * scale, (r.right - r.left) * scale,
                         (r.bottom - r.top) * scale);
        painter.setPen(QPen(outline, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        // The label sits on the outline's top-left corner, where it hides no text.
        const QString label = QString::number(i);
        const QRectF tag(box.left(), box.top() - 26, 14 + 14 * label.size(), 26);
        painter.fillRect(tag.translated(0, tag.top() < 0 ? 26 : 0), outline);
        painter.setPen(Qt::white);
        painter.drawText(tag.translated(0, tag.top() < 0 ? 26 : 0), Qt::AlignCenter, label);
    }
    painter.end();
    return sheet;
}

} // namespace norvel::bookmake
