// SPDX-License-Identifier: GPL-3.0-or-later
// The studio's main window on the offscreen platform: what it shows of a
// book, and the edits the mouse, the keys and the list ask for.

#include "logic/book/hotspot_writer.h"
#include "logic/package/pe_writer.h"
#include "studio/help_window.h"
#include "studio/model/recovery.h"
#include "studio/spread_view.h"
#include "studio/studio_window.h"
#include "tests/support/fixture_book.h"
#include "tests/support/message_catcher.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QBuffer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTranslator>
#include <QtTest>

using namespace norvel;
using namespace norvel::studio;

namespace {

// The tests count on these numbers: on spread 1 the boxes stand 20 units apart (200 to 220) at the
// same height, and the area below them is free for drawing.
test::FixtureBook twoSpreads() {
    test::FixtureBook book;
    book.pictureSpreads = 2;
    book.hotspots[1] = {{40, 100, 200, 140, "Hello."}, {220, 100, 420, 140, "I am Tom."}};
    book.hotspots[2] = {{100, 300, 400, 340, "Good morning."}};
    return book;
}

// Finds an action by the start of its text, with the mnemonic marks taken out, so "Undo" also
// finds "Undo Edit text". text() returns a copy, so the action itself is not changed. Returns the
// first match, or null when there is none.
QAction* actionNamed(QWidget* window, const QString& prefix) {
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text().remove('&').startsWith(prefix))
            return action;
    return nullptr;
}

} // namespace

