// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layer the player draws into: a child laid over the attached widget,
// following its size, transparent for the mouse so that the widget below
// still gets its own clicks and double-clicks. Hidden until the first frame,
// so the widget's own background shows where nothing has been drawn yet.

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

class QPainter;
class X11VideoOutput;

class CVideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit CVideoSurface(QWidget* target);
    ~CVideoSurface() override;

    QWidget* target() const { return parentWidget(); }

    // A picture that paints itself: `size` pixels, written either straight
    // into 32-bit rows (B, G, R, 255 in memory; up to `spare` pixels past
    // each row may be written too, which the surface paints over) or as an
    // image of its own.
    struct Frame {
        QSize size;
        std::function<bool(uchar* rows, qsizetype stride, int spare)> paintInto;
        std::function<QImage()> image;
    };
    // Shows `frame` fitted to the area with its proportions kept and black
    // bars beside it, until the next frame or clearFrame(). Where it is
    // shown at its own size on a window whose rows can be written, it is
    // painted straight into them: no converted copy of it is kept or copied.
    void showFrame(Frame frame);
    void clearFrame();

    // Whether the display scales a picture for it (the X server, see
    // X11VideoOutput): a frame may then come at its own size, however far
    // that is from the size shown, and is scaled there.
    bool displayScales() const { return m_server != nullptr; }

    // Called with the area's new size when the target's size changes, or
    // when the display stops scaling (a frame it refused): frames are then
    // wanted at the size they are shown.
    std::function<void(QSize)> onAreaChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect pictureRect() const; // where the frame goes in the area
    // The columns of the bar right of `picture` that its conversion may write into.
    int spareBeside(const QRect& picture) const;
    // Writes the frame straight into the rows the painter paints (Qt's
    // raster engine on a 32-bit image only); false, having written nothing,
    // on any other device, and the frame is then drawn from its image.
    bool paintDirect(QPainter& painter, const QRect& picture);

    // Hands the frame to the display to be scaled there; false when it
    // cannot, and the display is not asked again.
    bool showOnServer();

    Frame m_frame;
    QImage m_image; // the frame as an image, made when it is first painted as one
    std::unique_ptr<X11VideoOutput> m_server;
    bool m_onServer = false; // the frame on the screen is the display's
};
