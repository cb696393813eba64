// SPDX-License-Identifier: GPL-3.0-or-later
// The skinned buttons on the real main window: go-to-page through the go-to
// sign, the turns after a jump, and the keyboard on the signs.

#include "controls/my_button_full.h"
#include "controls/my_button_next.h"
#include "controls/my_button_out.h"
#include "controls/my_button_tiao.h"
#include "controls/my_button_up.h"
#include "platform/own_resources.h"
#include "tests/support/fixture_book.h"
#include "tests/support/message_catcher.h"
#include "tests/support/screen_grab.h"
#include "tests/support/widget_input.h"
#include "viewer/my_static.h"
#include "viewer/norvel_dlg.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using norvel::test::MessageCatcher;
using norvel::test::middle;
using norvel::test::pressButton;
using norvel::test::settle;

namespace {

// goToPage() compares a row's message with this text to choose which checks follow, so rows for a
// page out of range must use the constant.
const QString kRangeMessage = QStringLiteral("请输入1到75之间的页码");
const QString kIntegerMessage = QStringLiteral("请输入一个整数。");

// Whether the sign shows its piece of board `bitmap` (137 normal, 138
// pressed, 139 hover); on the main window a sign lies on its own piece.
bool shows(QWidget* sign, int bitmap) {
    // Brings both pictures to one format without alpha, as images of different formats never
    // compare equal.
    const auto rgb = [](const QImage& image) {
        return image.convertToFormat(QImage::Format_RGB32);
    };
    return rgb(sign->grab().toImage()) == rgb(norvel::loadBitmap(bitmap).copy(sign->geometry()));
}

// A sign set back to idle shows the normal look, and the pointer's next visit
// the hover look.
void expectIdle(QWidget* sign) {
    // A failed check in here returns from this helper only; the test is marked as failed, but its
    // remaining lines still run.
    QVERIFY(shows(sign, 137));
    // Takes the pointer off the sign first, so that the next move is a real entry wherever the
    // pointer was before.
    QTest::mouseMove(sign->window(), QPoint(550, 20));
    QTest::mouseMove(sign, middle(sign));
    settle();
    QVERIFY(shows(sign, 139));
}

} // namespace

