// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/studio_window.h"

#include "content/page_image.h"
#include "logic/book/book.h"
#include "studio/box_reader.h"
#include "studio/help_window.h"
#include "studio/make_dialog.h"
#include "studio/model/book_check.h"
#include "studio/model/page_recording.h"
#include "studio/model/recovery.h"
#include "studio/recording_dialog.h"
#include "studio/sound_panel.h"
#include "studio/spread_view.h"
#include "tools/bookrules/review_flags.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

namespace norvel::studio {

namespace {

// Runs the studio's main window: it opens a book into m_editor, shows one spread at a time and
// sends the edits made in the view, the list, the text field and the sound panel to the editor.
// Each edit handler follows one path: call the editor, report() a refusal, then refreshHotspots()
// to redraw from the book, so a refused edit snaps back. m_spread counts from 1 and m_selected
// from 0, with -1 for no selection; m_refreshing mutes the widgets' signals while they are
// refilled. Edits not yet saved are also written to a recovery folder, which is offered when the
// book is next opened and removed on save or discard.
constexpr QSize kThumbnail(180, 114);

// Gives a null image for a spread without a picture; SpreadView then paints a note in its place.
QImage pictureOf(const Spread& spread, QSize target) {
    if (!spread.picture)
        return {};
    return decodePagePicture(QByteArray(reinterpret_cast<const char*>(spread.picture->data()),
                                        static_cast<qsizetype>(spread.picture->size())),
                             target);
}

// The editor names its edits in English; the menus show them translated.
const char* const kEditLabels[] = {
    QT_TRANSLATE_NOOP("edit", "Add hotspot"),
    QT_TRANSLATE_NOOP("edit", "Resize hotspot"),
    QT_TRANSLATE_NOOP("edit", "Move hotspot"),
    QT_TRANSLATE_NOOP("edit", "Edit text"),
    QT_TRANSLATE_NOOP("edit", "Delete hotspot"),
    QT_TRANSLATE_NOOP("edit", "Change order"),
    QT_TRANSLATE_NOOP("edit", "Renumber in reading order"),
    QT_TRANSLATE_NOOP("edit", "Record sound"),
    QT_TRANSLATE_NOOP("edit", "Speak it"),
    QT_TRANSLATE_NOOP("edit", "Recover unsaved edits"),
    QT_TRANSLATE_NOOP("edit", "Sounds from a page recording"),
};

// The lookup goes by the exact English text and the context "edit", so a label has to be spelled
// here as the editor spells it. One that is not in the table is shown untranslated. The cast
// merely counts as a use of the table, which is there for the translation tools to collect.
QString editLabel(const std::string& label) {
    (void)kEditLabels;
    return QCoreApplication::translate("edit", label.c_str());
}

// Gives an empty string for a flag it does not know, and the callers rely on that: flagsOf then
// shows the raw reason and findingText falls back to the finding's own text.
QString flagText(const std::string& flag) {
    if (flag == "no text")
        return StudioWindow::tr("no text");
    if (flag == "no sound")
        return StudioWindow::tr("no sound");
    if (flag == "very small")
        return StudioWindow::tr("very small");
    if (flag == "very long text")
        return StudioWindow::tr("very long text");
    if (flag == bookmake::kFlagOddLength)
        return StudioWindow::tr("odd length");
    if (flag == bookmake::kFlagHighAlignmentCost)
        return StudioWindow::tr("high alignment cost");
    if (flag == bookmake::kFlagLowOcrConfidence)
        return StudioWindow::tr("low OCR confidence");
    return {};
}

// What stands out about a hotspot: the studio's own flag and the book
// maker's doubts (a reason a later maker gave is shown as it stands).
QString flagsOf(const Hotspot& hotspot) {
    // With a flag of its own "no sound" and a doubt "faint print" that flagText does not know, the
    // result is "no sound, faint print". An empty result means nothing stands out, and
    // refreshHotspots takes it as unflagged.
    QStringList flags;
    if (const QString own = flagText(flagOf(hotspot)); !own.isEmpty())
        flags << own;
    for (const std::string& doubt : hotspot.makeFlags) {
        const QString known = flagText(doubt);
        flags << (known.isEmpty() ? QString::fromStdString(doubt) : known);
    }
    return flags.join(StudioWindow::tr(", "));
}

} // namespace

StudioWindow::StudioWindow(QWidget* parent) : QMainWindow(parent) {
    // The actions come first, because the menus are filled with them.
    buildActions();
    buildMenus();
    m_pages = new QStackedWidget(this);
    // The start page becomes index 0 and the book page index 1; openBook switches by that number.
    m_pages->addWidget(buildStartPage());
    m_pages->addWidget(buildBookPage());
    setCentralWidget(m_pages);
    m_checkList = new QListWidget;
    m_checkList->setAccessibleName(tr("Check"));
    connect(m_checkList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int spread = item->data(Qt::UserRole).toInt();
        const int hotspot = item->data(Qt::UserRole + 1).toInt();
        // Spread 0 marks a finding that belongs to no place in the book, so there is nothing to go
        // to. A hotspot of -1 shows the spread with nothing selected.
        if (spread > 0) {
            showSpread(spread);
            selectHotspot(hotspot);
        }
    });
    m_checkDock = new QDockWidget(tr("Check"), this);
    m_checkDock->setObjectName("check");
    m_checkDock->setWidget(m_checkList);
    addDockWidget(Qt::BottomDockWidgetArea, m_checkDock);
    m_checkDock->hide();
    statusBar();
    resize(1200, 760);
    // Qt builds this path from the organisation and application names, so they have to be set
    // before the window is made.
    m_recoveryRoot =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString() +
        "/recovery";
    // A crash loses at most a minute of edits.
    m_recoveryTimer = new QTimer(this);
    // The time is in milliseconds. A timeout with no new edits writes nothing, as
    // writeRecoveryPoint compares revisions first.
    m_recoveryTimer->setInterval(60 * 1000);
    connect(m_recoveryTimer, &QTimer::timeout, this, &StudioWindow::writeRecoveryPoint);
    m_recoveryTimer->start();
    refreshActions();
    refreshTitle();
}

