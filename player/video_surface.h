#pragma once
// The layer the player draws into: a child laid over the attached widget,
// following its size, transparent for the mouse so that the widget below
// still gets its own clicks and double-clicks. Hidden until the first frame,
// so the widget's own background shows where nothing has been drawn yet.

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class CVideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit CVideoSurface(QWidget* target);
    ~CVideoSurface() override;

    QWidget* target() const { return parentWidget(); }
    // The size a frame is drawn at when the picture's own size is not known.
    QSize areaSize() const;
    // A buffer of `size` pixels (format bgr0, 64-byte aligned stride) for the
    // renderer to fill; then frameReady() shows it, scaled to fit the area
    // with its proportions kept and black bars beside it.
    std::uint8_t* frameBuffer(QSize size, std::size_t* stride);
    void frameReady();
    void clearFrame();

    // Called when the target's size changes, so that the renderer can redraw.
    std::function<void()> onResized;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<std::uint8_t, void (*)(void*)> m_buffer{nullptr, nullptr};
    QSize m_bufferSize;
    std::size_t m_stride = 0;
    QImage m_frame;
};
