// SPDX-License-Identifier: GPL-3.0-or-later
// The six skinned board buttons on their own: their looks, the mouse tracking,
// when a press is reported and what a release does, and the space bar. What
// the main window does with the reports is tested with the window.

#include "controls/my_button_full.h"
#include "controls/my_button_next.h"
#include "controls/my_button_out.h"
#include "controls/my_button_tiao.h"
#include "controls/my_button_up.h"
#include "controls/my_button_zyz.h"
#include "platform/own_resources.h"
#include "logic/package/resource_ids.h"
#include "tests/support/widget_input.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>

using norvel::test::middle;
using norvel::test::settle;

namespace {

// A board-sized window that hosts the buttons at their places.
class Host : public QWidget {
public:
    // The tests park the pointer at (400, 300) as a point off the signs, so the window must stay
    // large enough to contain it.
    Host() { resize(1100, 723); }
};

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    // Counting starts here, so the tests build the counter after settle(), when the paints of
    // showing the window are over. Qt drops the filter when the counter is destroyed, so it may go
    // before the widget.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    // Returning false lets the event go on to the widget; returning true would swallow the paint
    // that is being counted.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Gives the expected picture. Both this and look() convert to RGB32, as QImage compares unequal
// when the formats differ, even if the pixels look the same.
QImage boardPiece(int bitmap, const QRect& rect) {
    return norvel::loadBitmap(bitmap).copy(rect).convertToFormat(QImage::Format_RGB32);
}

// Grabbing makes the widget paint itself, so a PaintCounter on it counts this too. Read the
// counter before calling look(), or take a new base value after it.
QImage look(QWidget* button) {
    return button->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The button has two owners: the pointer returned and its parent `host`. Declare the Host first in
// a test, so that the button is destroyed before it and takes itself off the parent's list; the
// other way round it would be deleted twice.
template <class Button> std::unique_ptr<Button> placed(Host& host) {
    auto button = std::make_unique<Button>(&host);
    button->setGeometry(Button::boardRect());
    return button;
}

// The sign of that name, at its place on `host`.
std::unique_ptr<CSkinnedButton> sign(const QByteArray& name, Host& host) {
    if (name == "up")
        return placed<CMyButtonUp>(host);
    if (name == "next")
        return placed<CMyButtonNext>(host);
    if (name == "out")
        return placed<CMyButtonOut>(host);
    if (name == "full")
        return placed<CMyButtonFull>(host);
    if (name == "tiao")
        return placed<CMyButtonTiao>(host);
    // Takes any name not matched above, so a new sign needs its own branch as well as an entry in
    // kSigns.
    return placed<CMyButtonZyz>(host);
}

// A move that reaches the button while the left button is held, as a drag does.
void dragTo(QWidget* button, QPoint point) {
    // A move is caused by no button, hence NoButton, while LeftButton in the held buttons is what
    // makes it a drag. The point is in the button's own coordinates and may lie outside it, as for
    // a widget that holds the mouse.
    QMouseEvent drag(QEvent::MouseMove, point, button->mapToGlobal(QPointF(point)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns after the button has handled the move, so a test can check the flags on
    // its next line.
    QCoreApplication::sendEvent(button, &drag);
}

const char* const kSigns[] = {"up", "next", "out", "full", "tiao", "zyz"};

} // namespace

// Every test builds its own Host and signs, so no flags pass from one to the next. A look is
// checked by comparing the grabbed sign with the same rectangle of a board bitmap: 137 with the
// pointer away, 139 with it over the sign, 138 when pressed with the pointer over it.
class TestButtons : public QObject {
    Q_OBJECT
private slots:
    // When a check fails here, Qt Test skips the test slots, so a missing bitmap is reported once
    // and not as a series of wrong looks.
    void initTestCase() {
        for (int id : {norvel::res::kBitmapBoard, norvel::res::kBitmapBoardPressed,
                       norvel::res::kBitmapBoardHover})
            QVERIFY2(!norvel::loadBitmap(id).isNull(), "board bitmaps are in the resources");
        // The three boards differ inside the signs: the looks can be told apart.
        QVERIFY(boardPiece(137, CMyButtonZyz::boardRect()) !=
                boardPiece(138, CMyButtonZyz::boardRect()));
        QVERIFY(boardPiece(137, CMyButtonZyz::boardRect()) !=
                boardPiece(139, CMyButtonZyz::boardRect()));
    }

    // Six signs in four states make 24 rows. In the last state the sign is still pressed but the
    // pointer is away, and the pointer decides: the normal board 137 is expected, not 138.
    void looks_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<int>("bitmap");
        for (const char* name : kSigns) {
            const QByteArray n = name;
            QTest::newRow(n + " outside") << n << QByteArray("outside") << 137;
            QTest::newRow(n + " over") << n << QByteArray("over") << 139;
            QTest::newRow(n + " pressed") << n << QByteArray("pressed") << 138;
            QTest::newRow(n + " outside-pressed") << n << QByteArray("outside-pressed") << 137;
        }
    }
    // The look in each state the mouse can put the sign in; a pressed look is
    // taken inside the press, while its owner acts on it.
    void looks() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, state);
        QFETCH(int, bitmap);
        Host host;
        auto button = sign(name, host);
        const QRect rect = button->geometry();
        // The caption, and the focus given below, are there to be ignored: the comparison at the
        // end fails if either of them is drawn.
        button->setText(QStringLiteral("caption"));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Puts the pointer at a known place off the sign, which is all the "outside" rows need.
        QTest::mouseMove(&host, QPoint(400, 300));
        button->setFocus();
        QImage shown;
        // The signal calls this directly, so the picture is taken while mousePress below is still
        // running. The other states are grabbed after their last mouse event.
        connect(button.get(), &CSkinnedButton::signPressed, [&] {
            if (state == "pressed")
                shown = look(button.get());
        });
        if (state != "outside")
            QTest::mouseMove(button.get(), middle(button.get()));
        // Matches both "pressed" and "outside-pressed"; the second is then dragged away below.
        if (state.endsWith("pressed"))
            QTest::mousePress(button.get(), Qt::LeftButton, {}, middle(button.get()));
        // Negative coordinates lie left of and above the button whatever its size.
        if (state == "outside-pressed")
            dragTo(button.get(), QPoint(-300, -200));
        if (state != "pressed")
            shown = look(button.get());
        QCOMPARE(button->size(), rect.size());
        // No text, no focus frame: exactly the piece of the chosen board.
        QCOMPARE(shown, boardPiece(bitmap, rect));
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
        // Ends the press of the pressed rows, so that no row leaves the button held.
        QTest::mouseRelease(button.get(), Qt::LeftButton, {}, middle(button.get()));
    }

