// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Painting on a board smaller than its logical size. Qt's painter never maps
// a logical pixel onto less than one device pixel: on a window whose device
// pixel ratio is below 1 it paints at ratio 1 while the window, its children's
// places and the clip follow the true ratio, so whatever a widget paints lands
// too large and too far right and down, and is cut off.

#include <QObject>

class QPainter;
class QWidget;

namespace norvel {

// Marks a widget (a dynamic property) that paints itself at its device size
// below ratio 1, with fitPainterToDevice; the application's paint for small
// ratios leaves it alone.
inline constexpr const char* kPaintsAtDeviceScale = "norvelPaintsAtDeviceScale";

// Called on a painter just begun on a widget: where the device pixel ratio is
// below 1 the painter gets the transform the ratio asks for, so logical
// coordinates reach the device pixels the window system shows them at.
// Nothing changes at a ratio of 1 or above. The ratio it applied (1 when none).
double fitPainterToDevice(QPainter& painter);

// Whether this Qt's painter paints at ratio 1 on a device whose ratio is
// below 1, so that SmallScalePaint is needed there.
bool painterNeedsFitting();

// Installed on the application where the board's factor is below 1: every
// widget that does not paint at device scale itself paints the piece a paint
// asks for at its logical size, and that picture is drawn smoothed into the
// device pixels the piece covers. The widgets' own painting, Qt's included
// (the page box's digits, message boxes, the tip), stays as it is.
class SmallScalePaint : public QObject {
public:
    explicit SmallScalePaint(QObject* parent = nullptr) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_rendering = nullptr; // the widget painting into the logical picture
};

} // namespace norvel
