// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: shape, controls, keyboard, closing, activation.

#include "controls/my_button_full.h"
#include "controls/my_button_next.h"
#include "controls/my_button_out.h"
#include "controls/my_button_tiao.h"
#include "controls/my_button_up.h"
#include "controls/my_button_zyz.h"
#include "widgets/message_box.h"
#include "tests/support/message_catcher.h"
#include "tests/viewer/viewer_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

using viewer_test::Viewer;

// Drives a real CNorvelDlg, opened over the fixture book that Viewer builds, and checks its
// geometry, focus, page box, keys and ways of closing. Each test makes its own Viewer, so no
// dialog state passes to the next one. Tests that need a drawn canvas call show(), which waits for
// the first draw. Tests about ending the run call DoModal() instead and queue their input on a
// zero timer beforehand, because that call returns only when the run is over.
class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void shapeAndPlaces();
    void initialisationFillsThePageBox();
    void enterTurnsToTheNextSpread_data();
    void enterTurnsToTheNextSpread();
    void escapeEndsTheRun();
    void closeDeletesTheFullScreenWindowAndEndsTheRun();
    void hidingTheWindowDoesNotEndTheRun();
    void activationDoesNotDraw();
};

void WindowTest::shapeAndPlaces() {
    Viewer v;
    QVERIFY(v.built);
    QVERIFY(v.show());
    CNorvelDlg& dlg = *v.dlg;
    QCOMPARE(CNorvelDlg::mainWindow(), &dlg);
    QCOMPARE(dlg.windowTitle(), QString("Mivora"));
    QCOMPARE(dlg.size(), QSize(1100, 723));
    // The normal window type keeps the taskbar entry; no frame.
    QCOMPARE(dlg.windowType(), Qt::Window);
    QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);

    QCOMPARE(dlg.canvas()->geometry(), QRect(130, 104, 902, 570));
    QCOMPARE(dlg.pageEdit()->geometry(), QRect(663, 677, 45, 33));
    QCOMPARE(dlg.buttonTiao()->geometry(), QRect(716, 676, 90, 35));
    QCOMPARE(dlg.buttonZyz()->geometry(), QRect(845, 676, 90, 35));
    QCOMPARE(dlg.buttonNext()->geometry(), QRect(13, 523, 82, 39));
    QCOMPARE(dlg.buttonUp()->geometry(), QRect(7, 469, 75, 36));
    QCOMPARE(dlg.buttonFull()->geometry(), QRect(21, 427, 63, 29));
    QCOMPARE(dlg.buttonOut()->geometry(), QRect(5, 572, 66, 35));

    // alignment() also carries the vertical bits, so the mask keeps only the horizontal part for
    // the comparison.
    QCOMPARE(dlg.pageEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(dlg.pageEdit()->font().family(), QString("Arial"));
    QCOMPARE(dlg.pageEdit()->font().pointSize(), 18);
    QCOMPARE(dlg.focusWidget(), static_cast<QWidget*>(dlg.buttonOut()));
    // QDialog clicks a default or auto-default button when Enter is pressed. No button may be one,
    // or Enter would press it instead of turning the spread.
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        QVERIFY2(!b->autoDefault() && !b->isDefault(), qPrintable(b->metaObject()->className()));

    // Once the dialog is destroyed, mainWindow() must be null again, or callers would be left with
    // a dangling pointer.
    v.dlg.reset();
    QCOMPARE(CNorvelDlg::mainWindow(), nullptr);
}

// The page stays 0 until the window is shown, while the full-screen window exists from
// construction on. Showing opens spread 1, whose left page is 2, and the box must agree with
// page().
void WindowTest::initialisationFillsThePageBox() {
    Viewer v;
    QCOMPARE(v.dlg->page(), 0);
    QVERIFY(v.dlg->fullDialog() != nullptr);
    QVERIFY(v.show());
    QCOMPARE(v.dlg->page(), 2);
    QCOMPARE(v.dlg->pageEdit()->text(), QString("2"));
    QCOMPARE(v.canvas()->curSpread(), 1);
    QCOMPARE(v.canvas()->lastSpread(), 37);
}

// The focus names are matched as strings in the test. A new name needs its own branch there,
// because an unmatched one falls through to buttonZyz().
void WindowTest::enterTurnsToTheNextSpread_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::newRow("page box, Return") << "page" << int(Qt::Key_Return);
    QTest::newRow("page box, keypad Enter") << "page" << int(Qt::Key_Enter);
    QTest::newRow("exit button") << "out" << int(Qt::Key_Return);
    QTest::newRow("next button") << "next" << int(Qt::Key_Return);
    QTest::newRow("go-to button") << "tiao" << int(Qt::Key_Return);
    QTest::newRow("find-it button") << "zyz" << int(Qt::Key_Return);
}

