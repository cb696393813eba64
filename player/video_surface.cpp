#include "player/video_surface.h"

#include "player/video_fit.h"

#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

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

QRect CVideoSurface::pictureRect() const {
    const norvel::video::FitRect fit =
        norvel::video::fitPicture(m_frame.size.width(), m_frame.size.height(), width(), height());
    return QRect(fit.x, fit.y, fit.width, fit.height);
}

void CVideoSurface::showFrame(Frame frame) {
    const QRect before = isHidden() ? QRect() : pictureRect();
    m_frame = std::move(frame);
    m_image = QImage();
    const QRect now = pictureRect();
    // A picture where the last one was repaints only itself: the bars beside
    // it are black already.
    if (!now.isEmpty() && now == before)
        update(now);
    else
        update();
    if (isHidden()) {
        // Raised once, when it first shows: a restack at every frame would
        // have the widgets beneath looked at for every picture.
        show();
        raise();
    }
}

void CVideoSurface::clearFrame() {
    m_frame = Frame();
    m_image = QImage();
    hide();
}

bool CVideoSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target() && event->type() == QEvent::Resize) {
        setGeometry(target()->rect()); // repaints the frame at the new size
        if (onAreaChanged)
            onAreaChanged(size());
    }
    return QWidget::eventFilter(watched, event);
}

bool CVideoSurface::paintDirect(QPainter& painter, const QRect& picture) {
    // Only into the plain 32-bit rows of a raster backing store, at a pure
    // offset, and only where the whole picture is to be repainted; a grab,
    // a scaled screen or a partial repaint goes through an image instead.
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    if (!m_frame.paintInto || device == nullptr || device->devType() != QInternal::Image)
        return false;
    auto* rows = static_cast<QImage*>(device);
    const QImage::Format format = rows->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        rows->devicePixelRatio() != 1.0)
        return false;
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxTranslate)
        return false;
    const QRect onDevice = picture.translated(qRound(toDevice.dx()), qRound(toDevice.dy()));
    const QRegion clip = engine->systemClip();
    if (!rows->rect().contains(onDevice) ||
        (!clip.isEmpty() && !QRegion(onDevice).subtracted(clip).isEmpty()))
        return false;
    // constBits: the painter is active on these rows, so they must not be detached.
    auto* at = const_cast<uchar*>(rows->constBits()) + onDevice.y() * rows->bytesPerLine() +
               onDevice.x() * 4;
    return m_frame.paintInto(at, rows->bytesPerLine());
}

void CVideoSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect picture = pictureRect();
    if (picture.isEmpty()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // The bars only, where they need painting: the picture covers the rest.
    const QRegion bars = event->region().subtracted(picture);
    for (const QRect& bar : bars)
        painter.fillRect(bar, Qt::black);
    const QSize own = m_frame.size;
    if (picture.size() == own && paintDirect(painter, picture))
        return;
    if (m_image.isNull() && m_frame.image)
        m_image = m_frame.image();
    if (m_image.isNull()) {
        painter.fillRect(picture, Qt::black);
        return;
    }
    if (picture.size() == m_image.size()) {
        painter.drawImage(picture.topLeft(), m_image);
        return;
    }
    if (norvel::video::needsSmoothScale(m_image.width(), m_image.height(), picture.width(),
                                        picture.height()))
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, m_image);
}