// Runs the real window on one fixture book. The folder is built once and shared by all tests, so a
// test that changes it must put it back. The window is new for each test and each data row, so
// every case starts on spread 1 with the signs idle.
class TestButtonsOnBoard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        m_folder = std::make_unique<norvel::test::FixtureFolder>();
        QVERIFY(m_folder->isValid());
        norvel::test::FixtureBook book;
        book.hotspots[1] = {{10, 10, 200, 60, "one"}};
        QVERIFY(norvel::test::buildFixtureBook(m_folder->path(), book));
        // Unit packages too short to need a change: the animation dialog's
        // store step has nothing to do.
        for (int unit = 1; unit <= 6; ++unit)
            QVERIFY(norvel::test::writeBytes(
                m_folder->path() + QStringLiteral("/BK/5%1.dll").arg(unit), {1, 2, 3}));
    }
    // Runs after the last cleanup(), so no window is left when the folder goes.
    void cleanupTestCase() { m_folder.reset(); }

    void init() {
        m_dlg = std::make_unique<CNorvelDlg>();
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
        settle();
        QCOMPARE(m_dlg->canvas()->curSpread(), 1);
    }
    // Qt Test calls this after a failed test too, so a window in a bad state does not reach the
    // next one.
    void cleanup() { m_dlg.reset(); }

    // A page number is halved, dropping the remainder, to get its spread: 4 gives 2, and 75 gives
    // 37. Page 1 would give 0 that way, but belongs to spread 1 together with 2 and 3.
    void goToPage_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("spread");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("message");
        // Every row starts on spread 5, reached by going to "10".
        QTest::newRow("1 is spread 1") << "1" << 1 << 1 << QString();
        QTest::newRow("2") << "2" << 1 << 2 << QString();
        QTest::newRow("3") << "3" << 1 << 3 << QString();
        QTest::newRow("4") << "4" << 2 << 4 << QString();
        QTest::newRow("75") << "75" << 37 << 75 << QString();
        // A number out of range leaves the spread at 5, but page() still takes the typed value.
        QTest::newRow("0") << "0" << 5 << 0 << kRangeMessage;
        QTest::newRow("-1") << "-1" << 5 << -1 << kRangeMessage;
        QTest::newRow("76") << "76" << 5 << 76 << kRangeMessage;
        // Reading stops at the first letter, so 7 is left, and 7 / 2 gives spread 3.
        QTest::newRow("7abc reads 7") << "7abc" << 3 << 7 << QString();
        QTest::newRow("leading blank") << " 12" << 6 << 12 << QString();
        // A text without a number changes nothing: page() keeps the 10 of the first jump.
        QTest::newRow("letters") << "abc" << 5 << 10 << kIntegerMessage;
        QTest::newRow("empty") << "" << 5 << 10 << kIntegerMessage;
    }
    void goToPage() {
        QFETCH(QString, typed);
        QFETCH(int, spread);
        QFETCH(int, page);
        QFETCH(QString, message);
        MessageCatcher catcher;
        // Starts from spread 5, not from the 1 of a new window, so that a row landing on spread 1
        // shows a real jump and a refused row shows that the spread was kept.
        m_dlg->pageEdit()->setText(QStringLiteral("10"));
        pressButton(m_dlg->buttonTiao());
        QCOMPARE(m_dlg->canvas()->curSpread(), 5);
        QCOMPARE(m_dlg->buttonTiao()->pressedLook(), 0);
        QVERIFY(catcher.noneWithin(20));

        m_dlg->pageEdit()->setText(typed);
        // Taken after the first jump has been drawn, so that any growth belongs to the second
        // press.
        const int drawsBefore = m_dlg->canvas()->drawCount();
        // A box opened by the press takes the release away from the button.
        pressButton(m_dlg->buttonTiao(), message.isEmpty());
        QVERIFY(catcher.noneWithin(30));
        QCOMPARE(m_dlg->canvas()->curSpread(), spread);
        QCOMPARE(m_dlg->page(), page);
        QCOMPARE(m_dlg->pageEdit()->text(), typed);
        if (message.isEmpty()) {
            QCOMPARE(catcher.count(), 0);
            QCOMPARE(m_dlg->buttonTiao()->pressedLook(), 0);
            QVERIFY(m_dlg->canvas()->drawCount() > drawsBefore);
            // Each spread of the fixture has its own colour, so this checks that the right picture
            // is on the screen and not only that the number changed.
            const QColor shown = norvel::test::shownColourAt(m_dlg->canvas(), QPoint(450, 400));
            QVERIFY2(norvel::test::colourNear(shown, norvel::test::spreadColour(spread)),
                     qPrintable(shown.name()));
            return;
        }
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().text, message);
        // The press was sent without its release in these rows, so the pressed flag is still set.
        QCOMPARE(m_dlg->buttonTiao()->pressedLook(), 1);
        if (message == kRangeMessage) {
            QCOMPARE(catcher.last().icon, QMessageBox::NoIcon);
            // The range message comes without a redraw, while the integer message below is a
            // warning that also sends the user back to the edit with its text selected, ready to
            // be typed over.
            QCOMPARE(m_dlg->canvas()->drawCount(), drawsBefore);
        } else {
            QCOMPARE(catcher.last().icon, QMessageBox::Warning);
            QCOMPARE(m_dlg->focusWidget(), m_dlg->pageEdit());
            QCOMPARE(m_dlg->pageEdit()->selectedText(), typed);
        }
    }

    // After a jump to page 9, on spread 4, a turn goes by spreads and not by pages: the box then
    // shows twice the new spread, 10 or 6, and not 9 plus or minus 2.
    void turnAfterAJump_data() {
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("spread");
        QTest::addColumn<QString>("box");
        QTest::newRow("next") << true << 5 << "10";
        QTest::newRow("previous") << false << 3 << "6";
    }
    void turnAfterAJump() {
        QFETCH(bool, next);
        QFETCH(int, spread);
        QFETCH(QString, box);
        MessageCatcher catcher;
        m_dlg->pageEdit()->setText(QStringLiteral("9"));
        pressButton(m_dlg->buttonTiao());
        QCOMPARE(m_dlg->canvas()->curSpread(), 4);
        QCOMPARE(m_dlg->pageEdit()->text(), QStringLiteral("9"));
        // The two signs have different classes; the cast gives the conditional expression a common
        // type.
        pressButton(next ? static_cast<QWidget*>(m_dlg->buttonNext()) : m_dlg->buttonUp());
        QCOMPARE(m_dlg->canvas()->curSpread(), spread);
        QCOMPARE(m_dlg->pageEdit()->text(), box);
        QCOMPARE(catcher.count(), 0);
    }

    void spaceBarOnUpOrNextDoesNotTurn() {
        MessageCatcher catcher;
        // Spread 2 has a spread before it, so Up is not in the case where it only shows its
        // first-page message.
        pressButton(m_dlg->buttonNext());
        QCOMPARE(m_dlg->canvas()->curSpread(), 2);
        for (QWidget* button : {static_cast<QWidget*>(m_dlg->buttonUp()),
                                static_cast<QWidget*>(m_dlg->buttonNext())}) {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
            settle();
        }
        QCOMPARE(m_dlg->canvas()->curSpread(), 2);
        QCOMPARE(m_dlg->pageEdit()->text(), QStringLiteral("4"));
        QVERIFY(catcher.noneWithin(30));
    }

    // Unlike Up and Next, the exit sign acts on the space bar: the key ends the dialog as
    // rejected. No mouse press is involved, so the pressed flag stays 0.
    void spaceBarOnExitRejectsTheWindow() {
        QSignalSpy rejected(m_dlg.get(), &QDialog::rejected);
        m_dlg->buttonOut()->setFocus();
        QTest::keyClick(m_dlg->buttonOut(), Qt::Key_Space);
        settle();
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(m_dlg->result(), int(QDialog::Rejected));
        QVERIFY(!m_dlg->isVisible());
        QCOMPARE(m_dlg->buttonOut()->pressedLook(), 0);
    }

    void exitPressClosesTheWindow() {
        QSignalSpy finished(m_dlg.get(), &QDialog::finished);
        QTest::mousePress(m_dlg->buttonOut(), Qt::LeftButton, {}, middle(m_dlg->buttonOut()));
        // Must come before settle(), which runs the queued close.
        QVERIFY2(m_dlg->isVisible(), "the close is queued, not run inside the press");
        QCOMPARE(m_dlg->buttonOut()->pressedLook(), 1);
        settle();
        // The release reaches a button whose window is already closed. It must not finish the
        // dialog a second time, which the count of 1 below checks.
        QTest::mouseRelease(m_dlg->buttonOut(), Qt::LeftButton, {}, middle(m_dlg->buttonOut()));
        QVERIFY(!m_dlg->isVisible());
        QCOMPARE(m_dlg->fullDialog(), nullptr);
        QCOMPARE(finished.count(), 1);
    }

    void theAnimationSignRunsTheDialogOnThePressAndIsIdleAfter() {
        int clicks = 0;
        connect(m_dlg->buttonFull(), &QPushButton::clicked, [&] { ++clicks; });
        QString shownTitle;
        bool mainHidden = false;
        QTimer closer;
        // The press does not return while the dialog is open, so the dialog has to be looked at
        // and closed from this timer, which keeps firing inside the dialog's event loop. It must
        // be started before the press, or the test would hang.
        connect(&closer, &QTimer::timeout, [&] {
            // The main window is a QDialog too, so it is left out by its address; rejecting it
            // would end the window under test.
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                dialog && dialog != m_dlg.get()) {
                shownTitle = dialog->windowTitle();
                // Recorded while the dialog is open, as the main window is visible again by the
                // time the press returns.
                mainHidden = !m_dlg->isVisible();
                dialog->reject();
            }
        });
        closer.start(10);
        pressButton(m_dlg->buttonFull(), false);
        closer.stop();
        QCOMPARE(shownTitle, QStringLiteral("Mivora动画"));
        QVERIFY(mainHidden);
        QVERIFY(m_dlg->isVisible());
        // No release was sent, so it is the window that has set the flags back to idle after the
        // dialog.
        QCOMPARE(m_dlg->buttonFull()->pressedLook(), 0);
        QCOMPARE(m_dlg->buttonFull()->mouseOut(), 1);
        QCOMPARE(m_dlg->buttonFull()->hoverLook(), 0);
        expectIdle(m_dlg->buttonFull());
        QCOMPARE(clicks, 0);
    }

    void theAnimationSignOfABookWithoutVideosSaysSo() {
        // A book made without videos: no unit package in the folder.
        const QString bk = m_folder->path() + QStringLiteral("/BK/");
        // Renamed, not deleted, so that the end of the test can bring back the same packages for
        // the tests that follow.
        for (int unit = 1; unit <= 6; ++unit)
            QVERIFY(QFile::rename(bk + QStringLiteral("5%1.dll").arg(unit),
                                  bk + QStringLiteral("5%1.away").arg(unit)));
        bool dialogShown = false;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Leaves the main window and the message box alone, the box being the catcher's
            // business. Any other dialog is noted as an error and closed, as it would otherwise
            // block the press for good.
            if (qobject_cast<QDialog*>(modal) && modal != m_dlg.get() &&
                !qobject_cast<QMessageBox*>(modal)) {
                dialogShown = true;
                static_cast<QDialog*>(modal)->reject();
            }
        });
        watcher.start(10);
        MessageCatcher catcher;
        pressButton(m_dlg->buttonFull(), false);
        watcher.stop();
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().text, QStringLiteral("本书没有动画"));
        QVERIFY(!dialogShown);
        QVERIFY(m_dlg->isVisible());
        expectIdle(m_dlg->buttonFull());
        // The folder is shared, and the animation dialog test needs the packages under their own
        // names.
        for (int unit = 1; unit <= 6; ++unit)
            QVERIFY(QFile::rename(bk + QStringLiteral("5%1.away").arg(unit),
                                  bk + QStringLiteral("5%1.dll").arg(unit)));
    }

    void upOnTheFirstSpreadIsIdleAfterItsMessage() {
        MessageCatcher catcher;
        pressButton(m_dlg->buttonUp(), false);
        QVERIFY(catcher.wait(1));
        QCOMPARE(catcher.last().text, QStringLiteral("第一页"));
        // Idle without a release, unlike the go-to sign, which stays pressed after its message in
        // goToPage().
        QCOMPARE(m_dlg->buttonUp()->pressedLook(), 0);
        QCOMPARE(m_dlg->buttonUp()->hoverLook(), 0);
        QCOMPARE(m_dlg->buttonUp()->mouseOut(), 1);
        expectIdle(m_dlg->buttonUp());
        QCOMPARE(m_dlg->canvas()->curSpread(), 1);
    }

private:
    // Declared before the window, so that it is destroyed after it if both are still there at the
    // end.
    std::unique_ptr<norvel::test::FixtureFolder> m_folder;
    std::unique_ptr<CNorvelDlg> m_dlg;
};

QTEST_MAIN(TestButtonsOnBoard)
#include "test_buttons_on_board.moc"
