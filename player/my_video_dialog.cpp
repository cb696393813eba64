// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/my_video_dialog.h"

#include "controls/my_slider_ctrl.h"
#include "logic/package/resource_ids.h"
#include "logic/package/video_package_format.h"
#include "logic/play/play_position.h"
#include "media/avplayer.h"
#include "platform/memory_return.h"
#include "platform/own_resources.h"
#include "player/my_dialog_full.h"
#include "player/set_video_package_state.h"
#include "widgets/message_box.h"
#include "widgets/window_helpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using norvel::video::VideoPackageState;

namespace {

constexpr int kRefreshMs = 500;
// Stands in until a unit is opened and the range becomes its length in whole seconds.
constexpr int kInitialRange = 10000;
// The background's size when bitmap 153 cannot be loaded, so the controls keep their places.
constexpr QSize kDefaultSize(900, 592);

const QRect kVideoArea(41, 35, 661, 475);
const QRect kSlider(97, 521, 438, 14);
constexpr int kButtonLeft = 717;
constexpr int kButtonWidth = 135;
constexpr int kButtonHeight = 50;
const QRect kPlayPause(717, 450, 135, 50);

// Index 0 is unit 1, the same order as `kUnitPackages` is read in.
const char* const kUnitNames[norvel::video::kUnitCount] = {
    "Unit One", "Unit Two", "Unit Three", "Unit Four", "Unit Five", "Unit Six",
};

QString playLabel() {
    return QStringLiteral("播放");
}
QString pauseLabel() {
    return QStringLiteral("暂停");
}
// What the video area says when a unit plays without a picture, or not at all.
QString soundOnlyNote() {
    return QStringLiteral("这个动画的画面无法显示，只播放声音");
}
QString unplayableNote() {
    return QStringLiteral("这个动画无法播放");
}

} // namespace

CMyVideoDialog::CMyVideoDialog(QWidget* mainWindow, CMyDialogFull* fullDlg)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      m_fontButtons(QStringLiteral("Arial"), 15), m_pMainWnd(mainWindow), m_pFullDlg(fullDlg) {
    m_pPlayer = new avplayer();
    setWindowTitle(QStringLiteral("Mivora动画"));
    // The background paints every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_videoArea = new QLabel(this);
    m_videoArea->installEventFilter(this);
    m_videoArea->setAlignment(Qt::AlignCenter);
    m_videoArea->setFont(m_fontButtons);
    QPalette dark = m_videoArea->palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    m_videoArea->setPalette(dark);
    m_slider = new CMySliderCtrl(this);
    for (int i = 0; i < norvel::video::kUnitCount; ++i) {
        m_btnUnits[i] = new QPushButton(QString::fromLatin1(kUnitNames[i]), this);
        connect(m_btnUnits[i], &QPushButton::clicked, this, [this, i] { OnUnit(i + 1); });
    }
    m_btnPlayPause = new QPushButton(playLabel(), this);
    connect(m_btnPlayPause, &QPushButton::clicked, this, &CMyVideoDialog::OnPlayPause);
    connect(m_slider, &CMySliderCtrl::scrolled, this, &CMyVideoDialog::OnHScroll);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // Enter must not click the focused button.
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // The client area takes the background's size; the window is centred over
    // the main window, which hides while the dialog runs.
    const QImage background = norvel::loadBitmap(norvel::res::kBitmapVideoBackground);
    setFixedSize(background.isNull() ? kDefaultSize : background.size());
    if (m_pMainWnd) {
        move(m_pMainWnd->geometry().center() - rect().center());
        m_pMainWnd->hide();
    }
    OnInitDialog();
}

CMyVideoDialog::~CMyVideoDialog() {
    // A dialog that never went through its close steps still lets go of the
    // package before it is stored.
    if (m_pPlayer != nullptr) {
        // `OnClose` leaves `m_pPlayer` null, so this branch runs only when it was never reached.
        if (m_bPlayerOpen)
            m_pPlayer->close();
        delete m_pPlayer;
        m_pPlayer = nullptr;
    }
    // The window is gone: a failure message has no owner.
    if (!m_bHandedOver)
        norvel::video::StoreVideoPackages(nullptr);
}

void CMyVideoDialog::OnInitDialog() {
    m_videoArea->setGeometry(kVideoArea);
    m_slider->setGeometry(kSlider);
    for (int i = 0; i < norvel::video::kUnitCount; ++i) {
        // Rows are 60 apart and 50 high, leaving gaps of 10: the first starts at 50, the sixth at
        // 350.
        m_btnUnits[i]->setGeometry(kButtonLeft, 50 + 60 * i, kButtonWidth, kButtonHeight);
        m_btnUnits[i]->setFont(m_fontButtons);
    }
    m_btnPlayPause->setGeometry(kPlayPause);
    m_btnPlayPause->setFont(m_fontButtons);
    // There is nothing to play or pause until `OnUnit` has opened a package.
    m_btnPlayPause->setEnabled(false);
    m_slider->setRange(0, kInitialRange);
}

void CMyVideoDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage background = norvel::loadBitmap(norvel::res::kBitmapVideoBackground);
    if (background.isNull()) {
        // The opaque-paint attribute means Qt clears nothing beforehand, so the area must be
        // filled even without a bitmap.
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), background);
}

bool CMyVideoDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_videoArea && event->type() == QEvent::MouseButtonDblClick) {
        OnVideoDblClk();
        // Stops the event here, so the label does not handle the double click as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CMyVideoDialog::keyPressEvent(QKeyEvent* event) {
    if (norvel::swallowEnter(event))
        return;
    QDialog::keyPressEvent(event); // Escape: reject, the close steps
}

