// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/video_surface.h"

#include "logic/play/video_fit.h"
#include "widgets/x11_video_output.h"

#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <cstring>

namespace {

// How far past a picture's rows its conversion may write, at most.
constexpr int kSpare = 16;

} // namespace

CVideoSurface::CVideoSurface(QWidget* target) : QWidget(target) {
    // The frame covers every pixel it paints: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target->rect());
    target->installEventFilter(this);
    m_server = X11VideoOutput::create();
    hide();
}

CVideoSurface::~CVideoSurface() = default;

int CVideoSurface::spareBeside(const QRect& picture) const {
    return qMax(0, qMin(kSpare, width() - picture.right() - 1));
}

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
    if (m_server && !now.isEmpty() && now.size() != m_frame.size && showOnServer()) {
        // The display draws the picture over the surface: the surface
        // itself repaints only its bars, when the picture moves.
        if (!m_onServer || now != before)
            update();
        m_onServer = true;
        if (isHidden()) {
            show();
            raise();
        }
        return;
    }
    if (m_onServer) {
        m_onServer = false;
        if (m_server)
            m_server->hide();
        update();
    }
    // A picture where the last one was repaints only itself and the strip of
    // the bar to its right that its conversion may write into: the rest of
    // the bars is black already.
    if (!now.isEmpty() && now == before)
        update(now.adjusted(0, 0, spareBeside(now), 0));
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
    if (m_server)
        m_server->hide();
    m_onServer = false;
    hide();
}

bool CVideoSurface::showOnServer() {
    const QSize size = m_frame.size;
    const auto write = [this, size](std::uint8_t* rows, std::ptrdiff_t stride) {
        if (m_frame.paintInto && m_frame.paintInto(rows, stride, 0))
            return true;
        // A picture the conversion cannot write in place (pixels that are
        // not square): from its image.
        if (m_image.isNull() && m_frame.image)
            m_image = m_frame.image();
        if (m_image.size() != size)
            return false;
        const QImage image = m_image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(rows + stride * y, image.constScanLine(y),
                        static_cast<std::size_t>(size.width()) * 4);
        return true;
    };
    // The window's pixels: the display scales in device pixels, the picture
    // fitted to the surface's device size.
    const qreal ratio = devicePixelRatioF();
    const QPoint origin = mapTo(window(), QPoint()) * ratio;
    const norvel::video::FitRect fit = norvel::video::fitPicture(
        size.width(), size.height(), qRound(width() * ratio), qRound(height() * ratio));
    const QRect onDevice(origin.x() + fit.x, origin.y() + fit.y, fit.width, fit.height);
    if (m_server->show(static_cast<std::uint32_t>(window()->winId()), onDevice, size, write))
        return true;
    // Refused: from now on the frames come at the size shown and are painted here.
    m_server.reset();
    if (onAreaChanged)
        onAreaChanged(this->size());
    return false;
}

bool CVideoSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target() && event->type() == QEvent::Resize) {
        setGeometry(target()->rect()); // repaints the frame at the new size
        if (onAreaChanged)
            onAreaChanged(size());
        if (m_onServer) { // the display's picture moves with it
            Frame again = m_frame;
            showFrame(std::move(again));
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool CVideoSurface::paintDirect(QPainter& painter, const QRect& picture) {
    // This writes into the painter's pixels behind its back, which holds
    // only for Qt's raster engine painting a QImage (the backing store of a
    // raster window, or an image a widget is rendered into): that engine
    // draws straight into the image's rows, its device transform is where
    // the widget lies in them, and its system clip is the region being
    // repainted. Every other engine or device (a pixmap of another kind, a
    // recorded picture, a printer, an OpenGL surface) and every other row
    // layout, pixel ratio, transform or partial repaint goes through an image
    // of the frame and QPainter::drawImage instead, which any device takes.
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    if (!m_frame.paintInto || device == nullptr || engine->type() != QPaintEngine::Raster ||
        device->devType() != QInternal::Image)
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
    const auto inClip = [&](const QRect& area) {
        return rows->rect().contains(area) &&
               (clip.isEmpty() || QRegion(area).subtracted(clip).isEmpty());
    };
    if (!inClip(onDevice))
        return false;
    // The bar right of the picture, as far as it is repainted now, may take
    // what the conversion writes past the picture's rows; the bars are
    // painted after the picture.
    const int room = spareBeside(picture);
    const QRect spare(onDevice.right() + 1, onDevice.top(), room, onDevice.height());
    const int spareColumns = room > 0 && inClip(spare) ? room : 0;
    // constBits: the painter is active on these rows, so they must not be detached.
    auto* at = const_cast<uchar*>(rows->constBits()) + onDevice.y() * rows->bytesPerLine() +
               onDevice.x() * 4;
    return m_frame.paintInto(at, rows->bytesPerLine(), spareColumns);
}

void CVideoSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect picture = pictureRect();
    if (picture.isEmpty() || m_onServer) {
        // Under the display's picture too: it covers that part of the window.
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // The bars only, where they need painting: the picture covers the rest.
    const QRegion bars = event->region().subtracted(picture);
    const bool direct = picture.size() == m_frame.size && paintDirect(painter, picture);
    for (const QRect& bar : bars)
        painter.fillRect(bar, Qt::black);
    if (direct)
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
