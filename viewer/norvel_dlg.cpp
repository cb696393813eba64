// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/norvel_dlg.h"

#include "controls/my_button_full.h"
#include "controls/my_button_next.h"
#include "controls/my_button_out.h"
#include "controls/my_button_tiao.h"
#include "controls/my_button_up.h"
#include "controls/my_button_zyz.h"
#include "controls/page_box_edit.h"
#include "logic/board/find_it.h"
#include "logic/board/go_to_page.h"
#include "logic/board/page_box.h"
#include "logic/board/page_turn.h"
#include "logic/board/window_placement.h"
#include "logic/book/book.h"
#include "logic/package/resource_ids.h"
#include "logic/package/video_package_format.h"
#include "platform/own_resources.h"
#include "platform/sound.h"
#include "player/my_dialog_full.h"
#include "player/my_video_dialog.h"
#include "viewer/canvas_accessible.h"
#include "viewer/my_static.h"
#include "viewer/reading_controller.h"
#include "viewer/turn_page_event.h"
#include "widgets/message_box.h"
#include "widgets/window_helpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace {

CNorvelDlg* s_mainWindow = nullptr;

// The board's size when bitmap 137 cannot be loaded, so the controls still
// have their places.
constexpr QSize kDefaultBoardSize(1100, 723);

} // namespace