// init() and cleanup() run around every test, and around every row of a table, so each starts with
// a new window on a newly built book. The folder is shared by all of them.
class TestStudioWindow : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        // The folder outlives a test, so what an earlier one saved is cleared first. Some tests
        // take the presence of BK.bak as proof of a save, and an old one would mislead them.
        QDir(m_dir.path() + "/BK").removeRecursively();
        QDir(m_dir.path() + "/BK.bak").removeRecursively();
        QVERIFY(test::buildFixtureBook(m_dir.path(), twoSpreads()));
        m_window = std::make_unique<StudioWindow>();
        m_window->setUsersRoot({});
        m_window->setRecoveryRoot({});
        m_window->resize(1100, 700);
        m_window->show();
        // The mouse and focus tests need a window that is really on screen with its layout done.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(m_window->openBook(m_dir.path()));
        m_view = m_window->findChild<SpreadView*>();
        m_list = m_window->findChild<QListWidget*>(QString(), Qt::FindChildrenRecursively);
        // The window can hold more than one list, such as the check panel's, so the accessible
        // name decides and replaces the first one found.
        for (QListWidget* list : m_window->findChildren<QListWidget*>())
            if (list->accessibleName() == "Hotspots")
                m_list = list;
        for (QLineEdit* edit : m_window->findChildren<QLineEdit*>())
            if (edit->accessibleName() == "Text")
                m_text = edit;
        QVERIFY(m_view && m_list && m_text);
    }
    // The view, list and text pointers point into this window, so they are stale from here until
    // the next init() sets them.
    void cleanup() { m_window.reset(); }

    void aBookThatIsNoneSaysWhy() {
        QTemporaryDir empty;
        // In place before the book is opened, so that the message is caught whenever it comes.
        test::MessageCatcher catcher;
        QVERIFY(!m_window->openBook(empty.path()));
        QVERIFY(catcher.wait());
        QVERIFY(catcher.last().text.contains("no BK folder"));
        QCOMPARE(m_window->currentSpread(), 1); // the open book stays
    }

    // The list has one row per hotspot whose accessible name begins with its
    // text; the list, the outline and the text field follow one selection.
    void listViewAndTextFollowOneSelection() {
        QCOMPARE(m_list->count(), 2);
        for (int row = 0; row < 2; ++row) {
            const QString name = m_list->item(row)->data(Qt::AccessibleTextRole).toString();
            QVERIFY2(name.startsWith(row == 0 ? "Hello." : "I am Tom."), qPrintable(name));
        }
        m_list->setCurrentRow(1);
        QCOMPARE(m_view->selected(), 1);
        QCOMPARE(m_text->text(), QString("I am Tom."));
        // A click on the first outline selects it everywhere.
        QTest::mouseClick(m_view, Qt::LeftButton, {}, m_view->toView({60, 120}).toPoint());
        QCOMPARE(m_window->selectedHotspot(), 0);
        QCOMPARE(m_list->currentRow(), 0);
        QCOMPARE(m_text->text(), QString("Hello."));
        // Another spread shows its own hotspots.
        m_window->showSpread(2);
        QCOMPARE(m_list->count(), 1);
        // -1 means no selection: it does not carry over to another spread, and without one the
        // text field is disabled.
        QCOMPARE(m_view->selected(), -1);
        QVERIFY(!m_text->isEnabled());
    }

    void drawTypeAndUndo() {
        // Pixels per book unit. A mouse position is rounded to a whole pixel, which shifts a drawn
        // edge by a part of 1 / zoom units; at a zoom of 0.5 the checks below allow 1 / 0.5 + 1 =
        // 3 units.
        const double zoom = m_view->zoom();
        const QPoint from = m_view->toView({100, 300}).toPoint();
        const QPoint to = m_view->toView({300, 340}).toPoint();
        // The drag starts on an empty part of the picture; started on an outline, it would move
        // that hotspot instead of drawing one.
        QTest::mousePress(m_view, Qt::LeftButton, {}, from);
        QTest::mouseMove(m_view, to);
        QTest::mouseRelease(m_view, Qt::LeftButton, {}, to);
        QCOMPARE(m_list->count(), 3);
        QCOMPARE(m_window->selectedHotspot(), 2);
        const HotspotRect drawn = m_window->editor()->book().spread(1).hotspots[2].rect;
        QVERIFY(std::abs(drawn.left - 100) <= 1 / zoom + 1);
        QVERIFY(std::abs(drawn.bottom - 340) <= 1 / zoom + 1);
        // Drawing hands the focus to the text field, so the sentence can be typed at once.
        QVERIFY(m_text->hasFocus());
        QTest::keyClicks(m_text, "A new one.");
        QTest::keyClick(m_text, Qt::Key_Return);
        QVERIFY(m_list->item(2)->data(Qt::AccessibleTextRole).toString().startsWith("A new one."));
        QAction* undo = actionNamed(m_window.get(), "Undo");
        QVERIFY(undo);
        // Ten typed characters make one undo step: the next undo already takes back the new
        // hotspot.
        QCOMPARE(undo->text().remove('&'), QString("Undo Edit text"));
        undo->trigger();
        QCOMPARE(undo->text().remove('&'), QString("Undo Add hotspot"));
        undo->trigger();
        QCOMPARE(m_list->count(), 2);
        // Undoing everything returns the book to its unchanged state, not merely to the old count
        // of hotspots.
        QVERIFY(!m_window->editor()->isChanged());
        QVERIFY(!undo->isEnabled());
    }

    void keysMoveAndOverlapIsRefusedWithANote() {
        m_list->setCurrentRow(0);
        m_view->setFocus();
        // With Shift an arrow key moves by 10 units, without it by 1, so 40, 100, 200, 140 becomes
        // 50, 101, 210, 141.
        QTest::keyClick(m_view, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(m_view, Qt::Key_Down);
        QCOMPARE(m_window->editor()->book().spread(1).hotspots[0].rect,
                 (HotspotRect{50, 101, 210, 141}));
        // Hello. now ends at 210, I am Tom. starts at 220: one step of 10 meets it, the next
        // overlaps.
        QTest::keyClick(m_view, Qt::Key_Right, Qt::ShiftModifier);
        // The step before took the right edge to 220, where the neighbour starts; touching is
        // allowed. This one would make it 221, so it is refused and the left edge stays at 60.
        QTest::keyClick(m_view, Qt::Key_Right);
        QCOMPARE(m_window->editor()->book().spread(1).hotspots[0].rect.left, 60);
        QVERIFY(m_window->statusBar()->currentMessage().contains("overlap"));
        // A mouse drag that would overlap snaps back.
        const QPoint grab = m_view->toView({100, 120}).toPoint();
        // 200 units to the right would put the box at 260 to 420, on top of its neighbour at 220
        // to 420.
        const QPoint drop = m_view->toView({300, 120}).toPoint();
        QTest::mousePress(m_view, Qt::LeftButton, {}, grab);
        QTest::mouseMove(m_view, drop);
        QTest::mouseRelease(m_view, Qt::LeftButton, {}, drop);
        QCOMPARE(m_window->editor()->book().spread(1).hotspots[0].rect.left, 60);
    }

    void reorderAndDelete() {
        m_list->setCurrentRow(1);
        actionNamed(m_window.get(), "Move Earlier")->trigger();
        // The selection follows the moved hotspot to its new row.
        QCOMPARE(m_list->currentRow(), 0);
        QVERIFY(m_list->item(0)->data(Qt::AccessibleTextRole).toString().startsWith("I am Tom."));
        // Both boxes have the same top, so the one further left, Hello. at 40, comes first again.
        actionNamed(m_window.get(), "Renumber in Reading Order")->trigger();
        QVERIFY(m_list->item(0)->data(Qt::AccessibleTextRole).toString().startsWith("Hello."));
        m_list->setCurrentRow(0);
        actionNamed(m_window.get(), "Delete Hotspot")->trigger();
        QCOMPARE(m_list->count(), 1);
    }

    // A row dragged in the list changes the sound order as Move Earlier does.
    void aRowMovedInTheListReorders() {
        QVERIFY(m_list->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0));
        // The edit may follow the list's own move a little later, so the check is repeated while
        // events run.
        QTRY_COMPARE(m_window->editor()->book().spread(1).hotspots[0].text,
                     std::string("I am Tom."));
        QCOMPARE(m_window->editor()->undoText(), std::string("Change order"));
        QVERIFY(m_list->item(0)->data(Qt::AccessibleTextRole).toString().startsWith("I am Tom."));
        // Down: the row dropped below the last goes last.
        QVERIFY(m_list->model()->moveRow(QModelIndex(), 0, QModelIndex(), 2));
        QTRY_COMPARE(m_window->editor()->book().spread(1).hotspots[1].text,
                     std::string("I am Tom."));
    }

    void saveWritesTheBook() {
        m_list->setCurrentRow(0);
        // Set without pressing Return: saving has to take in a text that is still in the field.
        m_text->setText("Hi.");
        actionNamed(m_window.get(), "Save")->trigger();
        QVERIFY(!m_window->editor()->isChanged());
        QVERIFY(!m_window->isWindowModified());
        // init() removed any older backup, so this one was made by the save just triggered.
        QVERIFY(QFileInfo::exists(m_dir.path() + "/BK.bak/UserInfo.dll"));
        QFile document(m_dir.path() + "/BK/UserInfo.dll");
        QVERIFY(document.open(QIODevice::ReadOnly));
        QVERIFY(document.readAll().contains("TEXT=\"Hi.\""));
    }

    // The check panel lists what to look at, now and in the saved book, and
    // goes there on activation.
    void checkPanelGoesToTheFinding() {
        // Puts the build folder first on the search path, so that programs started by name are
        // taken from this build.
        qputenv("PATH", QByteArray(NORVEL_BINARY_DIR) + ":" + qgetenv("PATH"));
        m_window->showSpread(2);
        // Arguments are spread, hotspot index and text. The index counts from 0 and the finding
        // from 1, so index 0 is reported as "Hotspot 1".
        QVERIFY(const_cast<BookEditor*>(m_window->editor())->setText(2, 0, ""));
        m_window->checkBook();
        QListWidget* check = m_window->checkList();
        QVERIFY(check->isVisibleTo(m_window.get()));
        QListWidgetItem* now = nullptr;
        for (int i = 0; i < check->count(); ++i)
            if (check->item(i)->text().contains("Now: Hotspot 1: no text"))
                now = check->item(i);
        QVERIFY(now);
        // Leaves the spread of the finding first; otherwise the activation below would have
        // nothing to change.
        m_window->showSpread(1);
        emit check->itemActivated(now);
        QCOMPARE(m_window->currentSpread(), 2);
        QCOMPARE(m_window->selectedHotspot(), 0);
        // The saved book is checked too, in the background: its summary comes last.
        QTRY_VERIFY_WITH_TIMEOUT(
            check->count() > 0 && check->item(check->count() - 1)->text().startsWith("Saved book:"),
            10000);
        QVERIFY(check->item(check->count() - 1)->text().contains("problem"));
    }

    // The recogniser reads the print inside the box into the hotspot's text.
    void readThisBoxAgain() {
        // A spread picture at twice the canvas size with one printed sentence,
        // and a hotspot around it whose text is wrong.
        QImage picture(1804, 1140, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            // The block ends the painter before the picture is saved; an image must not be read
            // while it is still being painted on.
            QPainter p(&picture);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(48);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QPoint(200, 300), QStringLiteral("Good morning, Miss Green."));
        }
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "JPG", 95));
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("BK"));
        // Two files make up this small book: BK.dll carries the picture as a resource, and
        // UserInfo.dll the hotspots.
        QVERIFY(test::writeBytes(
            dir.path() + "/BK/BK.dll",
            pe::buildResourceDll(
                {{"JPG", 11000, 1033, std::vector<std::uint8_t>(jpeg.begin(), jpeg.end())}})));
        // The picture has two pixels per book unit, so this box covers 180 to 840 across and 240
        // to 320 down. The print starts at 200 with its baseline at 300, inside the box.
        const std::string xml =
            writeHotspotDocument({{1, {{{90, 120, 420, 160}, "Gxxd mornlng"}}}});
        QVERIFY(test::writeBytes(dir.path() + "/BK/UserInfo.dll",
                                 std::vector<std::uint8_t>(xml.begin(), xml.end())));
        QVERIFY(m_window->openBook(dir.path()));
        m_window->selectHotspot(0);
        actionNamed(m_window.get(), "Read This Box Again")->trigger();
        // Compared straight after the trigger, with no waiting, so the action must finish reading
        // before it returns.
        QCOMPARE(m_text->text(), QString("Good morning, Miss Green."));
        QCOMPARE(m_window->editor()->undoText(), std::string("Edit text"));
    }

    // In Chinese the menus and labels are Chinese; the accessible names that
    // screen readers and scripts look for stay.
    void chineseInterface() {
        QTranslator chinese;
        if (!chinese.load(QStringLiteral(NORVEL_BINARY_DIR "/studio/norvel-studio_zh_CN.qm")))
            QSKIP("built without Qt's Linguist tools");
        // Has to be installed before the window is built, because the texts are looked up while it
        // is made.
        QCoreApplication::installTranslator(&chinese);
        StudioWindow window;
        window.setRecoveryRoot({});
        QVERIFY(window.openBook(m_dir.path()));
        // The window keeps the texts it already has, and the tests that follow get the English
        // ones.
        QCoreApplication::removeTranslator(&chinese);
        QStringList menus;
        for (QAction* menu : window.menuBar()->actions())
            menus << menu->text();
        QCOMPARE(menus, (QStringList{"文件(&F)", "编辑(&E)", "查看(&V)", "工具(&T)", "帮助(&H)"}));
        QVERIFY(actionNamed(&window, "保存"));
        bool list = false, text = false;
        // Finds the widgets by their English accessible names, as init() does; a translated name
        // would break that lookup.
        for (QListWidget* l : window.findChildren<QListWidget*>())
            list = list || l->accessibleName() == "Hotspots";
        for (QLineEdit* e : window.findChildren<QLineEdit*>())
            text = text || e->accessibleName() == "Text";
        QVERIFY(list && text);
        // Spread 1 shows pages 2 and 3, and the title names the pages, not the spread.
        QVERIFY(window.windowTitle().contains("第 2–3 页"));
        // The help window looks up its text when it is asked for, so the translator is needed once
        // more.
        QCoreApplication::installTranslator(&chinese);
        window.showHelp();
        QCoreApplication::removeTranslator(&chinese);
        QVERIFY(window.helpWindow()->browser()->toPlainText().contains("撤销和保存"));
    }

    // The book maker's flags: the reason in the list and under the text
    // until the teacher corrects the hotspot; a broken file says so once in
    // the check panel and the book opens without flags.
    void makeFlagsShownUntilCorrected_data() {
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<bool>("broken");
        QTest::newRow("read") << QByteArray("1\t1\todd length\tI am Tom.\n") << false;
        QTest::newRow("broken") << QByteArray("1\tone\todd length\tI am Tom.\n") << true;
    }
    void makeFlagsShownUntilCorrected() {
        QFETCH(QByteArray, flags);
        QFETCH(bool, broken);
        const QString review = m_dir.path() + "/BK-review";
        QVERIFY(QDir().mkpath(review));
        QFile file(review + "/flags.txt");
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(flags) == flags.size());
        // Closing writes the flags out before the window reads them.
        file.close();
        StudioWindow window;
        window.setUsersRoot({});
        window.setRecoveryRoot({});
        const bool opened = window.openBook(m_dir.path());
        // init() does not clear this folder, so it is removed before the first check that could
        // end the test. The outcome of opening is kept until then.
        QDir(review).removeRecursively();
        QVERIFY(opened);
        QListWidget* list = nullptr;
        QLineEdit* text = nullptr;
        for (QListWidget* l : window.findChildren<QListWidget*>())
            if (l->accessibleName() == "Hotspots")
                list = l;
        for (QLineEdit* e : window.findChildren<QLineEdit*>())
            if (e->accessibleName() == "Text")
                text = e;
        QVERIFY(list && text);
        QCOMPARE(list->item(0)->text().contains("odd length"), false);
        QCOMPARE(list->item(1)->text().contains("odd length"), !broken);
        // One row says that the file is broken; with a good file the panel stays empty.
        QCOMPARE(window.checkList()->count(), broken ? 1 : 0);
        if (broken) {
            QVERIFY(window.checkList()->isVisibleTo(&window));
            QVERIFY2(window.checkList()->item(0)->text().contains("line 1"),
                     qPrintable(window.checkList()->item(0)->text()));
            return;
        }
        window.selectHotspot(1);
        QVERIFY(list->item(1)->data(Qt::AccessibleTextRole).toString().endsWith("odd length"));
        // Changing the text hides the flag but does not drop it: the undo below restores the old
        // text, and the reason shows again.
        text->setText("I am Tom!");
        QVERIFY(!list->item(1)->text().contains("odd length"));
        actionNamed(&window, "Undo")->trigger();
        QVERIFY(list->item(1)->text().contains("odd length"));
    }

    // Help > Contents (F1) shows the manual built into the program.
    void helpContentsShowsTheManual() {
        QAction* contents = actionNamed(m_window.get(), "Contents");
        QVERIFY(contents);
        QCOMPARE(contents->shortcut(), QKeySequence(QKeySequence::HelpContents));
        contents->trigger();
        HelpWindow* help = m_window->helpWindow();
        QVERIFY(help && help->isVisible());
        // Plain text has no markup, so the headings can be searched for as simple words.
        const QString manual = help->browser()->toPlainText();
        for (const char* part : {"Open or make a book", "Correct hotspots", "Correct sounds",
                                 "Undo and save", "Check and preview", "Shortcuts", "Ctrl+Shift+Z"})
            QVERIFY2(manual.contains(part), part);
        contents->trigger(); // the same window again
        // Counts the window's help children, so a second one opened by the repeated trigger would
        // show here.
        QCOMPARE(m_window->findChildren<HelpWindow*>().size(), qsizetype(1));
    }

    // Closing with unsaved edits asks: Cancel keeps the window, Discard
    // closes it and leaves the book, Save writes it first.
    void closingWithUnsavedEditsAsks_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("written");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("discard") << int(QMessageBox::Discard) << true << false;
        QTest::newRow("save") << int(QMessageBox::Save) << true << true;
    }
    void closingWithUnsavedEditsAsks() {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, written);
        QVERIFY(const_cast<BookEditor*>(m_window->editor())->setText(1, 0, "Changed."));
        QString asked;
        // Must be queued before close(), which does not return while the question is open. The
        // timer fires inside the message box's own event loop and presses the button there.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            asked = box->text();
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        QCOMPARE(m_window->close(), closed);
        // Stays empty if no question came up, so this also proves that one was asked.
        QVERIFY(asked.contains("not saved"));
        QCOMPARE(m_window->isVisible(), !closed);
        // Saving leaves a backup and discarding does not, so BK.bak tells whether the book was
        // written.
        QCOMPARE(QFileInfo::exists(m_dir.path() + "/BK.bak"), written);
    }

    // Edits left by a studio that ended are offered when the book opens
    // again: taken back as an edit to save, or dropped for good.
    void recoveryIsOffered_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("recovered") << true;
        QTest::newRow("declined") << false;
    }
    void recoveryIsOffered() {
        QFETCH(bool, accept);
        QTemporaryDir root;
        m_window->setRecoveryRoot(root.path().toStdString());
        m_text->setFocus();
        QVERIFY(const_cast<BookEditor*>(m_window->editor())->setText(1, 0, "Unsaved."));
        // Writes the point at once, so the test does not depend on when the studio would do so
        // itself.
        m_window->writeRecoveryPoint();
        // Read while the window still exists; the path is used below to see whether the folder
        // survives.
        const QString folder = QString::fromStdString(m_window->recoveryPath());
        QVERIFY(QFileInfo::exists(folder + "/edits.txt"));
        m_window.reset(); // as if the studio had ended there

        StudioWindow again;
        again.setUsersRoot({});
        // The same root as before: that is where the second window finds the edits left behind.
        again.setRecoveryRoot(root.path().toStdString());
        QString asked;
        // Queued before openBook, which asks its question before it returns.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            asked = box->text();
            box->button(accept ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        QVERIFY(again.openBook(m_dir.path()));
        QVERIFY(asked.contains("Recover them?"));
        QCOMPARE(again.editor()->isChanged(), accept);
        QCOMPARE(again.editor()->book().spread(1).hotspots[0].text,
                 std::string(accept ? "Unsaved." : "Hello."));
        // Declining deletes the point at once. Accepting keeps it, because the recovered edits are
        // still not saved.
        QCOMPARE(QFileInfo::exists(folder), accept);
        if (accept) { // saving ends the point
            QVERIFY(again.save());
            QVERIFY(!QFileInfo::exists(folder));
        }
    }

private:
    // Declared before the window, so it is destroyed after it and the book's folder lasts as long
    // as the window does.
    QTemporaryDir m_dir;
    std::unique_ptr<StudioWindow> m_window;
    // These three are owned by the window's widget tree and must not be deleted here.
    SpreadView* m_view = nullptr;
    QListWidget* m_list = nullptr;
    QLineEdit* m_text = nullptr;
};

// Provides main() with a QApplication, which the widgets need, and runs the slots in the order
// they are declared.
QTEST_MAIN(TestStudioWindow)
#include "test_studio_window.moc"
