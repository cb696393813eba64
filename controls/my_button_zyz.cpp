#include "controls/my_button_zyz.h"

#include "content/book.h"
#include "controls/board_button.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "res/resource_ids.h"
#include "viewer/find_it.h"
#include "viewer/my_static.h"
#include "viewer/norvel_dlg.h"

#include <QMouseEvent>
#include <QPointer>

CMyButtonZyz::CMyButtonZyz(QWidget* parent) : QPushButton(parent) {
    norvel::board::setUpButton(this);
    norvel::board::takeFocusByTabOnly(this);
}

// The main window goes only when the process ends, so nothing would miss
// these packages; they are released all the same, so that no load stays
// counted (and no mapping outlives the registry) after the window is gone.
// Any sound from them keeps playing: the player holds its own copy.
CMyButtonZyz::~CMyButtonZyz() {
    for (HMODULE module : m_vecGameModules)
        norvel::freeModule(module);
}

void CMyButtonZyz::paintEvent(QPaintEvent*) {
    norvel::board::paintPiece(this, boardRect(), m_bPressed, m_bHover);
}

void CMyButtonZyz::enterEvent(QEnterEvent* event) {
    norvel::board::mouseOver(*this);
    QPushButton::enterEvent(event);
}

void CMyButtonZyz::leaveEvent(QEvent* event) {
    norvel::board::mouseLeft(*this);
    QPushButton::leaveEvent(event);
}

void CMyButtonZyz::mouseMoveEvent(QMouseEvent* event) {
    norvel::board::mouseMoved(*this, event->position());
    QPushButton::mouseMoveEvent(event);
}

void CMyButtonZyz::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    m_bPressed = 1;
    startQuestion();
}

void CMyButtonZyz::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        norvel::board::releaseReachesButton(this, event->position()))
        m_bPressed = 0;
    QPushButton::mouseReleaseEvent(event);
}

void CMyButtonZyz::startQuestion() {
    using namespace norvel;
    QPointer<CNorvelDlg> dlg(qobject_cast<CNorvelDlg*>(window()));
    if (!dlg || !dlg->m_canvas)
        return;
    if (m_bFirstPrompt == 1) {
        // The prompt sound goes on under the box; the sentence cuts it off.
        playSound(nullptr, res::kWavePrompt);
        QPointer<CMyButtonZyz> self(this);
        showMessage(this, QStringLiteral("请根据读音在课本中选择正确的句子"));
        if (!self || !dlg || !dlg->m_canvas)
            return;
        m_bFirstPrompt = 0;
    }
    CMyStatic* canvas = dlg->m_canvas;
    const int count = static_cast<int>(canvas->m_vecHotspotRects.size());
    // A spread without hotspots has no sentence to ask for: no question, no
    // package, and the sequence keeps its value for the next real draw.
    if (count == 0)
        return;
    const int idx = findit::targetIndex(findit::programRandom().next(), count);
    // Loaded at every press; the canvas's next draw releases each load once.
    const HMODULE audio = loadModule(book::audioPackagePath(canvas->m_nCurSpread));
    m_vecGameModules.push_back(audio);
    if (!audio) {
        showMessage(this, QStringLiteral("找一找音频加载失败"));
        return;
    }
    playSound(audio, book::sentenceSoundId(idx));
    canvas->m_bFindItOpen = 1;
    canvas->m_nFindItTarget = idx;
}
