// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/contact_sheet.h"

#include "logic/book/book.h"

#include <QFont>
#include <QPainter>

namespace norvel::bookmake {
namespace {

const QColor kOutline(220, 30, 30);
const QColor kDoubt(245, 140, 0);
const QColor kOrder(40, 90, 220, 110);

QRectF onSheet(const HotspotRect& r, double scale) {
    return QRectF(r.left * scale, r.top * scale, (r.right - r.left) * scale,
                  (r.bottom - r.top) * scale);
}

// Dimmed under a veil of the paper's colour, so the teacher sees what was left out.
void dimLeftOut(QPainter& painter, const std::vector<HotspotRect>& leftOut, double scale) {
    painter.setPen(QPen(QColor(150, 150, 150), 2, Qt::DashLine));
    painter.setBrush(QColor(255, 255, 255, 170));
    for (const HotspotRect& r : leftOut)
        painter.drawRect(onSheet(r, scale));
}

// The reading order: a faint line from each hotspot's centre to the next one's.
void drawOrder(QPainter& painter, const std::vector<WrittenHotspot>& hotspots, double scale) {
    painter.setPen(QPen(kOrder, 3, Qt::SolidLine, Qt::RoundCap));
    for (std::size_t i = 1; i < hotspots.size(); ++i)
        painter.drawLine(onSheet(hotspots[i - 1].rect, scale).center(),
                         onSheet(hotspots[i].rect, scale).center());
}

} // namespace

QImage drawContactSheet(const QImage& spread, const std::vector<WrittenHotspot>& hotspots,
                        const SheetMarks& marks) {
    QImage sheet = spread.convertToFormat(QImage::Format_RGB32);
    const double scale = static_cast<double>(sheet.width()) / book::kCanvasWidth;
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing, false);
    dimLeftOut(painter, marks.leftOut, scale);
    drawOrder(painter, hotspots, scale);
    QFont font;
    font.setFamily("DejaVu Sans");
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    for (std::size_t i = 0; i < hotspots.size(); ++i) {
        const bool doubtful = i < marks.flags.size() && !marks.flags[i].empty();
        const QColor colour = doubtful ? kDoubt : kOutline;
        const QRectF box = onSheet(hotspots[i].rect, scale);
        // A hotspot in doubt has a broken, thicker outline and a "?" by its number.
        painter.setPen(QPen(colour, doubtful ? 5 : 3, doubtful ? Qt::DashLine : Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        // The label sits on the outline's top-left corner, where it hides no text.
        const QString label = QString::number(i) + (doubtful ? "?" : "");
        const QRectF tag(box.left(), box.top() - 26, 14 + 14 * label.size(), 26);
        painter.fillRect(tag.translated(0, tag.top() < 0 ? 26 : 0), colour);
        painter.setPen(Qt::white);
        painter.drawText(tag.translated(0, tag.top() < 0 ? 26 : 0), Qt::AlignCenter, label);
    }
    painter.end();
    return sheet;
}

} // namespace norvel::bookmake
