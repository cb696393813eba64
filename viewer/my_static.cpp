// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/my_static.h"

#include "content/hotspots.h"
#include "content/page_image.h"
#include "logic/board/find_it.h"
#include "logic/book/book.h"
#include "logic/package/resource_ids.h"
#include "logic/reading/reading_sequence.h"
#include "platform/own_resources.h"
#include "platform/sound.h"
#include "viewer/canvas_marks.h"
#include "viewer/find_it_game.h"
#include "viewer/sound_events.h"
#include "widgets/device_paint.h"
#include "widgets/message_box.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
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

CMyStatic::CMyStatic(QWidget* parent, CFindItGame* findIt)
    : QLabel(parent), m_pFindIt(findIt),
      m_pPictures(std::make_unique<norvel::PagePictureDecoder>()) {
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
    // The picture is decoded at the device size and drawn pixel for pixel,
    // below a factor of 1 too.
    setProperty(norvel::kPaintsAtDeviceScale, true);
    resize(norvel::book::kCanvasWidth, norvel::book::kCanvasHeight);
    // Reached by Tab after the signs and the page box, never by a click: a
    // click stays the point-and-read it always was.
    setFocusPolicy(Qt::TabFocus);
    connect(CSoundEvents::instance(), &CSoundEvents::soundEnded, this, &CMyStatic::onSoundEnded);
}

CMyStatic::~CMyStatic() {
    norvel::freeModule(m_hPageModule);
    // The packages of clicks since the last draw are released too, so a
    // canvas that goes away leaves no package counted as loaded.
    releaseAudioModules();
}

int CMyStatic::pictureDecodeCount() const {
    return m_pPictures->decodeCount();
}

int CMyStatic::pictureScaleEighths() const {
    return m_pPictures->lastScaleEighths();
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

void CMyStatic::drawPicture(QPainter& painter, const QImage& image, QSize device) {
    if (image.size() == device) {
        // At device size the picture is copied pixel for pixel, from the
        // device pixel the canvas starts at: no scaling, no smoothing.
        painter.save();
        const QPoint origin = painter.deviceTransform().map(QPointF(0, 0)).toPoint();
        painter.setWorldTransform(painter.deviceTransform().inverted(), true);
        painter.drawImage(origin, image);
        painter.restore();
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image);
    }
}

void CMyStatic::paintEvent(QPaintEvent* event) {
    // A repaint asked for by the marks alone (the sentence heard, the focus
    // ring, the recording sign, a take's mark) paints them over the last
    // picture; anything more (a turn, an expose) is a draw.
    if (m_bDrawnOnce == 1 && !m_marksPending.isEmpty() &&
        (event->region() - m_marksPending).isEmpty()) {
        m_marksPending = QRegion();
        ++m_nMarkRepaints;
        // The decoder still holds the last draw's picture (same spread, same
        // size), so this decodes nothing.
        const QSize device = (QSizeF(size()) * devicePixelRatioF()).toSize();
        const QImage& image =
            m_hPageModule
                ? m_pPictures->picture(m_hPageModule, norvel::book::pictureId(m_nCurSpread), device)
                : QImage();
        if (image.isNull())
            paintBoardBeneath();
        QPainter painter(this);
        norvel::fitPainterToDevice(painter);
        if (!image.isNull())
            drawPicture(painter, image, device);
        paintMarks(painter);
        return;
    }
    m_marksPending = QRegion();
    m_nHeard = -1;
    m_heardTicket = 0;
    m_nRecording = -1;
    m_nMarkSentence = -1;
    m_nMarkStars = -1;
    ++m_nDrawCount;
    if (m_pFindIt)
        m_pFindIt->closeQuestion();
    if (m_bDrawnOnce == 1)
        releaseSpreadResources();
    if (m_pFindIt)
        m_pFindIt->setFirstPrompt(true);

    // Decoded at the size the scaled board shows it, so enlarged pages stay sharp.
    const QSize device = (QSizeF(size()) * devicePixelRatioF()).toSize();
    const QImage& image =
        m_pPictures->picture(m_hPageModule, norvel::book::pictureId(m_nCurSpread), device);
    if (!image.isNull()) {
        QPainter painter(this);
        norvel::fitPainterToDevice(painter);
        drawPicture(painter, image, device);
    } else {
        paintBoardBeneath();
    }

    const int drawnBefore = m_nDrawnSpread;
    readSpreadHotspots();
    m_bDrawnOnce = 1;
    m_nDrawnSpread = m_nCurSpread;
    afterSentencesRead(drawnBefore != m_nCurSpread);
}

