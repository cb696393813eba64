// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The spread large: its picture with every hotspot drawn as a numbered
// outline, the selected one with handles. The mouse and the keys only ask:
// the view reports what the teacher did and its owner edits the book, then
// hands the view the new hotspots.

#include "logic/book/hotspot_rect.h"

#include <QImage>
#include <QWidget>
#include <vector>

namespace norvel::studio {

struct ShownHotspot {
    HotspotRect rect;
    bool flagged = false;
};

class SpreadView : public QWidget {
    Q_OBJECT

public:
    explicit SpreadView(QWidget* parent = nullptr);

    void setSpread(QImage picture, std::vector<ShownHotspot> hotspots);
    void setHotspots(std::vector<ShownHotspot> hotspots);
    void setSelected(int index);
    int selected() const { return m_selected; }
    // Screen pixels per canvas pixel; 0 fits the view to `available`.
    void setZoom(double zoom);
    void fitTo(QSize available);
    double zoom() const { return m_zoom; }

    QSize sizeHint() const override;
    // Canvas point to view point and back.
    QPointF toView(QPointF canvas) const { return canvas * m_zoom; }
    QPoint toCanvas(QPointF view) const;

signals:
    void selectionChanged(int index);
    void moveRequested(int index, int dx, int dy);
    void rectRequested(int index, norvel::HotspotRect rect);
    void drawRequested(norvel::HotspotRect rect);
    void keysReleased();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Move, Corner, Draw };
    QRectF viewRect(const HotspotRect& r) const;
    int cornerAt(QPointF view) const; // 0..3 of the selected hotspot, or -1
    HotspotRect dragged() const;      // the rectangle the running drag shows

    QImage m_picture;
    std::vector<ShownHotspot> m_hotspots;
    int m_selected = -1;
    double m_zoom = 1.0;
    Drag m_drag = Drag::None;
    int m_corner = -1;
    QPoint m_from; // canvas point where the drag began
    QPoint m_to;
};

} // namespace norvel::studio
