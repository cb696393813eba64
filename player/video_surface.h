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
    QSize frameSize() const;
    // A buffer of frameSize() pixels (format bgr0, 64-byte aligned stride)
    // for the renderer to fill; then frameReady() shows it.
    std::uint8_t* frameBuffer(std::size_t* stride);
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
