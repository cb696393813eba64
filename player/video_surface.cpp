#include "player/video_surface.h"

#include "player/video_fit.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>
#include <cstdlib>

namespace {

constexpr std::size_t kAlign = 64; // mpv's software renderer copies less with aligned rows

} // namespace

CVideoSurface::CVideoSurface(QWidget* target) : QWidget(target) {
    // The frame covers every pixel it paints: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target->rect());
    target->installEventFilter(this);
    hide();
}

CVideoSurface::~CVideoSurface() = default;

QSize CVideoSurface::areaSize() const {
    const QSize size = target()->size();
    return size.isEmpty() ? QSize(16, 16) : size;
}

std::uint8_t* CVideoSurface::frameBuffer(QSize size, std::size_t* stride) {
    if (size != m_bufferSize || !m_buffer) {
        m_frame = QImage();
        const std::size_t rowBytes = static_cast<std::size_t>(size.width()) * 4;
        m_stride = (rowBytes + kAlign - 1) / kAlign * kAlign;
        void* memory =
            std::aligned_alloc(kAlign, m_stride * static_cast<std::size_t>(size.height()));
        m_buffer = {static_cast<std::uint8_t*>(memory), &std::free};
        m_bufferSize = m_buffer ? size : QSize();
    }
    *stride = m_stride;
    return m_buffer.get();
}

void CVideoSurface::frameReady() {
    if (!m_buffer)
        return;
    // bgr0 in memory is Qt's RGB32 on a little-endian machine.
    m_frame = QImage(m_buffer.get(), m_bufferSize.width(), m_bufferSize.height(),
                     static_cast<qsizetype>(m_stride), QImage::Format_RGB32);
    if (isHidden())
        show();
    raise();
    update();
}

void CVideoSurface::clearFrame() {
    m_frame = QImage();
    hide();
}

bool CVideoSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target() && event->type() == QEvent::Resize) {
        setGeometry(target()->rect());
        if (onResized)
            onResized();
    }
    return QWidget::eventFilter(watched, event);
}

void CVideoSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const norvel::video::FitRect fit =
        norvel::video::fitPicture(m_frame.width(), m_frame.height(), width(), height());
    const QRect picture(fit.x, fit.y, fit.width, fit.height);
    if (picture.isEmpty()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // The bars only: the picture covers the rest.
    const QRegion bars = QRegion(rect()).subtracted(picture);
    for (const QRect& bar : bars)
        painter.fillRect(bar, Qt::black);
    if (picture.size() == m_frame.size()) {
        painter.drawImage(picture.topLeft(), m_frame);
        return;
    }
    if (norvel::video::needsSmoothScale(m_frame.width(), m_frame.height(), fit.width, fit.height))
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, m_frame);
}