StudioWindow::~StudioWindow() {
    // The children outlive this part of the window: a text field losing its
    // focus as it goes must not reach back into a window half taken down.
    for (QObject* sender : std::initializer_list<QObject*>{
             m_text, m_list, m_list->model(), m_strip, m_view, m_sound, m_checkList, m_checkRun})
        if (sender)
            disconnect(sender, nullptr, this, nullptr);
    // The signals were cut above, so killing the process does not call checkRunEnded on a window
    // that is going. The wait ends after one second at the latest.
    if (m_checkRun) {
        m_checkRun->kill();
        m_checkRun->waitForFinished(1000);
    }
}

void StudioWindow::buildActions() {
    // Makes an action owned by the window and connects it to a slot without arguments; an empty
    // key sequence leaves it without a shortcut.
    const auto make = [this](const QString& text, QKeySequence key, void (StudioWindow::*slot)()) {
        auto* action = new QAction(text, this);
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_open = make(tr("&Open…"), QKeySequence::Open, &StudioWindow::open);
    m_open->setIcon(QIcon::fromTheme("document-open"));
    m_makeAction =
        make(tr("&Make a Book from Pages…"), QKeySequence::New, &StudioWindow::makeFromPages);
    m_save = make(tr("&Save"), QKeySequence::Save, nullptr);
    // make() connects even the null slot it was given. That connection is taken off before the
    // real handler goes on, here and for the other actions made with nullptr.
    disconnect(m_save, nullptr, this, nullptr);
    connect(m_save, &QAction::triggered, this, [this] { save(); });
    m_save->setIcon(QIcon::fromTheme("document-save"));
    m_viewer = make(tr("Open in &Viewer"), QKeySequence(Qt::Key_F5), &StudioWindow::openInViewer);
    m_quit = make(tr("&Quit"), QKeySequence::Quit, nullptr);
    disconnect(m_quit, nullptr, this, nullptr);
    // Quitting goes through close(), so closeEvent can still ask about unsaved changes.
    connect(m_quit, &QAction::triggered, this, &QWidget::close);
    m_undo = make(tr("&Undo"), QKeySequence::Undo, &StudioWindow::undo);
    m_redo = make(tr("&Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &StudioWindow::redo);
    m_delete = make(tr("&Delete Hotspot"), QKeySequence::Delete, &StudioWindow::deleteHotspot);
    m_earlier = make(tr("Move &Earlier"), QKeySequence(Qt::CTRL | Qt::Key_Up), nullptr);
    disconnect(m_earlier, nullptr, this, nullptr);
    connect(m_earlier, &QAction::triggered, this, [this] { moveInOrder(-1); });
    m_later = make(tr("Move &Later"), QKeySequence(Qt::CTRL | Qt::Key_Down), nullptr);
    disconnect(m_later, nullptr, this, nullptr);
    connect(m_later, &QAction::triggered, this, [this] { moveInOrder(1); });
    m_renumber = make(tr("Renumber in &Reading Order"), {}, &StudioWindow::renumber);
    m_readAgain = make(tr("Read This &Box Again"), QKeySequence(Qt::CTRL | Qt::Key_R),
                       &StudioWindow::readBoxAgain);
    m_fitAction =
        make(tr("Zoom to &Fit"), QKeySequence(Qt::CTRL | Qt::Key_0), &StudioWindow::zoomToFit);
    m_oneToOne =
        make(tr("Zoom &1:1"), QKeySequence(Qt::CTRL | Qt::Key_1), &StudioWindow::zoomOneToOne);
    m_check = make(tr("&Check Book"), QKeySequence(Qt::Key_F7), &StudioWindow::checkBook);
    m_fromRecording =
        make(tr("Sounds from a Page &Recording…"), {}, &StudioWindow::soundsFromRecording);
    m_contents = make(tr("&Contents"), QKeySequence::HelpContents, &StudioWindow::showHelp);
    m_contents->setIcon(QIcon::fromTheme("help-contents"));
    m_about = make(tr("&About"), {}, nullptr);
    disconnect(m_about, nullptr, this, nullptr);
    connect(m_about, &QAction::triggered, this, [this] {
        QMessageBox::about(this, tr("About Norvel Studio"),
                           tr("Norvel Studio corrects the hotspots and sounds of a book made "
                              "for the Norvel viewer."));
    });
}

void StudioWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(m_open);
    file->addAction(m_makeAction);
    file->addAction(m_save);
    file->addSeparator();
    file->addAction(m_viewer);
    file->addSeparator();
    file->addAction(m_quit);
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(m_undo);
    edit->addAction(m_redo);
    edit->addSeparator();
    edit->addAction(m_delete);
    edit->addAction(m_earlier);
    edit->addAction(m_later);
    edit->addAction(m_renumber);
    edit->addAction(m_readAgain);
    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(m_fitAction);
    view->addAction(m_oneToOne);
    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    tools->addAction(m_check);
    tools->addAction(m_fromRecording);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(m_contents);
    help->addAction(m_about);
}

QWidget* StudioWindow::buildStartPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    auto* title = new QLabel(tr("Norvel Studio"));
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* hint = new QLabel(tr("Open a book to correct its hotspots, texts and sounds."));
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    auto* openButton = new QPushButton(tr("Open a book"));
    openButton->setIcon(QIcon::fromTheme("document-open"));
    connect(openButton, &QPushButton::clicked, this, &StudioWindow::open);
    auto* makeButton = new QPushButton(tr("Make a book from pages"));
    makeButton->setIcon(QIcon::fromTheme("document-new"));
    connect(makeButton, &QPushButton::clicked, this, &StudioWindow::makeFromPages);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(openButton);
    row->addWidget(makeButton);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget* StudioWindow::buildBookPage() {
    auto* splitter = new QSplitter(Qt::Horizontal);

    m_strip = new QListWidget;
    m_strip->setAccessibleName(tr("Spreads"));
    m_strip->setViewMode(QListView::IconMode);
    m_strip->setFlow(QListView::TopToBottom);
    m_strip->setWrapping(false);
    m_strip->setMovement(QListView::Static);
    m_strip->setIconSize(kThumbnail);
    m_strip->setFixedWidth(kThumbnail.width() + 40);
    // Rows count from 0 and spreads from 1. Clearing, filling and selecting in the strip also
    // change the row, and m_refreshing keeps those from loading a spread.
    connect(m_strip, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_refreshing && row >= 0)
            showSpread(row + 1);
    });
    splitter->addWidget(m_strip);

    m_view = new SpreadView;
    m_scroll = new QScrollArea;
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    splitter->addWidget(m_scroll);
    connect(m_view, &SpreadView::selectionChanged, this, &StudioWindow::selectHotspot);
    // The refresh runs after a refusal too: it hands the view the book's rectangles again, and the
    // outline goes back to where it was.
    connect(m_view, &SpreadView::moveRequested, this, [this](int index, int dx, int dy) {
        report(m_editor->moveBy(m_spread, index, dx, dy));
        refreshHotspots();
    });
    connect(m_view, &SpreadView::rectRequested, this, [this](int index, HotspotRect rect) {
        report(m_editor->setRect(m_spread, index, rect));
        refreshHotspots();
    });
    connect(m_view, &SpreadView::drawRequested, this, [this](HotspotRect rect) {
        // The hotspot starts with no text. The editor puts it last, so after an addition to four
        // hotspots the new one has index 4, and the cursor goes to the text field for typing.
        const EditResult result = m_editor->addHotspot(m_spread, rect, {});
        report(result);
        refreshHotspots();
        if (result) {
            selectHotspot(static_cast<int>(m_editor->book().spread(m_spread).hotspots.size()) - 1);
            m_text->setFocus();
        }
    });
    // Moves by a held arrow key undo together; letting go ends that run, and the next press starts
    // a new undo step.
    connect(m_view, &SpreadView::keysReleased, this, [this] {
        if (m_editor)
            m_editor->endMerge();
    });

    auto* side = new QWidget;
    auto* layout = new QVBoxLayout(side);
    auto* listLabel = new QLabel(tr("&Hotspots"));
    m_list = new QListWidget;
    // Screen readers and the scripts that drive the studio find these by name
    // in any language; the labels beside them are translated.
    m_list->setAccessibleName(QStringLiteral("Hotspots"));
    listLabel->setBuddy(m_list);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    // The selection, not the current row: a screen reader selects an item
    // without making it current.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_refreshing)
            return;
        const QModelIndexList rows = m_list->selectionModel()->selectedRows();
        selectHotspot(rows.isEmpty() ? -1 : rows.first().row());
    });
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
                // Qt gives the target as a gap counted before the row is taken out. Moving row 1
                // down into the gap before row 4 leaves it at row 3, hence the minus one; moving
                // row 4 up to row 1 needs no change.
                listRowsMoved(start, row > start ? row - 1 : row);
            });
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);
    auto* textLabel = new QLabel(tr("&Text"));
    m_text = new QLineEdit;
    m_text->setAccessibleName(QStringLiteral("Text"));
    textLabel->setBuddy(m_text);
    // Every change of the text is an edit at once (typed, pasted, or set by a
    // screen reader); the changes in a row undo together.
    connect(m_text, &QLineEdit::textChanged, this, &StudioWindow::textEdited);
    // Leaving the field or pressing Enter closes the run of merged text changes, so later typing
    // is an undo step of its own.
    connect(m_text, &QLineEdit::editingFinished, this, [this] {
        if (m_editor)
            m_editor->endMerge();
    });
    layout->addWidget(textLabel);
    layout->addWidget(m_text);
    m_flag = new QLabel;
    m_flag->setWordWrap(true);
    layout->addWidget(m_flag);
    auto* soundLabel = new QLabel(tr("Sound"));
    QFont bold = soundLabel->font();
    bold.setBold(true);
    soundLabel->setFont(bold);
    layout->addWidget(soundLabel);
    m_sound = new SoundPanel;
    layout->addWidget(m_sound);
    connect(m_sound, &SoundPanel::soundMade, this, [this](const Bytes& wave, const QString& label) {
        // A sound belongs to the hotspot selected when it arrives; with no book or no selection it
        // is dropped.
        if (!m_editor || m_selected < 0)
            return;
        // The bytes are copied into a shared, constant buffer, and the panel's own data may go
        // afterwards.
        report(m_editor->setSound(m_spread, m_selected, std::make_shared<const Bytes>(wave),
                                  label.toStdString()));
        refreshHotspots();
    });
    side->setMinimumWidth(260);
    splitter->addWidget(side);
    // Index 1 is the picture, which takes the extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    return splitter;
}