CNorvelDlg::CNorvelDlg() : QDialog(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    s_mainWindow = this;
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The canvas comes first: it loads the page package.
    m_canvas = new CMyStatic(this, &m_findIt);
    // The tip came from the hotspots a draw releases: a hover frozen by a
    // find-it question must show no tip rather than a sentence of the spread
    // that went.
    connect(m_canvas, &CMyStatic::hotspotsReleased, this, [this] { m_strTip.clear(); });
    m_btnUp = new CMyButtonUp(this);
    m_btnNext = new CMyButtonNext(this);
    m_btnOut = new CMyButtonOut(this);
    m_btnFull = new CMyButtonFull(this);
    m_editPage = new CPageBoxEdit(this);
    m_btnTiao = new CMyButtonTiao(this);
    m_btnZyz = new CMyButtonZyz(this);
    m_reading = new CReadingController(m_canvas, this);
    connectReadings();

    // Tab order as the board reads: exit first, then the signposts, the page
    // box and the bottom signs.
    setTabOrder(m_btnOut, m_btnUp);
    setTabOrder(m_btnUp, m_btnNext);
    setTabOrder(m_btnNext, m_btnFull);
    setTabOrder(m_btnFull, m_editPage);
    setTabOrder(m_editPage, m_btnTiao);
    setTabOrder(m_btnTiao, m_btnZyz);
    setTabOrder(m_btnZyz, m_canvas);

    // Enter belongs to the page turn wherever the focus is: the window sees
    // the keys of every control (the buttons are never default buttons).
    for (QPushButton* button : std::initializer_list<QPushButton*>{m_btnUp, m_btnNext, m_btnOut,
                                                                   m_btnFull, m_btnTiao, m_btnZyz})
        button->installEventFilter(this);
    m_editPage->installEventFilter(this);
    m_canvas->installEventFilter(this);

    // The previous-page click notification draws the canvas once more; the
    // space bar on the exit sign is the dialog's cancel.
    connect(m_btnUp, &QAbstractButton::clicked, m_canvas, qOverload<>(&QWidget::update));
    connect(m_btnOut, &QAbstractButton::clicked, this, &QDialog::reject);

    // The presses. The turns and the close are posted, so they run after the
    // press has been handled; the rest runs inside the press.
    connect(m_btnUp, &CSkinnedButton::signPressed, this,
            [this] { QCoreApplication::postEvent(this, new TurnPageEvent(0)); });
    connect(m_btnNext, &CSkinnedButton::signPressed, this,
            [this] { QCoreApplication::postEvent(this, new TurnPageEvent(1)); });
    connect(m_btnOut, &CSkinnedButton::signPressed, this,
            [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
    connect(m_btnFull, &CSkinnedButton::signPressed, this, &CNorvelDlg::OnAnimation);
    connect(m_btnTiao, &CSkinnedButton::signPressed, this, &CNorvelDlg::OnGoToPage);
    connect(m_btnZyz, &CSkinnedButton::signPressed, this, &CNorvelDlg::OnFindIt);

    m_toolTip = new CCanvasTip(this);

    m_pFullDlg = new CMyDialogFull();
}

void CNorvelDlg::connectReadings() {
    // What a screen reader calls the signs and the box.
    m_btnFull->setAccessibleName(QStringLiteral("动画"));
    m_btnUp->setAccessibleName(QStringLiteral("上一页"));
    m_btnNext->setAccessibleName(QStringLiteral("下一页"));
    m_btnOut->setAccessibleName(QStringLiteral("退出"));
    m_btnTiao->setAccessibleName(QStringLiteral("跳页"));
    m_btnZyz->setAccessibleName(QStringLiteral("找一找"));
    m_editPage->setAccessibleName(QStringLiteral("页码"));
    canvas_accessible::install();
    connect(m_canvas, &CMyStatic::sentencesRead, this,
            [this] { canvas_accessible::sentencesChanged(m_canvas); });
    connect(m_canvas, &CMyStatic::currentMoved, this,
            [this](int index) { canvas_accessible::focusMoved(m_canvas, index); });

    // Any sign's press ends a reading before the press acts (these are
    // connected before the presses' own handlers); so does any draw.
    for (CSkinnedButton* sign : std::initializer_list<CSkinnedButton*>{
             m_btnUp, m_btnNext, m_btnOut, m_btnFull, m_btnTiao, m_btnZyz})
        connect(sign, &CSkinnedButton::signPressed, m_reading, &CReadingController::stop);
    connect(m_canvas, &CMyStatic::hotspotsReleased, m_reading, &CReadingController::stop);
    connect(m_canvas, &CMyStatic::sentenceAction, this, [this](SentenceAction action, int index) {
        switch (action) {
        case SentenceAction::Read:
            m_reading->stop();
            m_canvas->playSentence(index);
            break;
        case SentenceAction::ReadOn:
            m_reading->start(norvel::reading::Mode::ReadOn, index);
            break;
        case SentenceAction::Repeat:
            m_reading->start(norvel::reading::Mode::Repeat, index);
            break;
        case SentenceAction::AfterMe:
            m_reading->start(norvel::reading::Mode::AfterMe, index);
            break;
        }
    });
}

bool CNorvelDlg::readingKey(QKeyEvent* event) {
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    norvel::reading::Mode mode;
    switch (event->key()) {
    case Qt::Key_L:
        mode = norvel::reading::Mode::ReadOn;
        break;
    case Qt::Key_R:
        mode = norvel::reading::Mode::Repeat;
        break;
    case Qt::Key_F:
        mode = norvel::reading::Mode::AfterMe;
        break;
    default:
        return false;
    }
    // While a find-it question is open the keys do nothing.
    if (!m_findIt.isOpen())
        m_reading->start(mode, m_canvas->currentSentence());
    return true;
}

CNorvelDlg::~CNorvelDlg() {
    // Escape ends the run without the close handler; the full-screen window
    // is still ours then.
    delete m_pFullDlg;
    m_pFullDlg = nullptr;
    if (s_mainWindow == this)
        s_mainWindow = nullptr;
}

CNorvelDlg* CNorvelDlg::mainWindow() {
    return s_mainWindow;
}

void CNorvelDlg::OnInitDialog() {
    if (m_bInitDone)
        return;
    m_bInitDone = true;
    setWindowIcon(norvel::loadIcon(norvel::res::kIconApp));
    m_nPage = 2;
    setWindowTitle(QStringLiteral("Mivora"));

    const QImage board = norvel::loadBitmap(norvel::res::kBitmapBoard);
    const QSize size = board.isNull() ? kDefaultBoardSize : board.size();
    setFixedSize(size);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect work = screen->availableGeometry();
        const auto origin = norvel::centredInArea(work.x(), work.y(), work.width(), work.height(),
                                                  size.width(), size.height());
        move(origin.x, origin.y);
    } else {
        move(0, 0);
    }

    m_strTip.clear();

    m_editPage->setGeometry(663, 677, 45, 33);
    m_editPage->setAlignment(Qt::AlignCenter);
    m_editPage->setFont(QFont(QStringLiteral("Arial"), 18));
    // Each sign sits where its piece of the board lies.
    m_btnTiao->setGeometry(CMyButtonTiao::boardRect());
    m_btnZyz->setGeometry(CMyButtonZyz::boardRect());
    m_btnNext->setGeometry(CMyButtonNext::boardRect());
    m_btnUp->setGeometry(CMyButtonUp::boardRect());
    m_btnFull->setGeometry(CMyButtonFull::boardRect());
    m_btnOut->setGeometry(CMyButtonOut::boardRect());

    m_canvas->PlaceInParent();
    UpdateData(false);
    m_btnOut->setFocus();
}

bool CNorvelDlg::UpdateData(bool saveAndValidate) {
    if (!saveAndValidate) {
        m_editPage->setText(QString::fromStdString(norvel::pagebox::pageText(m_nPage)));
        return true;
    }
    const auto page = norvel::pagebox::readPageNumber(m_editPage->text().toStdString());
    if (!page) {
        norvel::showMessage(this, QStringLiteral("请输入一个整数。"), QMessageBox::Warning);
        m_editPage->setFocus();
        m_editPage->selectAll();
        return false;
    }
    m_nPage = *page;
    return true;
}

bool CNorvelDlg::anyUnitPackage() {
    for (const char* path : norvel::video::kUnitPackages)
        if (QFileInfo(QString::fromLatin1(path)).isFile())
            return true;
    return false;
}

int CNorvelDlg::OnTurnPage(int, long lParam) {
    const auto turn =
        norvel::nav::turnPage(m_canvas->curSpread(), m_canvas->lastSpread(), lParam == 1);
    switch (turn.kind) {
    case norvel::nav::Turn::Moved:
        m_nPage = turn.page;
        UpdateData(false);
        m_canvas->showSpread(turn.spread);
        break;
    case norvel::nav::Turn::AtFirst:
        // The box took the mouse away from the sign: it is idle again.
        if (norvel::showMessageOnce(this, QStringLiteral("第一页")))
            m_btnUp->resetLook();
        break;
    case norvel::nav::Turn::AtLast:
        // As for the first page: the release went to the box, not the sign.
        if (norvel::showMessageOnce(this, QStringLiteral("最后一页")))
            m_btnNext->resetLook();
        break;
    }
    return 1;
}

void CNorvelDlg::OnGoToPage() {
    QPointer<CNorvelDlg> self(this);
    // Text that holds no integer has already been told by the exchange; the
    // page read before then stands and the jump goes on with it.
    UpdateData(true);
    if (!self)
        return;
    const int last = m_canvas->lastSpread();
    const auto spread = norvel::nav::goToSpread(m_nPage, last);
    if (!spread) {
        norvel::showMessage(
            this, QStringLiteral("请输入1到%1之间的页码").arg(norvel::book::lastPage(last)));
        return;
    }
    // The page box keeps the text as typed.
    m_canvas->showSpread(*spread);
}

void CNorvelDlg::OnFindIt() {
    using namespace norvel;
    QPointer<CNorvelDlg> self(this);
    if (m_findIt.firstPrompt()) {
        // The prompt sound goes on under the box; the sentence cuts it off.
        playSound(nullptr, res::kWavePrompt);
        showMessage(m_btnZyz, QStringLiteral("请根据读音在课本中选择正确的句子"));
        if (!self)
            return;
        m_findIt.setFirstPrompt(false);
    }
    const int count = static_cast<int>(m_canvas->hotspotRects().size());
    // A spread without hotspots has no sentence to ask for: no question, no
    // package, and the sequence keeps its value for the next real draw.
    if (count == 0)
        return;
    const int idx = findit::targetIndex(findit::programRandom().next(), count);
    // Loaded at every press; the canvas's next draw releases each load once.
    const HMODULE audio = loadModule(book::audioPackagePath(m_canvas->curSpread()));
    m_findIt.keepGameModule(audio);
    if (!audio) {
        showMessage(m_btnZyz, QStringLiteral("找一找音频加载失败"));
        return;
    }
    playSound(audio, book::sentenceSoundId(idx));
    m_findIt.openQuestion(idx);
}

void CNorvelDlg::OnAnimation() {
    // A book made without videos has no unit to play: the pupil is told so,
    // rather than shown six unit buttons whose every press would end the
    // program on a missing package.
    if (!anyUnitPackage()) {
        norvel::showMessage(this, QStringLiteral("本书没有动画"));
        return;
    }
    // No parent: the dialog hides the main window, and a hidden parent would
    // hide the dialog with it. Its destruction puts the video packages back
    // into their stored state.
    CMyVideoDialog dialog(this, m_pFullDlg);
    dialog.exec();
}

void CNorvelDlg::OnOK() {
    QCoreApplication::postEvent(this, new TurnPageEvent(1));
}

void CNorvelDlg::OnClose() {
    delete m_pFullDlg;
    m_pFullDlg = nullptr;
    reject();
}

bool CNorvelDlg::event(QEvent* event) {
    if (event->type() == TurnPageEvent::type()) {
        OnTurnPage(0, static_cast<TurnPageEvent*>(event)->lParam());
        return true;
    }
    return QDialog::event(event);
}

bool CNorvelDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_canvas) {
        // A click on the page ends a reading before the click plays.
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_reading->stop();
        if (event->type() == QEvent::MouseMove) {
            // The canvas follows the move and gives its tip (none while a
            // find-it question holds it); the tooltip then shows it.
            auto* move = static_cast<QMouseEvent*>(event);
            if (const auto tip = m_canvas->OnMouseMove(move->position().toPoint()))
                m_strTip = *tip;
            m_toolTip->showAt(m_strTip, move->globalPosition().toPoint());
            return true;
        }
        if (event->type() == QEvent::Leave)
            m_toolTip->hideTip();
        return false;
    }
    if (norvel::isEnterKey(event)) {
        OnOK();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CNorvelDlg::keyPressEvent(QKeyEvent* event) {
    if (norvel::isEnterKey(event)) {
        OnOK();
        return;
    }
    if (readingKey(event))
        return;
    // Escape: the standard cancel ends the run, the reading first.
    if (event->key() == Qt::Key_Escape)
        m_reading->stop();
    QDialog::keyPressEvent(event);
}

void CNorvelDlg::paintEvent(QPaintEvent* event) {
    // The window has the board's size: the board is drawn one to one, and
    // only the piece this paint covers is loaded.
    const QRect area = event->rect();
    const QImage piece = norvel::loadBitmapPiece(norvel::res::kBitmapBoard, area);
    if (piece.isNull())
        return;
    QPainter painter(this);
    if (piece.size() != area.size()) {
        // At some factors the window's device size, rounded, makes it a
        // logical row or column larger than the board: the board is
        // stretched over the whole of it, as it is over a larger window.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), norvel::loadBitmap(norvel::res::kBitmapBoard));
        return;
    }
    painter.drawImage(area.topLeft(), piece);
}

void CNorvelDlg::showEvent(QShowEvent* event) {
    OnInitDialog();
    QDialog::showEvent(event);
}

void CNorvelDlg::hideEvent(QHideEvent* event) {
    m_toolTip->hideTip();
    QDialog::hideEvent(event);
}

int CNorvelDlg::DoModal() {
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    setResult(0);
    show();
    loop.exec(QEventLoop::DialogExec);
    return result();
}

void CNorvelDlg::closeEvent(QCloseEvent* event) {
    OnClose();
    event->accept();
}