    void aButtonOfAnotherSizeGetsThePieceStretched() {
        Host host;
        CMyButtonOut out(&host);
        // Twice the width and twice the height of the sign's own rectangle, so the piece of the
        // board has to be scaled to fill it.
        out.setGeometry(QRect(QPoint(5, 572), CMyButtonOut::boardRect().size() * 2));
        const QImage expected = boardPiece(137, CMyButtonOut::boardRect());
        const QImage shown = look(&out);
        QCOMPARE(shown.size(), expected.size() * 2);
        // Stretched smoothly: compare against a smooth scale with a tolerance.
        const QImage scaled =
            expected.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Counts pixels with a channel more than 40 off, as two smooth scalers need not agree
        // exactly. Fewer than one in 50 may be off: of 200 x 100 pixels, 399 pass and 400 fail.
        int far = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor a = shown.pixelColor(x, y), b = scaled.pixelColor(x, y);
                if (qAbs(a.red() - b.red()) > 40 || qAbs(a.green() - b.green()) > 40 ||
                    qAbs(a.blue() - b.blue()) > 40)
                    ++far;
            }
        QVERIFY2(far < shown.width() * shown.height() / 50, qPrintable(QString::number(far)));
    }

    void enteringRepaintsOnceAndMovesInsideDoNot() {
        Host host;
        auto tiao = placed<CMyButtonTiao>(host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mouseMove(&host, QPoint(400, 300));
        settle();
        // Built after the pointer is parked and the events have run, so that only the paints
        // caused by the moves below are counted.
        PaintCounter counter(tiao.get());
        QTest::mouseMove(tiao.get(), QPoint(10, 10));
        settle();
        QCOMPARE(tiao->hoverLook(), 1);
        QCOMPARE(tiao->mouseOut(), 0);
        QCOMPARE(counter.paints, 1);
        // Both points are still inside the sign, so the flags do not change and the count must
        // stay at 1.
        QTest::mouseMove(tiao.get(), QPoint(20, 12));
        QTest::mouseMove(tiao.get(), QPoint(30, 14));
        settle();
        QCOMPARE(counter.paints, 1);
        QCOMPARE(look(tiao.get()), boardPiece(139, CMyButtonTiao::boardRect()));
        // The grab in look() above has added to the count, so the leave is measured from here.
        // With one paint for the entry and one for the grab, the leave must bring it to 3.
        const int paintsWithGrab = counter.paints;

        QTest::mouseMove(&host, QPoint(400, 300));
        settle();
        QCOMPARE(tiao->hoverLook(), 0);
        QCOMPARE(tiao->mouseOut(), 1);
        QCOMPARE(counter.paints, paintsWithGrab + 1);
        QCOMPARE(look(tiao.get()), boardPiece(137, CMyButtonTiao::boardRect()));
    }

    void flagsSetBackToOutsideCountTheNextMoveAsAnEntry() {
        // The main window sets the flags back after a message box during which
        // the button saw no leave; the next move over it must show the hover look.
        Host host;
        auto zyz = placed<CMyButtonZyz>(host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mouseMove(zyz.get(), QPoint(5, 5));
        settle();
        // The pointer is still over the sign. Without this call the move to (8, 8) would be one
        // inside the sign, which repaints nothing; with it, the move counts as an entry and gives
        // the one paint expected.
        zyz->resetLook();
        PaintCounter counter(zyz.get());
        QTest::mouseMove(zyz.get(), QPoint(8, 8));
        settle();
        QCOMPARE(zyz->hoverLook(), 1);
        QCOMPARE(zyz->mouseOut(), 0);
        QCOMPARE(counter.paints, 1);
    }

    // The `standard` column splits the signs into two kinds, and the test takes a different path
    // for each.
    void pressAndRelease_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("standard"); // the standard press follows the report
        QTest::newRow("up") << QByteArray("up") << true;
        QTest::newRow("next") << QByteArray("next") << true;
        QTest::newRow("out") << QByteArray("out") << false;
        QTest::newRow("tiao") << QByteArray("tiao") << false;
        QTest::newRow("zyz") << QByteArray("zyz") << false;
    }
    // The press is reported at once, before any release, and shows the
    // pressed look. Up and Next go on with the standard press: it holds the
    // mouse, and its release over the sign clicks. The others end the press at
    // the report: a release elsewhere leaves them pressed until one over them.
    void pressAndRelease() {
        QFETCH(QByteArray, name);
        QFETCH(bool, standard);
        Host host;
        auto owner = sign(name, host);
        CSkinnedButton* button = owner.get();
        const QRect rect = button->geometry();
        // Counts the reports. The count is read right after mousePress, before settle(), so a
        // report that came through the event loop would be too late.
        QSignalSpy reports(button, &CSkinnedButton::signPressed);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mouseMove(button, middle(button));
        settle();
        PaintCounter counter(button);
        QTest::mousePress(button, Qt::LeftButton, {}, middle(button));
        QCOMPARE(reports.count(), 1);
        settle();
        QCOMPARE(button->pressedLook(), 1);
        // isDown() is the state of the standard Qt button and pressedLook() the sign's own flag.
        // They agree for Up and Next; the others set only their own flag.
        QCOMPARE(button->isDown(), standard);
        // Checked before look(), whose grab would add a paint of its own and make this pass in any
        // case.
        if (standard)
            QVERIFY2(counter.paints >= 1, "the standard press asks for a repaint");
        QCOMPARE(look(button), boardPiece(138, rect));
        QCOMPARE(clicks, 0);

        if (!standard) {
            // The point is outside the button, so this release must not clear the flag:
            // pressedLook() stays 1 although the sign shows board 137 while the pointer is away.
            QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-300, -200));
            QTest::mouseMove(&host, QPoint(400, 300));
            settle();
            QCOMPARE(button->pressedLook(), 1);
            QCOMPARE(look(button), boardPiece(137, rect));
            // Back over it: the pressed look, until a release over the button.
            QTest::mouseMove(button, middle(button));
            settle();
            QCOMPARE(look(button), boardPiece(138, rect));
        }
        // For Up and Next this is the first release, and it ends the standard press with a click.
        // For the others it is the second, and it clears the pressed flag because it falls on the
        // sign.
        QTest::mouseRelease(button, Qt::LeftButton, {}, middle(button));
        settle();
        QCOMPARE(button->pressedLook(), 0);
        // The pointer is still over the sign after the release, so it falls back to the hover
        // look, not to the normal one.
        QCOMPARE(button->hoverLook(), 1);
        QVERIFY(!button->isDown());
        QCOMPARE(look(button), boardPiece(139, rect));
        QCOMPARE(clicks, standard ? 1 : 0);
        // Still the one report from the press: neither the releases nor the return of the pointer
        // may add another.
        QCOMPARE(reports.count(), 1);
    }

    void upDraggedOffShowsTheNormalLookAndItsReleaseClearsThePress() {
        Host host;
        auto up = placed<CMyButtonUp>(host);
        QSignalSpy reports(up.get(), &CSkinnedButton::signPressed);
        int clicks = 0;
        connect(up.get(), &QPushButton::clicked, [&] { ++clicks; });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mouseMove(up.get(), middle(up.get()));
        QTest::mousePress(up.get(), Qt::LeftButton, {}, middle(up.get()));
        settle();
        // Dragged off while held: the button holds the mouse and sees it go.
        dragTo(up.get(), QPoint(200, 10));
        // Checked without settle(), as dragTo() has the event handled before it returns.
        QCOMPARE(up->mouseOut(), 1);
        QCOMPARE(up->hoverLook(), 0);
        QCOMPARE(look(up.get()), boardPiece(137, CMyButtonUp::boardRect()));
        // A release off the sign ends the standard press without a click, and here it also clears
        // the pressed flag. The signs that keep the press to themselves stay pressed after such a
        // release.
        QTest::mouseRelease(up.get(), Qt::LeftButton, {}, QPoint(200, 10));
        settle();
        QCOMPARE(up->pressedLook(), 0);
        QCOMPARE(clicks, 0);
        QCOMPARE(reports.count(), 1);
    }

    void spaceBarOnUpOrNextOnlyClicks() {
        Host host;
        auto up = placed<CMyButtonUp>(host);
        auto next = placed<CMyButtonNext>(host);
        QSignalSpy upReports(up.get(), &CSkinnedButton::signPressed);
        QSignalSpy nextReports(next.get(), &CSkinnedButton::signPressed);
        int clicks = 0;
        connect(up.get(), &QPushButton::clicked, [&] { ++clicks; });
        connect(next.get(), &QPushButton::clicked, [&] { ++clicks; });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The casts give both pointers one type, which the list needs.
        for (QPushButton* b :
             {static_cast<QPushButton*>(up.get()), static_cast<QPushButton*>(next.get())}) {
            b->setFocus();
            // The key goes through the standard button and gives a click, but no mouse press takes
            // place, so there is no report and the pressed flag stays 0.
            QTest::keyClick(b, Qt::Key_Space);
        }
        settle();
        QCOMPARE(clicks, 2);
        QCOMPARE(upReports.count(), 0);
        QCOMPARE(nextReports.count(), 0);
        QCOMPARE(up->pressedLook(), 0);
        QCOMPARE(next->pressedLook(), 0);
    }

    void pressOnTheOtherFourIsNotPassedOn() {
        Host host;
        auto tiao = placed<CMyButtonTiao>(host);
        auto zyz = placed<CMyButtonZyz>(host);
        int clicks = 0;
        connect(tiao.get(), &QPushButton::clicked, [&] { ++clicks; });
        connect(zyz.get(), &QPushButton::clicked, [&] { ++clicks; });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        for (QPushButton* b :
             {static_cast<QPushButton*>(tiao.get()), static_cast<QPushButton*>(zyz.get())}) {
            QTest::mouseMove(b, middle(b));
            QTest::mousePress(b, Qt::LeftButton, {}, middle(b));
            // The standard press never ran, so the release below has nothing to complete and
            // cannot click.
            QVERIFY(!b->isDown());
            QTest::mouseRelease(b, Qt::LeftButton, {}, middle(b));
        }
        settle();
        QCOMPARE(clicks, 0);
        QCOMPARE(tiao->pressedLook(), 0);
        QCOMPARE(zyz->pressedLook(), 0);
    }

    void signsThatKeepThePressTakeNoFocus_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("exit") << QByteArray("out");
        QTest::newRow("animation") << QByteArray("full");
        QTest::newRow("go to page") << QByteArray("tiao");
        QTest::newRow("find it") << QByteArray("zyz");
    }
    void signsThatKeepThePressTakeNoFocus() {
        QFETCH(QByteArray, name);
        Host host;
        QPushButton holder(&host); // has the focus, as the exit sign at start
        holder.setGeometry(400, 300, 80, 30);
        auto button = sign(name, host);
        int presses = 0;
        connect(button.get(), &CSkinnedButton::signPressed, [&] { ++presses; });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Only Tab reaches the sign.
        holder.setFocus();
        // Shows that the sign does take the focus from the keyboard, so the later check is about
        // the mouse press alone.
        QTest::keyClick(&holder, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button.get());
        // Puts the focus back on the other button, or the press below could not show that it
        // leaves the focus alone.
        holder.setFocus();
        QTest::mouseMove(button.get(), middle(button.get()));
        settle();
        // Built after the hover look has been painted, so the count of 0 below is about the press
        // only.
        PaintCounter counter(button.get());
        QTest::mousePress(button.get(), Qt::LeftButton, {}, middle(button.get()));
        QCOMPARE(presses, 1);
        QCOMPARE(QApplication::focusWidget(), &holder);
        settle();
        QCOMPARE(counter.paints, 0); // the press asks for no redraw
        QTest::mouseRelease(button.get(), Qt::LeftButton, {}, middle(button.get()));
    }

    // Takes one sign of each kind: Next, which goes on with the standard press, and Out, which
    // does not. The right button must neither report nor set the pressed flag on either.
    void rightButtonRunsNoAction() {
        Host host;
        auto next = placed<CMyButtonNext>(host);
        auto out = placed<CMyButtonOut>(host);
        QSignalSpy nextReports(next.get(), &CSkinnedButton::signPressed);
        QSignalSpy outReports(out.get(), &CSkinnedButton::signPressed);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mouseClick(next.get(), Qt::RightButton, {}, middle(next.get()));
        QTest::mouseClick(out.get(), Qt::RightButton, {}, middle(out.get()));
        settle();
        QCOMPARE(nextReports.count(), 0);
        QCOMPARE(outReports.count(), 0);
        QCOMPARE(next->pressedLook(), 0);
        QCOMPARE(out->pressedLook(), 0);
    }
};

QTEST_MAIN(TestButtons)
#include "test_buttons.moc"
