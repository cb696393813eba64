// SPDX-License-Identifier: GPL-3.0-or-later
// Page navigation: previous, next and go-to, the page box and the messages.

#include "controls/my_button_next.h"
#include "controls/my_button_tiao.h"
#include "controls/my_button_up.h"
#include "controls/skinned_button.h"
#include "tests/support/message_catcher.h"
#include "tests/support/screen_grab.h"
#include "tests/support/widget_input.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/turn_page_event.h"

#include <QLineEdit>

using viewer_test::Viewer;

namespace {

// One step: "N" next, "P" previous (both posted, as the signs do), "G:text"
// types text into the page box and presses the go-to sign, "T:text" only types.
void runStep(Viewer& v, const QString& step) {
    CNorvelDlg& dlg = *v.dlg;
    if (step == "N" || step == "P") {
        // The event queue takes ownership of a posted event and deletes it, so it has to come from
        // the heap.
        QCoreApplication::postEvent(&dlg, new TurnPageEvent(step == "N" ? 1 : 0));
        // Handles the turn before the next step runs; otherwise a "G:" or "T:" step could change
        // the box ahead of it.
        QCoreApplication::processEvents();
        return;
    }
    // Drops the two-character prefix and nothing else: "G: 12" types " 12" with its blank, and
    // "G:" empties the box.
    dlg.pageEdit()->setText(step.mid(2));
    if (step.startsWith("G:")) {
        const QPoint centre = dlg.buttonTiao()->rect().center();
        QTest::mousePress(dlg.buttonTiao(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(dlg.buttonTiao(), Qt::LeftButton, {}, centre);
    }
}

// Each fixture picture has its spread's own colour, so one pixel at the centre tells which spread
// is showing.
QColor canvasCentre(const Viewer& v) {
    return norvel::test::shownColourAt(v.canvas(), v.canvas()->rect().center());
}

// Shows the window at the first spread, or at the last one when `last`.
bool showAtTheEdge(Viewer& v, bool last) {
    if (!v.show())
        return false;
    if (!last)
        return true;
    // Read after the window is shown, so its first draw can't be taken for the draw of the turn.
    const int draws = v.canvas()->drawCount();
    v.canvas()->showSpread(v.canvas()->lastSpread());
    return v.waitDraw(draws);
}

} // namespace

class NavigationTest : public QObject {
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void stepsInABookOfItsOwnLength_data();
    void stepsInABookOfItsOwnLength();
    void integerMessageSelectsTheBox();
    void edgeBoxSetsTheSignIdle_data();
    void edgeBoxSetsTheSignIdle();
    void heldEnterStacksNoBoxes_data();
    void heldEnterStacksNoBoxes();
    void twoQuickTurnsTurnTwice();
    void upClickNotificationDrawsAgain();

private:
    // Runs the row's steps on `book` and compares spread, box and messages.
    void checkSteps(const norvel::test::FixtureBook& book);
};

// Going to a page shows spread page / 2, rounded down but at least 1, and leaves the typed text
// alone: 1, 2 and 3 give spread 1, and 75 gives 37. A turn instead writes the new spread's even
// page, twice its number: from page 9, on spread 4, next gives spread 5 and "10". A refused step
// changes neither spread nor box.
void NavigationTest::steps_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("spread");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    // The upper limit is twice the last spread plus one, here 2 * 37 + 1 = 75.
    const QString range = "请输入1到75之间的页码";
    QTest::newRow("start") << QStringList{} << 1 << "2" << none;
    QTest::newRow("next") << QStringList{"N"} << 2 << "4" << none;
    QTest::newRow("next, previous") << QStringList{"N", "P"} << 1 << "2" << none;
    QTest::newRow("previous on first") << QStringList{"P"} << 1 << "2" << QStringList{"第一页"};
    QTest::newRow("previous on first keeps typed text")
        << QStringList{"T:30", "P"} << 1 << "30" << QStringList{"第一页"};
    // Starts with a turn, so that arriving at spread 1 shows the go-to worked and the window
    // wasn't just still there.
    QTest::newRow("go 1") << QStringList{"N", "G:1"} << 1 << "1" << none;
    QTest::newRow("go 2") << QStringList{"N", "G:2"} << 1 << "2" << none;
    QTest::newRow("go 3") << QStringList{"N", "G:3"} << 1 << "3" << none;
    QTest::newRow("go 4") << QStringList{"G:4"} << 2 << "4" << none;
    QTest::newRow("go 5 keeps the box") << QStringList{"G:5"} << 2 << "5" << none;
    QTest::newRow("go 75") << QStringList{"G:75"} << 37 << "75" << none;
    // The turn first puts the window on spread 2, so a refused page that fell back to spread 1
    // would be noticed.
    QTest::newRow("go 0") << QStringList{"N", "G:0"} << 2 << "0" << QStringList{range};
    QTest::newRow("go -1") << QStringList{"N", "G:-1"} << 2 << "-1" << QStringList{range};
    QTest::newRow("go 76") << QStringList{"N", "G:76"} << 2 << "76" << QStringList{range};
    // Too big for a 32-bit int, yet it is a number, so the answer is the range message and not the
    // one asking for an integer.
    QTest::newRow("go huge") << QStringList{"N", "G:99999999999"} << 2 << "99999999999"
                             << QStringList{range};
    // Leading digits are enough: 7 is read, the rest is ignored, and 7 / 2 gives spread 3. Text
    // with no digits at all gets the integer message.
    QTest::newRow("go 7abc") << QStringList{"G:7abc"} << 3 << "7abc" << none;
    QTest::newRow("go blank 12") << QStringList{"G: 12"} << 6 << " 12" << none;
    QTest::newRow("go abc") << QStringList{"N", "G:abc"} << 2 << "abc"
                            << QStringList{"请输入一个整数。"};
    QTest::newRow("go empty") << QStringList{"N", "G:"} << 2 << ""
                              << QStringList{"请输入一个整数。"};
    QTest::newRow("go 9, next") << QStringList{"G:9", "N"} << 5 << "10" << none;
    QTest::newRow("go 9, previous") << QStringList{"G:9", "P"} << 3 << "6" << none;
    QTest::newRow("next on last") << QStringList{"G:74", "N"} << 37 << "74"
                                  << QStringList{"最后一页"};
}

void NavigationTest::steps() {
    checkSteps(viewer_test::standardBook());
}

// The same rules with the limits moved: 12 pictures allow pages 1 to 25, one picture 1 to 3, and
// 200 pictures 1 to 401. Rows at the limit and one above it catch a fixed limit or an off-by-one.
void NavigationTest::stepsInABookOfItsOwnLength_data() {
    QTest::addColumn<int>("pictures");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("spread");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    QTest::newRow("12: go 25") << 12 << QStringList{"G:25"} << 12 << "25" << none;
    QTest::newRow("12: go 26") << 12 << QStringList{"N", "G:26"} << 2 << "26"
                               << QStringList{"请输入1到25之间的页码"};
    QTest::newRow("12: next on last")
        << 12 << QStringList{"G:24", "N"} << 12 << "24" << QStringList{"最后一页"};
    QTest::newRow("12: previous from last") << 12 << QStringList{"G:25", "P"} << 11 << "22" << none;
    QTest::newRow("1: next on the only spread")
        << 1 << QStringList{"N"} << 1 << "2" << QStringList{"最后一页"};
    QTest::newRow("1: go 4") << 1 << QStringList{"G:4"} << 1 << "4"
                             << QStringList{"请输入1到3之间的页码"};
    QTest::newRow("200: go 401") << 200 << QStringList{"G:401"} << 200 << "401" << none;
    QTest::newRow("200: next on last")
        << 200 << QStringList{"G:400", "N"} << 200 << "400" << QStringList{"最后一页"};
    QTest::newRow("200: go 402") << 200 << QStringList{"G:402"} << 1 << "402"
                                 << QStringList{"请输入1到401之间的页码"};
}

void NavigationTest::stepsInABookOfItsOwnLength() {
    QFETCH(int, pictures);
    norvel::test::FixtureBook book = viewer_test::standardBook();
    // The number of pictures sets the book's length, and with it the last spread and the page
    // range in the message.
    book.pictureSpreads = pictures;
    checkSteps(book);
}

// QFETCH reads the row of the test that is running, so both callers' data functions must supply
// these four columns with the same names and types. A failed check returns from this helper only,
// which is why the callers do nothing after it.
void NavigationTest::checkSteps(const norvel::test::FixtureBook& book) {
    QFETCH(QStringList, steps);
    QFETCH(int, spread);
    QFETCH(QString, box);
    QFETCH(QStringList, messages);
    Viewer v(book);
    QVERIFY(v.built);
    QVERIFY(v.show());
    norvel::test::MessageCatcher catcher;
    for (const QString& step : steps)
        runStep(v, step);
    // The result is ignored because some rows expect messages; the wait only gives a late one time
    // to arrive before the lists are compared.
    catcher.noneWithin(30);

    QCOMPARE(v.canvas()->curSpread(), spread);
    QCOMPARE(v.dlg->pageEdit()->text(), box);
    QStringList shown;
    for (const auto& m : catcher.messages())
        shown << m.text;
    QCOMPARE(shown, messages);
    // The canvas shows the spread's own picture.
    QTRY_VERIFY2(norvel::test::colourNear(canvasCentre(v), norvel::test::spreadColour(spread)),
                 qPrintable(canvasCentre(v).name()));
}

void NavigationTest::integerMessageSelectsTheBox() {
    Viewer v;
    QVERIFY(v.show());
    CNorvelDlg& dlg = *v.dlg;
    // Gives page() a known good value, so the failed read below can be shown to leave 9 in place.
    runStep(v, "G:9");
    QCOMPARE(dlg.page(), 9);
    norvel::test::MessageCatcher catcher;
    dlg.pageEdit()->setText("abc");
    QVERIFY(!dlg.UpdateData(true));
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().text, QString("请输入一个整数。"));
    QCOMPARE(catcher.last().icon, QMessageBox::Warning);
    QCOMPARE(dlg.page(), 9);
    // focusWidget() names the child that has the window's focus even when the window isn't active,
    // so this doesn't depend on the desktop activating it.
    QCOMPARE(dlg.focusWidget(), static_cast<QWidget*>(dlg.pageEdit()));
    QCOMPARE(dlg.pageEdit()->selectedText(), QString("abc"));

