#pragma once
// The layer the player draws into: a child laid over the attached widget,
// following its size, transparent for the mouse so that the widget below
// still gets its own clicks and double-clicks. Hidden until the first frame,
// so the widget's own background shows where nothing has been drawn yet.

#include <QImage>
#include <QWidget>
#include <functional>

class CVideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit CVideoSurface(QWidget* target);
    ~CVideoSurface() override;

    QWidget* target() const { return parentWidget(); }
    // Shows `frame` scaled to fit the area with its proportions kept and
    // black bars beside it, until the next frame or clearFrame(). The image
    // is kept as it is (not copied), so it may borrow the player's pixels.
    void showFrame(const QImage& frame);
    void clearFrame();

    // Called with the area's new size when the target's size changes.
    std::function<void(QSize)> onAreaChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect pictureRect() const; // where the frame goes in the area

    QImage m_frame;
};