// Returns true when the caller may drop the current book: nothing changed, the changes were saved,
// or the user discarded them. Cancel gives false, and so does a save that failed, so that closing
// or opening another book stops there.
bool StudioWindow::askAboutUnsaved() {
    if (!m_editor || !m_editor->isChanged())
        return true;
    const auto answer = QMessageBox::question(
        this, tr("Unsaved changes"), tr("The book has changes that are not saved. Save them?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return save();
    // Discarded edits must not be offered again at the next opening, so their recovery folder goes
    // too.
    if (answer == QMessageBox::Discard && !m_recoveryRoot.empty())
        removeRecovery(recoveryPath());
    return answer == QMessageBox::Discard;
}

// Each book directory has a folder of its own under the root. The result is empty while no book is
// open or no root is set.
std::string StudioWindow::recoveryPath() const {
    return m_editor && !m_recoveryRoot.empty()
               ? recoveryFolder(m_recoveryRoot, m_editor->book().bookDir())
               : std::string();
}

void StudioWindow::writeRecoveryPoint() {
    if (!m_editor || m_recoveryRoot.empty() || m_editor->revision() == m_recoveredRevision)
        return;
    // A failure to make the directory is not reported here; it shows when writeRecovery fails.
    std::error_code ignored;
    std::filesystem::create_directories(m_recoveryRoot, ignored);
    // The revision is noted only after a successful write, so a failed one is tried again at the
    // next timeout.
    if (writeRecovery(m_editor->book(), recoveryPath()))
        m_recoveredRevision = m_editor->revision();
}

bool StudioWindow::openBook(const QString& dir) {
    if (!askAboutUnsaved())
        return false;
    std::string error;
    // The book is opened into a local first. If that fails, m_editor still holds the previous book
    // and the window goes on showing it.
    auto book = StudioBook::open(QDir(dir).absolutePath().toStdString(), error);
    if (!book) {
        QMessageBox::warning(this, tr("The book cannot be opened"), QString::fromStdString(error));
        return false;
    }
    m_editor.emplace(std::move(*book));
    // A book just read has no edits to rescue, so its first revision counts as already written.
    m_recoveredRevision = m_editor->revision();
    m_refreshing = true;
    m_strip->clear();
    for (int n = 1; n <= m_editor->book().spreadCount(); ++n) {
        const QImage thumbnail = pictureOf(m_editor->book().spread(n), kThumbnail);
        // Spread n holds pages 2n and 2n+1: spread 1 is labelled "Pages 2–3", spread 6 "Pages
        // 12–13".
        auto* item = new QListWidgetItem(QPixmap::fromImage(thumbnail),
                                         tr("Pages %1–%2").arg(2 * n).arg(2 * n + 1));
        m_strip->addItem(item);
    }
    m_refreshing = false;
    m_pages->setCurrentIndex(1);
    // No spread has the number 0, so showSpread(1) sees a change and loads the new picture even if
    // the previous book also stood at spread 1.
    m_spread = 0;
    showSpread(1);
    if (m_editor->book().documentState() == FileState::Damaged)
        statusBar()->showMessage(tr("The hotspot document is damaged: it is shown empty and "
                                    "kept until you save hotspots."));
    m_checkList->clear();
    if (!m_editor->book().flagsFault().empty()) {
        // Said once where the findings are; the book is shown without the flags.
        addFinding(findingText({0, -1, m_editor->book().flagsFault(), "damaged flags"}), 0, -1);
        if (!m_checkDock->isVisible()) {
            m_checkDock->show();
            resizeDocks({m_checkDock}, {140}, Qt::Vertical);
        }
    }
    // Comes after the first showSpread, because recovered edits may move the window on to another
    // spread.
    offerRecovery();
    refreshTitle();
    return true;
}

// Turns the finding's fixed English key into a translated sentence. Hotspots count from 0 inside
// and from 1 on screen, so index 2 reads "Hotspot 3". What has no translation here is shown as the
// finding's own text.
QString StudioWindow::findingText(const Finding& f) {
    if (f.what == "damaged document")
        return tr("The hotspot document is damaged: its hotspots are not shown.");
    if (f.what == "no picture")
        return tr("No picture.");
    if (f.what == "damaged audio")
        return tr("The audio package is damaged: its sounds are not played.");
    if (f.what == "damaged flags")
        return tr("The book maker's flags are not shown: %1").arg(QString::fromStdString(f.text));
    const QString flag = flagText(f.what);
    if (f.hotspot >= 0 && !flag.isEmpty())
        return tr("Hotspot %1: %2.").arg(f.hotspot + 1).arg(flag);
    return QString::fromStdString(f.text);
}

// Spread and hotspot are stored with the item under two roles, which the activation handler in the
// constructor reads back. Spread 0 leaves out the page prefix.
void StudioWindow::addFinding(const QString& text, int spread, int hotspot) {
    auto* item = new QListWidgetItem(
        spread > 0 ? tr("Pages %1–%2: %3").arg(2 * spread).arg(2 * spread + 1).arg(text) : text);
    item->setData(Qt::UserRole, spread);
    item->setData(Qt::UserRole + 1, hotspot);
    m_checkList->addItem(item);
}

void StudioWindow::checkBook() {
    if (!m_editor)
        return;
    m_checkList->clear();
    if (!m_checkDock->isVisible()) {
        m_checkDock->show();
        resizeDocks({m_checkDock}, {140}, Qt::Vertical);
    }
    // The namespace is needed: the plain name would find this member function instead of the
    // model's check. It reads the book in memory, unsaved edits included, which is why these lines
    // begin with "Now".
    const auto findings = studio::checkBook(m_editor->book());
    for (const Finding& f : findings)
        addFinding(tr("Now: %1").arg(findingText(f)), f.spread, f.hotspot);
    if (findings.empty())
        addFinding(tr("Now: nothing to look at."), 0, -1);
    // The content check reads the saved book the way the viewer will.
    const QString here = QCoreApplication::applicationDirPath();
    // Looks beside this program, then one directory up, then on the path; the last search gives an
    // empty string when it finds nothing.
    QString pack = here + "/norvel-pack";
    if (!QFileInfo(pack).isExecutable())
        pack = here + "/../norvel-pack";
    if (!QFileInfo(pack).isExecutable())
        pack = QStandardPaths::findExecutable("norvel-pack");
    if (pack.isEmpty()) {
        addFinding(tr("The content check (norvel-pack) is not installed."), 0, -1);
        return;
    }
    if (m_checkRun)
        m_checkRun->kill();
    m_checkRun = new QProcess(this);
    connect(m_checkRun, &QProcess::finished, this, &StudioWindow::checkRunEnded);
    // A process that cannot start emits no finished signal, so this one error has to end the run
    // itself. A crash is followed by finished and needs nothing here.
    connect(m_checkRun, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            checkRunEnded();
    });
    m_checkRun->start(pack, {"check", QString::fromStdString(m_editor->book().contentDir())});
}

// Called when the check finishes or cannot start. The pointer is taken out of m_checkRun first, so
// a second call finds null and returns.
void StudioWindow::checkRunEnded() {
    QProcess* run = std::exchange(m_checkRun, nullptr);
    if (!run)
        return;
    // Deleted later and not at once, because this runs inside a signal of that same process; its
    // output can still be read below.
    run->deleteLater();
    const QStringList lines =
        QString::fromUtf8(run->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const Finding f = findingOfCheckLine(line.toStdString());
        addFinding(tr("Saved book: %1").arg(line), f.spread, f.hotspot);
    }
    // No output at all is taken to mean that the check did not run.
    if (lines.isEmpty())
        addFinding(tr("Saved book: the content check did not run."), 0, -1);
}

void StudioWindow::offerRecovery() {
    if (m_recoveryRoot.empty())
        return;
    const std::string folder = recoveryPath();
    const auto recovery = readRecovery(folder, m_editor->book());
    // With nothing to restore, whatever is in the folder is removed and no question is asked.
    if (!recovery) {
        removeRecovery(folder);
        return;
    }
    const auto answer = QMessageBox::question(
        this, tr("Unsaved edits"),
        tr("The studio ended last time before edits to this book were saved. Recover them?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
        removeRecovery(folder);
        return;
    }
    // The recovery folder stays after the edits are applied: until they are saved it is their only
    // copy on disk. save() removes it.
    applyRecovery(*m_editor, *recovery);
    statusBar()->showMessage(tr("The unsaved edits are back; save to keep them."), 6000);
    // Forces a full reload, as in openBook, and goes to the first spread that has recovered edits.
    m_spread = 0;
    showSpread(recovery->spreads.front().first);
}

// Loads the picture and drops the selection only when the spread changes; called for the spread
// already shown, it just refreshes. A number outside 1 to spreadCount() is ignored.
void StudioWindow::showSpread(int spread) {
    if (!m_editor || spread < 1 || spread > m_editor->book().spreadCount())
        return;
    const bool same = spread == m_spread;
    m_spread = spread;
    if (!same) {
        // Asks for two canvas sizes in device pixels, so that zooming in has detail to show: at a
        // device pixel ratio of 1.5 this is 3 image pixels per canvas pixel.
        const QSize target(int(book::kCanvasWidth * devicePixelRatioF() * 2),
                           int(book::kCanvasHeight * devicePixelRatioF() * 2));
        m_view->setSpread(pictureOf(m_editor->book().spread(spread), target), {});
        m_selected = -1;
    }
    // Moving the strip's current row would call showSpread again from its signal.
    m_refreshing = true;
    m_strip->setCurrentRow(spread - 1);
    m_refreshing = false;
    if (m_fit)
        zoomToFit();
    refreshHotspots();
}

// Rebuilds the list, view, text field, flag line, sound panel, actions and title from the book. It
// runs after each edit, down to a typed character, so it must neither start an edit itself nor
// lose the cursor or a sound take.
void StudioWindow::refreshHotspots() {
    if (!m_editor)
        return;
    const auto& hotspots = m_editor->book().spread(m_spread).hotspots;
    // After a delete the selection falls back to the last hotspot: index 4 of 5 becomes 3 when 4
    // remain, and -1 when none do.
    if (m_selected >= static_cast<int>(hotspots.size()))
        m_selected = static_cast<int>(hotspots.size()) - 1;
    std::vector<ShownHotspot> shown;
    m_refreshing = true;
    m_list->clear();
    for (std::size_t i = 0; i < hotspots.size(); ++i) {
        const Hotspot& h = hotspots[i];
        const QString flag = flagsOf(h);
        shown.push_back({h.rect, !flag.isEmpty()});
        const QString text = QString::fromStdString(h.text);
        auto* item = new QListWidgetItem(QStringLiteral("%1  %2%3")
                                             .arg(i + 1)
                                             .arg(text)
                                             .arg(flag.isEmpty() ? QString() : "  ⚑ " + flag));
        // A screen reader hears the text first, then its number and flag.
        item->setData(Qt::AccessibleTextRole,
                      flag.isEmpty() ? tr("%1, number %2").arg(text).arg(i + 1)
                                     : tr("%1, number %2, %3").arg(text).arg(i + 1).arg(flag));
        if (!flag.isEmpty())
            item->setForeground(QColor(190, 90, 0));
        m_list->addItem(item);
    }
    // Still under m_refreshing, since this changes the selection and would come back through
    // selectHotspot.
    m_list->setCurrentRow(m_selected);
    if (m_selected < 0)
        m_list->clearSelection();
    m_refreshing = false;
    m_view->setHotspots(std::move(shown));
    m_view->setSelected(m_selected);
    const bool any = m_selected >= 0;
    m_text->setEnabled(any);
    // Set only when it differs, so that typing keeps its cursor.
    const QString shownText =
        any ? QString::fromStdString(hotspots[std::size_t(m_selected)].text) : "";
    // This emits textChanged, but textEdited finds the text equal to the book's, or nothing
    // selected, and makes no edit.
    if (m_text->text() != shownText)
        m_text->setText(shownText);
    m_flag->setText(any ? flagsOf(hotspots[std::size_t(m_selected)]) : QString());
    SoundShown now{m_spread, m_selected, any ? hotspots[std::size_t(m_selected)].sound : nullptr,
                   any ? hotspots[std::size_t(m_selected)].text : std::string()};
    // With the same spread, index and sound, only the text can have changed, and the panel is
    // given just that. setHotspot would discard a take not yet kept, which must not happen while
    // the user types.
    if (now.spread == m_soundShown.spread && now.index == m_soundShown.index &&
        now.sound == m_soundShown.sound) {
        m_soundShown.text = now.text;
        m_sound->setText(QString::fromStdString(now.text));
    } else {
        m_soundShown = now;
        m_sound->setHotspot(any, now.sound, QString::fromStdString(now.text));
    }
    refreshActions();
    refreshTitle();
}

// The meeting point for selections from the view, the list and the check findings; -1 selects
// nothing. The merge ends here so that typing in one hotspot does not undo together with typing in
// the next.
void StudioWindow::selectHotspot(int index) {
    if (!m_editor)
        return;
    m_editor->endMerge();
    m_selected = index;
    refreshHotspots();
}

// Reads the number of hotspots from m_list, so the list has to be refilled before this is called.
void StudioWindow::refreshActions() {
    const bool book = m_editor.has_value();
    const bool selected = book && m_selected >= 0;
    m_save->setEnabled(book);
    m_viewer->setEnabled(book);
    m_undo->setEnabled(book && m_editor->canUndo());
    m_redo->setEnabled(book && m_editor->canRedo());
    m_undo->setText(book && m_editor->canUndo()
                        ? tr("&Undo %1").arg(editLabel(m_editor->undoText()))
                        : tr("&Undo"));
    m_redo->setText(book && m_editor->canRedo()
                        ? tr("&Redo %1").arg(editLabel(m_editor->redoText()))
                        : tr("&Redo"));
    m_delete->setEnabled(selected);
    m_earlier->setEnabled(selected && m_selected > 0);
    // With 5 hotspots the last has index 4, and 4 + 1 < 5 fails, so it cannot move later.
    m_later->setEnabled(selected && m_selected + 1 < m_list->count());
    m_renumber->setEnabled(book);
    m_readAgain->setEnabled(selected);
    m_check->setEnabled(book);
    m_fromRecording->setEnabled(book && m_list->count() > 0);
    m_fitAction->setEnabled(book);
    m_oneToOne->setEnabled(book);
}

void StudioWindow::refreshTitle() {
    if (!m_editor) {
        setWindowTitle(tr("Norvel Studio"));
        return;
    }
    // Qt shows the [*] in the title as an asterisk while the window is marked as modified and
    // leaves it out otherwise.
    setWindowModified(m_editor->isChanged());
    setWindowTitle(tr("%1 – pages %2–%3[*] – Norvel Studio")
                       .arg(QString::fromStdString(m_editor->book().name()))
                       .arg(2 * m_spread)
                       .arg(2 * m_spread + 1));
}

// Shows why an edit was refused, for six seconds. A successful edit clears the bar, so an old
// refusal does not stay beside it.
void StudioWindow::report(const EditResult& result) {
    if (result) {
        statusBar()->clearMessage();
        return;
    }
    QString note;
    switch (result.why) {
    case Refusal::OffCanvas:
        note = tr("A hotspot must lie on the page and be at least 4 pixels each way.");
        break;
    case Refusal::Overlap:
        // The index of the other hotspot counts from 0; the user sees the number on its badge, one
        // higher.
        note =
            tr("Hotspots may not overlap: this one would cover hotspot %1.").arg(result.other + 1);
        break;
    case Refusal::NoSuchHotspot:
    case Refusal::NoSuchSpread:
    case Refusal::None:
        note = QString::fromStdString(result.note);
        break;
    }
    statusBar()->showMessage(note, 6000);
}

void StudioWindow::open() {
    const QString dir = QFileDialog::getExistingDirectory(this, tr("Open a book"), QString(),
                                                          QFileDialog::ShowDirsOnly);
    if (!dir.isEmpty())
        openBook(dir);
}

void StudioWindow::makeFromPages() {
    if (!askAboutUnsaved())
        return;
    MakeDialog dialog(this);
    QString made;
    // The dialog only tells which book it made; opening waits until exec() has returned and the
    // dialog is closed.
    connect(&dialog, &MakeDialog::bookMade, this, [&made](const QString& dir) { made = dir; });
    dialog.exec();
    if (!made.isEmpty()) {
        // openBook asks about unsaved changes again. Without an editor it has nothing to ask, so
        // the user does not answer the same question twice.
        if (m_editor)
            m_editor.reset(); // its edits were saved or discarded just now
        openBook(made);
    }
}

// Returns true when the book on disk holds the edits, which includes having nothing to save. After
// false the caller must keep the book open, since its changes exist only in memory.
bool StudioWindow::save() {
    if (!m_editor)
        return false;
    const SaveResult result = m_editor->save(m_usersRoot);
    switch (result.state) {
    case SaveState::Saved:
        // The book is saved; a note says what beside it could not be.
        statusBar()->showMessage(result.detail.empty()
                                     ? tr("Saved.")
                                     : tr("Saved. %1").arg(QString::fromStdString(result.detail)),
                                 result.detail.empty() ? 4000 : 10000);
        // The edits are in the book now; a recovery folder left behind would offer them again at
        // the next opening.
        if (!m_recoveryRoot.empty())
            removeRecovery(recoveryPath());
        // Keeps the timer from writing a recovery point for a state that is already saved.
        m_recoveredRevision = m_editor->revision();
        break;
    case SaveState::Unchanged:
        statusBar()->showMessage(tr("Nothing to save."), 4000);
        break;
    case SaveState::OpenInViewer:
        QMessageBox::warning(this, tr("The book is open in the viewer"),
                             tr("The book is open in the viewer. Close it there, then save "
                                "again."));
        return false;
    case SaveState::Failed:
        QMessageBox::warning(this, tr("The book was not saved"),
                             tr("The book was not saved and is as it was.\n%1")
                                 .arg(QString::fromStdString(result.detail)));
        return false;
    }
    refreshTitle();
    return true;
}

void StudioWindow::openInViewer() {
    if (!m_editor)
        return;
    if (m_editor->isChanged()) {
        const auto answer = QMessageBox::question(
            this, tr("Open in Viewer"), tr("The viewer shows the book as saved. Save it first?"),
            QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Save);
        // The viewer reads the book from disk, so it is not started when the user cancels or the
        // save fails.
        if (answer != QMessageBox::Save || !save())
            return;
    }
    // The launcher beside this program (installed), or in the build tree
    // beside this one, else the one on the path.
    const QString here = QCoreApplication::applicationDirPath();
    QString program = here + "/norvel";
    if (!QFileInfo(program).isExecutable())
        program = here + "/../launcher/norvel";
    if (!QFileInfo(program).isExecutable())
        program = QStandardPaths::findExecutable("norvel");
    // Started detached, the viewer keeps running when the studio closes. An empty path is tested
    // first, so nothing is started without a program.
    if (program.isEmpty() ||
        !QProcess::startDetached(program, {QString::fromStdString(m_editor->book().bookDir())}))
        QMessageBox::warning(this, tr("Open in Viewer"), tr("The viewer cannot be started."));
}

void StudioWindow::undo() {
    if (!m_editor)
        return;
    // The editor returns the spread it changed. If that is another one, the window goes there, so
    // that the user sees what was undone.
    const int spread = m_editor->undo();
    if (spread > 0 && spread != m_spread)
        showSpread(spread);
    refreshHotspots();
}

void StudioWindow::redo() {
    if (!m_editor)
        return;
    const int spread = m_editor->redo();
    if (spread > 0 && spread != m_spread)
        showSpread(spread);
    refreshHotspots();
}

void StudioWindow::deleteHotspot() {
    if (!m_editor || m_selected < 0)
        return;
    report(m_editor->removeHotspot(m_spread, m_selected));
    refreshHotspots();
}

void StudioWindow::moveInOrder(int step) {
    if (!m_editor || m_selected < 0)
        return;
    const int to = m_selected + step;
    // The selection follows the hotspot only if the editor took the move; after a refusal it stays
    // where it was.
    const EditResult result = m_editor->reorder(m_spread, m_selected, to);
    report(result);
    if (result)
        m_selected = to;
    refreshHotspots();
}

// Takes the final row, already corrected by the rowsMoved handler. The edit is queued because
// refreshHotspots clears and refills the list, which must not happen while its model is still
// reporting the move.
void StudioWindow::listRowsMoved(int from, int to) {
    if (m_refreshing || !m_editor)
        return;
    // The list redraws from the book: a refused move snaps back.
    QMetaObject::invokeMethod(
        this,
        [this, from, to] {
            const EditResult result = m_editor->reorder(m_spread, from, to);
            report(result);
            if (result)
                m_selected = to;
            refreshHotspots();
        },
        Qt::QueuedConnection);
}

void StudioWindow::renumber() {
    if (!m_editor)
        return;
    report(m_editor->renumberInReadingOrder(m_spread));
    // The numbers may now belong to other hotspots, so the old index is dropped instead of
    // selecting a different one.
    m_selected = -1;
    refreshHotspots();
}

void StudioWindow::readBoxAgain() {
    if (!m_editor || m_selected < 0)
        return;
    const Spread& spread = m_editor->book().spread(m_spread);
    const Hotspot& hotspot = spread.hotspots[std::size_t(m_selected)];
    if (!spread.picture) {
        statusBar()->showMessage(tr("This spread has no picture to read."), 6000);
        return;
    }
    // Made at the first use and kept for later boxes.
    if (!m_boxReader)
        m_boxReader = std::make_unique<BoxReader>();
    // The read blocks the window. Override cursors stack in Qt, so this one is restored right
    // after the read, before any of the early returns below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The picture at its own size: the recogniser reads small print better so.
    const QImage picture = QImage::fromData(reinterpret_cast<const uchar*>(spread.picture->data()),
                                            int(spread.picture->size()));
    bool ready = true;
    // The language is judged from the text the hotspot has now. A missing language file comes back
    // through `ready`, apart from a read that found nothing; in both cases the old text stays.
    const QString text = m_boxReader->read(
        picture, hotspot.rect, languageOfText(QString::fromStdString(hotspot.text)), &ready);
    QApplication::restoreOverrideCursor();
    if (!ready) {
        statusBar()->showMessage(tr("The text recogniser's language data is not installed."), 6000);
        return;
    }
    if (text.isEmpty()) {
        statusBar()->showMessage(tr("No text was found in the box."), 6000);
        return;
    }
    report(m_editor->setText(m_spread, m_selected, text.toStdString()));
    refreshHotspots();
}

void StudioWindow::soundsFromRecording() {
    if (!m_editor)
        return;
    const QString path = QFileDialog::getOpenFileName(
        this, tr("A recording of this spread's page or pages"), QString(),
        tr("Recordings (*.wav *.mp3 *.flac *.ogg *.m4a);;All files (*)"));
    if (path.isEmpty())
        return;
    std::string error;
    auto recording = readRecording(path.toStdString(), error);
    if (!recording) {
        QMessageBox::warning(
            this, tr("Sounds from a Page Recording"),
            tr("The recording cannot be read: %1.").arg(QString::fromStdString(error)));
        return;
    }
    // Named as the book maker names page recordings, "page-012" is one page
    // of the spread (its even page the left one) and cuts only that page's
    // sentences; any other recording is of the whole spread.
    const auto& hotspots = m_editor->book().spread(m_spread).hotspots;
    static const QRegularExpression pageName(QStringLiteral("^page-0*(\\d+)$"));
    // The base name drops the extension: "page-012.wav" gives 12 and "lesson.wav" gives 0, which
    // is a page of no spread.
    const auto match = pageName.match(QFileInfo(path).completeBaseName());
    const int page = match.hasMatch() ? match.captured(1).toInt() : 0;
    std::vector<int> chosen;
    for (int i = 0; i < int(hotspots.size()); ++i) {
        const HotspotRect& r = hotspots[std::size_t(i)].rect;
        // The side is decided by the middle of the hotspot, so one that reaches over the fold
        // counts for the page holding its middle.
        const bool right = (r.left + r.right) / 2 >= book::kCanvasWidth / 2;
        // On spread 6, page 12 takes the left hotspots and page 13 the right ones. Page 14 belongs
        // to another spread, so the recording is treated as one of the whole spread and all
        // hotspots are taken.
        if (page != 2 * m_spread && page != 2 * m_spread + 1)
            chosen.push_back(i);
        else if (right == (page == 2 * m_spread + 1))
            chosen.push_back(i);
    }
    // The vectors `chosen`, `texts` and `part` run in step: entry k of each is about the same
    // hotspot. The write-back below depends on it.
    std::vector<std::string> texts;
    std::vector<Hotspot> part;
    QString all;
    for (int i : chosen) {
        part.push_back(hotspots[std::size_t(i)]);
        texts.push_back(part.back().text);
        all += QString::fromStdString(part.back().text);
    }
    // The recording is moved into the dialog, so from here on it is read through
    // dialog.recording().
    RecordingDialog dialog(std::move(*recording), texts, languageOfText(all), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    part = withRecordedSounds(std::move(part), dialog.recording(), dialog.spans());
    // Starts from a copy of the full list and puts back only the chosen hotspots: with `chosen`
    // holding 1 and 3, part[0] goes to index 1 and part[1] to index 3. The list is then replaced
    // in one edit.
    std::vector<Hotspot> updated = hotspots;
    for (std::size_t k = 0; k < chosen.size(); ++k)
        updated[std::size_t(chosen[k])] = part[k];
    report(m_editor->replaceHotspots(m_spread, std::move(updated), "Sounds from a page recording"));
    // Cleared so that refreshHotspots does not compare with what the sound panel showed before.
    m_soundShown = {};
    refreshHotspots();
}

void StudioWindow::textEdited() {
    if (!m_editor || m_selected < 0 || m_refreshing)
        return;
    const std::string text = m_text->text().toStdString();
    // Setting the field from the book also ends up here. The texts are then equal, and stopping
    // keeps a refresh from becoming an edit and calling itself again.
    if (text == m_editor->book().spread(m_spread).hotspots[std::size_t(m_selected)].text)
        return;
    // The last argument lets changes in a row merge into one undo step, until endMerge() is called
    // on leaving the field, releasing a key in the view or selecting again.
    report(m_editor->setText(m_spread, m_selected, text, true));
    refreshHotspots();
}

void StudioWindow::showHelp() {
    // One help window, made at the first request and owned by this one; later requests bring it to
    // the front.
    if (!m_help)
        m_help = new HelpWindow(this);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void StudioWindow::zoomToFit() {
    // Fitting is a lasting mode: a resize of the window and a change of spread fit again until
    // zoomOneToOne turns it off.
    m_fit = true;
    // The few pixels taken off leave room for sizeHint rounding up, which could otherwise bring
    // out the scroll bars.
    if (m_scroll)
        m_view->fitTo(m_scroll->viewport()->size() - QSize(4, 4));
}

void StudioWindow::zoomOneToOne() {
    m_fit = false;
    m_view->setZoom(1.0);
}

void StudioWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Without a book the start page is showing and there is no spread to fit.
    if (m_fit && m_editor)
        zoomToFit();
}

// Ignoring the event keeps the window open when the user cancels or the save fails.
void StudioWindow::closeEvent(QCloseEvent* event) {
    if (askAboutUnsaved())
        event->accept();
    else
        event->ignore();
}

} // namespace norvel::studio