    // The other messages carry no icon.
    runStep(v, "G:2");
    runStep(v, "P");
    // One message from the bad text and one from the turn: going to page 2 in between must not add
    // any.
    QCOMPARE(catcher.count(), 2);
    QCOMPARE(catcher.last().text, QString("第一页"));
    QCOMPARE(catcher.last().icon, QMessageBox::NoIcon);
}

void NavigationTest::edgeBoxSetsTheSignIdle_data() {
    QTest::addColumn<bool>("next");
    QTest::addColumn<QString>("message");
    QTest::newRow("previous on the first spread: Up") << false << "第一页";
    QTest::newRow("next on the last spread: Next") << true << "最后一页";
}

void NavigationTest::edgeBoxSetsTheSignIdle() {
    QFETCH(bool, next);
    QFETCH(QString, message);
    Viewer v;
    QVERIFY(showAtTheEdge(v, next));
    // The two signs have different classes, so both are cast to their common base to give the
    // conditional one type.
    CSkinnedButton* sign = next ? static_cast<CSkinnedButton*>(v.dlg->buttonNext())
                                : static_cast<CSkinnedButton*>(v.dlg->buttonUp());
    norvel::test::MessageCatcher catcher;
    // A press on the sign turns past the edge: the box takes the release.
    QTest::mouseMove(sign, norvel::test::middle(sign));
    QTest::mousePress(sign, Qt::LeftButton, {}, norvel::test::middle(sign));
    // The turn is only posted by the press, so the sign still looks pressed here; the wait below
    // lets the turn run and the box open.
    QCOMPARE(sign->pressedLook(), 1);
    QVERIFY(catcher.wait(1));
    QCOMPARE(catcher.last().text, message);
    QCOMPARE(sign->mouseOut(), 1);
    QCOMPARE(sign->hoverLook(), 0);
    QCOMPARE(sign->pressedLook(), 0);
    QTest::mouseRelease(sign, Qt::LeftButton, {}, norvel::test::middle(sign));
}

