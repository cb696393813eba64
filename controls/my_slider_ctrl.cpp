// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/my_slider_ctrl.h"

#include "logic/play/slider_codes.h"
#include "logic/play/slider_press.h"
#include "platform/own_resources.h"
#include "logic/package/resource_ids.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

using namespace norvel::slider;

namespace {

// The pieces of bitmap 155.
const QRect kEmptyTrack(6, 8, 438, 14);
constexpr int kLitLeft = 8;
constexpr int kLitTop = 31;
constexpr int kLitHeight = 14;
const QRect kKnob(457, 19, 18, 14);

} // namespace

CMySliderCtrl::CMySliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::NoTicks);
    setFocusPolicy(Qt::StrongFocus);
    // The bitmap covers every pixel: nothing of the standard look is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(this, &QAbstractSlider::actionTriggered, this, &CMySliderCtrl::onAction);
    // A page is a fifth of the range, as on the standard slider.
    connect(this, &QAbstractSlider::rangeChanged, this,
            [this](int min, int max) { setPageStep(std::max(1, (max - min) / 5)); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        emit scrolled(TB_THUMBPOSITION);
        emit scrolled(TB_ENDTRACK);
    });
}

CMySliderCtrl::~CMySliderCtrl() = default;

QRect CMySliderCtrl::channelRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
}

QRect CMySliderCtrl::thumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

bool CMySliderCtrl::event(QEvent* event) {
    const bool handled = QSlider::event(event);
    // The style's polish takes the opaque paint off sliders; the pieces cover
    // every pixel, so a move of the knob leaves the window beneath alone.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

void CMySliderCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Loaded for every paint, like the other skinned pieces.
    const QImage pieces = norvel::loadBitmap(norvel::res::kBitmapSlider);
    if (pieces.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect client = rect();
    const QRect thumb = thumbRect();
    painter.drawImage(client, pieces, kEmptyTrack);
    const int lit = thumb.left() - client.left();
    if (lit > 0)
        painter.drawImage(QRect(client.topLeft(), QSize(lit, kLitHeight)), pieces,
                          QRect(kLitLeft, kLitTop, lit, kLitHeight));
    const int thumbWidth = thumb.width();
    const int thumbHeight = thumb.height();
    painter.drawImage(QRect(thumb.left() - 1, thumb.top() - 3, thumbWidth + 10, thumbHeight + 4),
                      pieces, kKnob);
}

void CMySliderCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        if (!thumbRect().contains(at)) {
            const QRect channel = channelRect();
            // Half-open right edge, as the press arithmetic counts the channel.
            const int pos =
                norvel::sliderPressPosition(channel.left(), channel.right() + 1, maximum(), at.x());
            // Moving the knob here notifies nobody.
            const QSignalBlocker quiet(this);
            setValue(pos);
            update();
        }
    }
    QSlider::mousePressEvent(event);
}

void CMySliderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    const bool paging = !isSliderDown() && event->button() == Qt::LeftButton;
    QSlider::mouseReleaseEvent(event);
    if (paging)
        emit scrolled(TB_ENDTRACK);
}

void CMySliderCtrl::keyPressEvent(QKeyEvent* event) {
    // The keys of the standard slider: left and up go toward the start, right
    // and down toward the end, Page Up toward the start, Home and End to the ends.
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = SliderToMinimum;
        break;
    case Qt::Key_End:
        action = SliderToMaximum;
        break;
    default:
        QSlider::keyPressEvent(event);
        return;
    }
    triggerAction(action);
    event->accept();
}

void CMySliderCtrl::keyReleaseEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (!event->isAutoRepeat())
            emit scrolled(TB_ENDTRACK);
        break;
    default:
        break;
    }
    QSlider::keyReleaseEvent(event);
}

void CMySliderCtrl::onAction(int action) {
    switch (action) {
    case SliderSingleStepSub:
        emit scrolled(TB_LINEUP);
        break;
    case SliderSingleStepAdd:
        emit scrolled(TB_LINEDOWN);
        break;
    case SliderPageStepSub:
        emit scrolled(TB_PAGEUP);
        break;
    case SliderPageStepAdd:
        emit scrolled(TB_PAGEDOWN);
        break;
    case SliderToMinimum:
        emit scrolled(TB_TOP);
        break;
    case SliderToMaximum:
        emit scrolled(TB_BOTTOM);
        break;
    case SliderMove:
        emit scrolled(TB_THUMBTRACK);
        break;
    default:
        break;
    }
}
