// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/my_static.h"

#include "content/hotspots.h"
#include "content/page_image.h"
#include "logic/board/find_it.h"
#include "logic/book/book.h"
#include "logic/package/resource_ids.h"
#include "platform/own_resources.h"
#include "platform/sound.h"
#include "viewer/find_it_game.h"
#include "widgets/message_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <string>

namespace {

// Qt repaints a widget whose active and inactive colours differ whenever its
// window is activated or deactivated. For the canvas every repaint is a draw
// that would close the open question, so both groups are made the same.
void makeActivationNeutral(QWidget* widget) {
    QPalette palette = widget->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setBrush(QPalette::Inactive, r, palette.brush(QPalette::Active, r));
    }
    widget->setPalette(palette);
}

} // namespace

CMyStatic::CMyStatic(QWidget* parent, CFindItGame* findIt) : QLabel(parent), m_pFindIt(findIt) {
    // Stored unchecked: without the page package the canvas shows no picture,
    // while hotspots and sounds still work.
    m_hPageModule = norvel::loadModule(norvel::book::kPagePackage);
    // The book is as long as its run of pictures; fixed for the canvas's life.
    m_nLastSpread = norvel::book::lastSpreadOf([this](std::uint16_t id) {
        return m_hPageModule && norvel::hasResource(m_hPageModule, norvel::book::kPictureType, id);
    });
    // Opaque: a repaint of the window around it (an activation change) must
    // not draw the canvas, since every draw closes the open question. Where a
    // draw has no picture it paints the board beneath itself instead.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setMouseTracking(true);
    makeActivationNeutral(this);
    resize(norvel::book::kCanvasWidth, norvel::book::kCanvasHeight);
}

CMyStatic::~CMyStatic() {
    norvel::freeModule(m_hPageModule);
    // The packages of clicks since the last draw are released too, so a
    // canvas that goes away leaves no package counted as loaded.
    releaseAudioModules();
}

void CMyStatic::PlaceInParent() {
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    const int w = parent->width();
    const int h = parent->height();
    setGeometry(w * 130 / 1094, h * 100 / 694, norvel::book::kCanvasWidth,
                norvel::book::kCanvasHeight);
}

void CMyStatic::releaseAudioModules() {
    // The sound stops before any package it may play from is released.
    norvel::stopSound();
    for (HMODULE module : m_vecAudioModules)
        norvel::freeModule(module);
    m_vecAudioModules.clear();
}

void CMyStatic::releaseSpreadResources() {
    m_vecHotspotRects.clear();
    m_vecHotspotTexts.clear();
    emit hotspotsReleased();
    releaseAudioModules();
    if (m_pFindIt)
        m_pFindIt->releaseGameModules();
}

void CMyStatic::showSpread(int spread) {
    m_nCurSpread = spread;
    update();
}

void CMyStatic::readSpreadHotspots() {
    std::vector<std::string> texts;
    const auto result = norvel::readHotspots(norvel::book::kHotspotDocument, m_nCurSpread,
                                             m_vecHotspotRects, texts);
    for (const std::string& text : texts)
        m_vecHotspotTexts.push_back(QString::fromStdString(text));
    // Both lists stay equally long whatever the reader returned.
    m_vecHotspotRects.resize(m_vecHotspotTexts.size());
    if (result == norvel::HotspotLoad::DocumentError && !m_bXmlMessageQueued) {
        // Shown after this paint has returned: a box opened inside a paint
        // would run its event loop in the middle of it. While the box is up no
        // second copy is queued.
        m_bXmlMessageQueued = true;
        QPointer<CMyStatic> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                norvel::showMessage(self, QStringLiteral("err xml"));
                if (self)
                    self->m_bXmlMessageQueued = false;
            },
            Qt::QueuedConnection);
    }
}

void CMyStatic::paintEvent(QPaintEvent*) {
    ++m_nDrawCount;
    if (m_pFindIt)
        m_pFindIt->closeQuestion();
    if (m_bDrawnOnce == 1)
        releaseSpreadResources();
    if (m_pFindIt)
        m_pFindIt->setFirstPrompt(true);

    // Decoded at the size the scaled board shows it, so enlarged pages stay sharp.
    const QSize device = (QSizeF(size()) * devicePixelRatioF()).toSize();
    QImage image;
    norvel::LoadPageImage(image, m_hPageModule, norvel::book::pictureId(m_nCurSpread), device);
    if (!image.isNull()) {
        QPainter painter(this);
        // At device size the picture maps pixel for pixel; smoothing would
        // only blur it by the fractional place of a scaled canvas.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, image.size() != device);
        painter.drawImage(rect(), image);
    } else {
        paintBoardBeneath();
    }

    readSpreadHotspots();
    m_bDrawnOnce = 1;
}

void CMyStatic::paintBoardBeneath() {
    // What the window would show here if the canvas drew nothing: its board,
    // which it stretches over its whole client area.
    QWidget* parent = parentWidget();
    const QImage board = norvel::loadBitmap(norvel::res::kBitmapBoard);
    if (parent == nullptr || board.isNull() || parent->width() <= 0 || parent->height() <= 0)
        return;
    const double sx = static_cast<double>(board.width()) / parent->width();
    const double sy = static_cast<double>(board.height()) / parent->height();
    const QRectF beneath(x() * sx, y() * sy, width() * sx, height() * sy);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), board, beneath);
}

void CMyStatic::setOverHotspot(int over) {
    if (over == m_bOverHotspot)
        return;
    m_bOverHotspot = over;
    if (over)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

std::optional<QString> CMyStatic::OnMouseMove(QPoint point) {
    if (m_pFindIt && m_pFindIt->isOpen())
        return std::nullopt;
    const int index = norvel::hotspotAt(m_vecHotspotRects, point.x(), point.y());
    if (index < 0) {
        setOverHotspot(0);
        return QString();
    }
    m_nHoverIndex = index;
    setOverHotspot(1);
    return m_vecHotspotTexts[static_cast<std::size_t>(index)];
}

bool CMyStatic::OnLButtonDown(QPoint point) {
    if (m_bOverHotspot) {
        HMODULE audio = norvel::loadModule(norvel::book::audioPackagePath(m_nCurSpread));
        m_vecAudioModules.push_back(audio);
        if (!audio) {
            norvel::showMessage(this, QStringLiteral("音频加载失败"));
            return false;
        }
        norvel::playSound(audio, norvel::book::sentenceSoundId(m_nHoverIndex));
    }
    if (m_pFindIt && m_pFindIt->isOpen()) {
        // A target outside the list (a spread re-read since the question
        // opened) is never hit.
        const int target = m_pFindIt->target();
        const bool hit =
            target >= 0 && target < static_cast<int>(m_vecHotspotRects.size()) &&
            m_vecHotspotRects[static_cast<std::size_t>(target)].contains(point.x(), point.y());
        if (hit) {
            const int r = norvel::findit::programRandom().next();
            norvel::playSound(nullptr,
                              static_cast<std::uint16_t>(norvel::findit::praiseSoundId(r)));
            m_pFindIt->closeQuestion();
        } else {
            norvel::playSound(nullptr, norvel::res::kWaveWrong);
        }
        return false;
    }
    return true;
}

void CMyStatic::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    if (OnLButtonDown(event->position().toPoint()))
        QLabel::mousePressEvent(event);
}