void WindowTest::enterTurnsToTheNextSpread() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    Viewer v;
    QVERIFY(v.show());
    CNorvelDlg& dlg = *v.dlg;
    // A number from a different spread makes a wrong jump visible: going to page 20 would not
    // leave the canvas on spread 2.
    dlg.pageEdit()->setText("20");
    QWidget* target = focus == "page"   ? static_cast<QWidget*>(dlg.pageEdit())
                      : focus == "out"  ? static_cast<QWidget*>(dlg.buttonOut())
                      : focus == "next" ? static_cast<QWidget*>(dlg.buttonNext())
                      : focus == "tiao" ? static_cast<QWidget*>(dlg.buttonTiao())
                                        : static_cast<QWidget*>(dlg.buttonZyz());
    target->setFocus();
    // The catcher has to exist before the key press, so that a box raised by the turn is noticed
    // by the noneWithin() check at the end.
    norvel::test::MessageCatcher catcher;
    QTest::keyClick(target, Qt::Key(key));
    // The turn may finish after keyClick() returns, so this keeps processing events until the
    // spread changes or the wait times out.
    QTRY_COMPARE(v.canvas()->curSpread(), 2);
    // The turn writes the new spread's left page; the typed 20 is not a jump.
    QCOMPARE(dlg.pageEdit()->text(), QString("4"));
    QVERIFY(dlg.isVisible());
    // accept() would set the result to 1. Rejected is 0 as well, so the visibility check above is
    // what rules out a cancel.
    QCOMPARE(dlg.result(), 0);
    QVERIFY(catcher.noneWithin(50));
}

void WindowTest::escapeEndsTheRun() {
    Viewer v;
    // Queued before DoModal() and run by its event loop. Capturing by reference works because this
    // function's locals outlive that call.
    QTimer::singleShot(0, v.dlg.get(), [&] {
        QVERIFY(QTest::qWaitForWindowExposed(v.dlg.get()));
        v.dlg->pageEdit()->setFocus();
        QTest::keyClick(v.dlg->pageEdit(), Qt::Key_Escape);
    });
    QCOMPARE(v.dlg->DoModal(), int(QDialog::Rejected));
    // Escape is the cancel, not the close handler.
    QVERIFY(v.dlg->fullDialog() != nullptr);
}

// Both Escape and close() give Rejected, so the result cannot tell them apart. The difference is
// fullDialog(), which is null after a close and still set after Escape.
void WindowTest::closeDeletesTheFullScreenWindowAndEndsTheRun() {
    Viewer v;
    QTimer::singleShot(0, v.dlg.get(), [&] { v.dlg->close(); });
    QCOMPARE(v.dlg->DoModal(), int(QDialog::Rejected));
    QCOMPARE(v.dlg->fullDialog(), nullptr);
    QVERIFY(!v.dlg->isVisible());
}

void WindowTest::hidingTheWindowDoesNotEndTheRun() {
    // The animation dialog hides the main window while a unit plays; the
    // program must still be running when the window comes back.
    Viewer v;
    bool stillRunningAfterHide = false;
    QTimer::singleShot(0, v.dlg.get(), [&] {
        // A plain QDialog::exec() returns as soon as its dialog is hidden, and DoModal() must not.
        // If it did, the flag would still be false at the final check, since it is set 50 ms after
        // the hide.
        v.dlg->hide();
        QTimer::singleShot(50, v.dlg.get(), [&] {
            stillRunningAfterHide = true;
            v.dlg->showNormal();
            QTimer::singleShot(50, v.dlg.get(), [&] { v.dlg->reject(); });
        });
    });
    QCOMPARE(v.dlg->DoModal(), int(QDialog::Rejected));
    QVERIFY(stillRunningAfterHide);
}

void WindowTest::activationDoesNotDraw() {
    // Desktop themes colour inactive windows differently (the offscreen
    // platform's palette does not), which is what makes Qt repaint on
    // activation changes.
    const QPalette saved = QApplication::palette();
    QPalette themed = saved;
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::Text})
        themed.setColor(QPalette::Inactive, role, Qt::darkRed);
    QApplication::setPalette(themed);
    // Guards the setup: with equal active and inactive colours nothing would provoke a repaint,
    // and the test would pass without proving anything.
    QVERIFY(!QApplication::palette().isEqual(QPalette::Active, QPalette::Inactive));
    // The palette belongs to the whole application, so a destructor puts it back even when a
    // failed check returns early. Being declared before the Viewer, it runs after the window is
    // gone.
    struct Restore {
        QPalette p;
        ~Restore() { QApplication::setPalette(p); }
    } restore{saved};

    Viewer v;
    QVERIFY(v.show());
    v.dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(v.dlg.get()));
    // Lets paints still pending from the first activation finish, so that they are not counted
    // against the baseline taken next.
    QTest::qWait(50);
    const int draws = v.canvas()->drawCount();

    // Another window takes the activation and gives it back.
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.hide();
    v.dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(v.dlg.get()));
    QTest::qWait(50);
    QCOMPARE(v.canvas()->drawCount(), draws);

    // The same for a message box, the case that would close a find-it question.
    norvel::test::MessageCatcher catcher;
    norvel::showMessage(v.dlg.get(), "box");
    // Proves that the box really appeared; otherwise an unchanged draw count would say nothing.
    QCOMPARE(catcher.count(), 1);
    QTest::qWait(50);
    QCOMPARE(v.canvas()->drawCount(), draws);
}

QTEST_MAIN(WindowTest)
#include "test_window.moc"