void CMyVideoDialog::startRefresh() {
    // Choosing another unit comes here with the timer running; without this its id would be
    // overwritten and the old timer would go on firing.
    stopRefresh();
    m_nRefreshTimer = startTimer(kRefreshMs);
}

void CMyVideoDialog::stopRefresh() {
    norvel::stopTimer(this, m_nRefreshTimer);
}

void CMyVideoDialog::OnUnit(int unit) {
    if (m_pPlayer == nullptr || unit < 1 || unit > norvel::video::kUnitCount)
        return;
    const char* path = norvel::video::kUnitPackages[unit - 1];
    if (m_bPlayerOpen) {
        // The package is opened exclusively next: the player lets go of it first.
        m_pPlayer->close();
    } else {
        m_pPlayer->subclasswindow(m_videoArea, 0);
        m_slider->setFocus();
    }
    norvel::video::SetVideoPackageState(path, VideoPackageState::Playable, this);
    m_strVideoPath = QString::fromLatin1(path);
    m_pPlayer->open(path, 0, 0);
    m_pPlayer->play(0);
    // A unit that cannot play, or plays its sound alone (a picture too large
    // or in a form the player does not show), says so in the video area
    // rather than stand as if it played.
    const bool plays = m_pPlayer->isOpen();
    showNote(!plays ? unplayableNote() : !m_pPlayer->showsPicture() ? soundOnlyNote() : QString());
    m_btnPlayPause->setEnabled(plays);
    m_btnPlayPause->setText(plays ? pauseLabel() : playLabel());
    startRefresh();
    m_slider->setRange(0, norvel::video::wholeSeconds(m_pPlayer->duration()));
    m_bPlayerOpen = 1;
}

void CMyVideoDialog::showNote(const QString& note) {
    // The note stands on a dark area; without one the area is clear, so the
    // background shows wherever the player draws nothing.
    m_videoArea->setText(note);
    m_videoArea->setAutoFillBackground(!note.isEmpty());
}

void CMyVideoDialog::timerEvent(QTimerEvent*) {
    if (m_pPlayer == nullptr)
        return;
    // The range is refreshed before the value, so that the position is set against the current
    // length.
    m_slider->setRange(0, norvel::video::wholeSeconds(m_pPlayer->duration()));
    m_slider->setValue(norvel::video::wholeSeconds(m_pPlayer->curr_play_time()));
    m_slider->update();
}

// `seekFraction` decides from the scroll code whether to seek at all; an empty result leaves the
// player where it is.
void CMyVideoDialog::OnHScroll(int code) {
    if (m_pPlayer != nullptr) {
        // The slider has already applied its own step or drag.
        if (const auto f =
                norvel::video::seekFraction(code, m_slider->GetPos(), m_pPlayer->duration()))
            m_pPlayer->seek_to(*f);
    }
    m_slider->update();
}

// The button's text is the only record here of whether the video is paused, so both labels must be
// set through the same two functions that are compared.
void CMyVideoDialog::OnPlayPause() {
    if (m_pPlayer == nullptr)
        return;
    // The label names what the next press does.
    if (m_btnPlayPause->text() == pauseLabel()) {
        m_pPlayer->pause();
        m_btnPlayPause->setText(playLabel());
    } else {
        m_pPlayer->resume();
        m_btnPlayPause->setText(pauseLabel());
    }
}

void CMyVideoDialog::OnVideoDblClk() {
    // The path stays empty until a unit has been chosen, so there is nothing to hand over yet.
    if (m_strVideoPath.isEmpty()) {
        norvel::showMessage(this, QStringLiteral("请播放视频中双击动画，进入全屏"));
        return;
    }
    if (m_pPlayer == nullptr)
        return;
    // The timer is stopped and the playing point read before the player stops, so the full-screen
    // window can carry on from there.
    stopRefresh();
    const double t = m_pPlayer->curr_play_time();
    m_pPlayer->stop();
    hide();

    if (CMyDialogFull* full = m_pFullDlg) {
        full->show();
        full->raise();
        full->activateWindow();
        full->startEndWatch();
        // Kept in a named variable because `constData` points into it and must stay valid through
        // the open.
        const QByteArray path = m_strVideoPath.toLocal8Bit();
        avplayer* player = full->player();
        player->subclasswindow(full, 1);
        player->open(path.constData(), 0, 0);
        player->play(0);
        // `seek_to` takes a fraction of the length, not seconds: 30 s into a 120 s video is 0.25.
        // The new player must therefore be open before its duration is asked.
        player->seek_to(t / player->duration());
        // Set before `OnClose` below, which would otherwise bring the main window back over the
        // full-screen one. It also keeps the destructor from storing a package still being played.
        m_bHandedOver = 1;
    }
    // Hiding has already ended the modal run, so the close steps run now
    // rather than from a posted close that would come too late.
    OnClose();
}

void CMyVideoDialog::reject() {
    OnClose();
}

// Reached from `reject` and from the hand-over. The flag lets the steps run once, as a second pass
// would use a deleted player; a repeated call only ends the dialog again.
void CMyVideoDialog::OnClose() {
    if (!m_bClosed) {
        m_bClosed = true;
        if (m_bPlayerOpen) {
            // The player closes its file before it is detached from the video area and deleted.
            m_pPlayer->close();
            stopRefresh();
            m_pPlayer->unsubclasswindow(m_videoArea);
            m_bPlayerOpen = 0;
        }
        if (!m_bHandedOver) {
            if (m_pMainWnd)
                m_pMainWnd->showNormal();
        }
        delete m_pPlayer;
        // The handlers and the destructor test for null, so a late event after closing finds no
        // player and does nothing.
        m_pPlayer = nullptr;
        norvel::returnFreedMemory();
    }
    // Calls the base class directly, because this class's own `reject` would lead straight back
    // here.
    QDialog::reject();
}