void CMyStatic::afterSentencesRead(bool newSpread) {
    // The keyboard's sentence stays on a repaint of the same spread.
    const int count = static_cast<int>(m_vecHotspotRects.size());
    if (newSpread || m_nCurrent >= count)
        m_nCurrent = -1;
    if (hasFocus() && m_nCurrent < 0 && count > 0)
        m_nCurrent = 0;
    emit sentencesRead();
    if (hasFocus() && m_nCurrent >= 0) {
        QPainter painter(this);
        paintMarks(painter);
        emit currentMoved(m_nCurrent);
    }
}

bool CMyStatic::questionOpen() const {
    return m_pFindIt && m_pFindIt->isOpen();
}

QRect CMyStatic::sentenceRect(int index) const {
    if (index < 0 || index >= static_cast<int>(m_vecHotspotRects.size()))
        return {};
    const auto& r = m_vecHotspotRects[static_cast<std::size_t>(index)];
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

void CMyStatic::repaintMarks(const QRect& area) {
    const QRect inside = area.intersected(rect());
    if (inside.isEmpty())
        return;
    m_marksPending += inside;
    update(inside);
}

void CMyStatic::paintMarks(QPainter& painter) {
    const QRect heard = sentenceRect(m_nHeard);
    if (!heard.isEmpty())
        canvas_marks::paintHeard(painter, heard);
    const QRect current = sentenceRect(m_nCurrent);
    if (hasFocus() && !current.isEmpty())
        canvas_marks::paintFocus(painter, current);
    const QRect recording = sentenceRect(m_nRecording);
    if (!recording.isEmpty())
        canvas_marks::paintRecording(painter, recording, rect(), m_recordingLeft);
    const QRect marked = sentenceRect(m_nMarkSentence);
    if (!marked.isEmpty())
        canvas_marks::paintMark(painter, marked, rect(), m_nMarkStars);
}

void CMyStatic::setHeard(int index, quint64 ticket) {
    const QRect before = sentenceRect(m_nHeard);
    m_nHeard = ticket != 0 ? index : -1;
    m_heardTicket = m_nHeard >= 0 ? ticket : 0;
    const QRect after = sentenceRect(m_nHeard);
    if (before == after)
        return;
    if (!before.isEmpty())
        repaintMarks(canvas_marks::heardArea(before));
    if (!after.isEmpty())
        repaintMarks(canvas_marks::heardArea(after));
}

void CMyStatic::onSoundEnded(quint64 ticket) {
    if (ticket != 0 && ticket == m_heardTicket)
        setHeard(-1, 0);
}

std::optional<norvel::SoundTicket> CMyStatic::playSentence(int index) {
    HMODULE audio = norvel::loadModule(norvel::book::audioPackagePath(m_nCurSpread));
    m_vecAudioModules.push_back(audio);
    if (!audio) {
        norvel::showMessage(this, QStringLiteral("音频加载失败"));
        return std::nullopt;
    }
    const norvel::SoundTicket ticket =
        norvel::playSound(audio, norvel::book::sentenceSoundId(index));
    setCurrentSentence(index);
    // The sentence a find-it question asks for is never shown.
    setHeard(questionOpen() ? -1 : index, ticket.id);
    return ticket;
}

HMODULE CMyStatic::lastAudioModule() const {
    return m_vecAudioModules.empty() ? nullptr : m_vecAudioModules.back();
}

void CMyStatic::setCurrentSentence(int index) {
    if (index < -1 || index >= static_cast<int>(m_vecHotspotRects.size()) || index == m_nCurrent)
        return;
    const QRect before = sentenceRect(m_nCurrent);
    m_nCurrent = index;
    if (!hasFocus())
        return;
    if (!before.isEmpty())
        repaintMarks(canvas_marks::focusArea(before));
    const QRect after = sentenceRect(index);
    if (!after.isEmpty())
        repaintMarks(canvas_marks::focusArea(after));
    emit currentMoved(index);
}

void CMyStatic::showRecording(int sentence, double left) {
    const QRect before = sentenceRect(m_nRecording);
    if (!before.isEmpty())
        repaintMarks(canvas_marks::recordingArea(before, rect()));
    m_nRecording = sentence;
    m_recordingLeft = left;
    const QRect after = sentenceRect(sentence);
    if (!after.isEmpty())
        repaintMarks(canvas_marks::recordingArea(after, rect()));
}

void CMyStatic::showMark(int sentence, int stars) {
    const QRect before = sentenceRect(m_nMarkSentence);
    if (!before.isEmpty())
        repaintMarks(canvas_marks::markArea(before, rect()));
    m_nMarkSentence = sentence;
    m_nMarkStars = sentence >= 0 ? stars : -1;
    const QRect after = sentenceRect(sentence);
    if (!after.isEmpty())
        repaintMarks(canvas_marks::markArea(after, rect()));
}

void CMyStatic::openMenuAt(int index, QPoint global) {
    setCurrentSentence(index);
    QPointer<CMyStatic> self(this);
    const int spread = m_nDrawCount;
    const auto chosen = runSentenceMenu(this, global);
    // A draw while the menu was up took the sentence away.
    if (!self || !chosen || spread != m_nDrawCount || questionOpen())
        return;
    emit sentenceAction(*chosen, index);
}

void CMyStatic::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse || questionOpen())
        return;
    const int index = norvel::hotspotAt(m_vecHotspotRects, event->pos().x(), event->pos().y());
    if (index >= 0)
        openMenuAt(index, event->globalPos());
}

