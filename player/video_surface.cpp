#include "player/video_surface.h"

#include "player/video_fit.h"

#include <QEvent>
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
        norvel::video::fitPicture(m_frame.width(), m_frame.height(), width(), height());
    return QRect(fit.x, fit.y, fit.width, fit.height);
}

void CVideoSurface::showFrame(const QImage& frame) {
    const QRect before = isHidden() ? QRect() : pictureRect();
    m_frame = frame;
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
    m_frame = QImage();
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
    const norvel::video::FitRect fit{picture.x(), picture.y(), picture.width(), picture.height()};
    if (picture.size() == m_frame.size()) {
        painter.drawImage(picture.topLeft(), m_frame);
        return;
    }
    if (norvel::video::needsSmoothScale(m_frame.width(), m_frame.height(), fit.width, fit.height))
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, m_frame);
}