void NavigationTest::heldEnterStacksNoBoxes_data() {
    QTest::addColumn<bool>("next");
    QTest::newRow("第一页") << false;
    QTest::newRow("最后一页") << true;
}

void NavigationTest::heldEnterStacksNoBoxes() {
    QFETCH(bool, next);
    Viewer v;
    QVERIFY(showAtTheEdge(v, next));
    norvel::test::MessageCatcher catcher;
    // A key held down: turns queue up faster than a box can be dismissed.
    for (int i = 0; i < 6; ++i)
        QCoreApplication::postEvent(v.dlg.get(), new TurnPageEvent(next ? 1 : 0));
    QVERIFY(catcher.wait(1));
    // Lets the remaining queued turns run and open what they will; the count that matters is how
    // many boxes were open together.
    catcher.noneWithin(100);
    QCOMPARE(catcher.maxOpenAtOnce(), 1);
}

void NavigationTest::twoQuickTurnsTurnTwice() {
    Viewer v;
    QVERIFY(v.show());
    QCoreApplication::postEvent(v.dlg.get(), new TurnPageEvent(1));
    QCoreApplication::postEvent(v.dlg.get(), new TurnPageEvent(1));
    // No events have been processed yet, so neither turn may have happened; both have to survive
    // in the queue and end on spread 3, whose even page is 6.
    QCOMPARE(v.canvas()->curSpread(), 1); // posted, not sent
    QTRY_COMPARE(v.canvas()->curSpread(), 3);
    QCOMPARE(v.dlg->pageEdit()->text(), QString("6"));
}

void NavigationTest::upClickNotificationDrawsAgain() {
    Viewer v;
    QVERIFY(v.show());
    // Lets draws still pending from showing the window finish, so that waitDraw below can't be
    // satisfied by one of them.
    QTest::qWait(20);
    const int draws = v.canvas()->drawCount();
    // Emits the signal without a press, so only what is connected to clicked() runs: a new draw of
    // the same spread.
    emit v.dlg->buttonUp()->clicked();
    QVERIFY(v.waitDraw(draws));
    QCOMPARE(v.canvas()->curSpread(), 1);
}

QTEST_MAIN(NavigationTest)
#include "test_navigation.moc"