void CMyStatic::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool menuKey =
        key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    const bool mine = menuKey || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
                      key == Qt::Key_Down || key == Qt::Key_Space;
    if (!mine) {
        // Enter, Escape and the window's reading keys go on to the window.
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    if (questionOpen())
        return;
    const int count = static_cast<int>(m_vecHotspotRects.size());
    if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down) {
        const int delta = key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1;
        setCurrentSentence(norvel::reading::movedSentence(m_nCurrent, delta, count));
        return;
    }
    if (m_nCurrent < 0 || m_nCurrent >= count)
        return;
    if (key == Qt::Key_Space) {
        emit sentenceAction(SentenceAction::Read, m_nCurrent);
        return;
    }
    const QRect r = sentenceRect(m_nCurrent);
    openMenuAt(m_nCurrent, mapToGlobal(r.bottomLeft()));
}

void CMyStatic::focusInEvent(QFocusEvent*) {
    // No full repaint (a draw would stop the sound): the ring alone.
    if (m_nCurrent < 0 && !m_vecHotspotRects.empty())
        m_nCurrent = 0;
    const QRect current = sentenceRect(m_nCurrent);
    if (!current.isEmpty()) {
        repaintMarks(canvas_marks::focusArea(current));
        emit currentMoved(m_nCurrent);
    }
}

void CMyStatic::focusOutEvent(QFocusEvent*) {
    const QRect current = sentenceRect(m_nCurrent);
    if (!current.isEmpty())
        repaintMarks(canvas_marks::focusArea(current));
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
    norvel::fitPainterToDevice(painter);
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
    if (m_bOverHotspot && !playSentence(m_nHoverIndex))
        return false;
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
