// The six skinned board buttons: their looks, the mouse tracking, what a press
// and a release do to the flags, and the keyboard's space bar.

#include "controls/my_button_full.h"
#include "controls/my_button_next.h"
#include "controls/my_button_out.h"
#include "controls/my_button_tiao.h"
#include "controls/my_button_up.h"
#include "controls/my_button_zyz.h"
#include "platform/own_resources.h"
#include "res/resource_ids.h"
#include "tests/support/widget_input.h"
#include "viewer/turn_page_event.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <memory>

using norvel::test::middle;
using norvel::test::settle;

namespace {

// A board-sized window that hosts one button at its place and counts the page
// turns posted to it.
class Host : public QWidget {
public:
    Host() { resize(1100, 723); }
    int nextTurns = 0;
    int previousTurns = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == TurnPageEvent::type()) {
            (static_cast<TurnPageEvent*>(e)->lParam() == 1 ? nextTurns : previousTurns)++;
            return true;
        }
        return QWidget::event(e);
    }
};

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

QImage boardPiece(int bitmap, const QRect& rect) {
    return norvel::loadBitmap(bitmap).copy(rect).convertToFormat(QImage::Format_RGB32);
}

QImage look(QWidget* button) {
    return button->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

template <class Button> std::unique_ptr<Button> placed(Host& host) {
    auto button = std::make_unique<Button>(&host);
    button->setGeometry(Button::boardRect());
    return button;
}

} // namespace

class TestButtons : public QObject {
    Q_OBJECT
private slots:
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

    void looks_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("hover");
        QTest::addColumn<int>("bitmap");
        const char* names[] = {"up", "next", "out", "full", "tiao", "zyz"};
        for (int which = 0; which < 6; ++which) {
            const QByteArray n = names[which];
            QTest::newRow(n + " outside") << which << 0 << 0 << 137;
            QTest::newRow(n + " over") << which << 0 << 1 << 139;
            QTest::newRow(n + " pressed") << which << 1 << 1 << 138;
            QTest::newRow(n + " outside-pressed") << which << 1 << 0 << 137;
        }
    }
    void looks() {
        QFETCH(int, which);
        QFETCH(int, pressed);
        QFETCH(int, hover);
        QFETCH(int, bitmap);
        Host host;
        QPushButton* button = nullptr;
        QRect rect;
        auto set = [&](auto b) {
            b->setGeometry(b->boardRect());
            b->m_bPressed = pressed;
            b->m_bHover = hover;
            b->m_bMouseOut = hover ? 0 : 1;
            button = b;
            rect = b->boardRect();
        };
        switch (which) {
        case 0:
            set(new CMyButtonUp(&host));
            break;
        case 1:
            set(new CMyButtonNext(&host));
            break;
        case 2:
            set(new CMyButtonOut(&host));
            break;
        case 3:
            set(new CMyButtonFull(&host));
            break;
        case 4:
            set(new CMyButtonTiao(&host));
            break;
        default:
            set(new CMyButtonZyz(&host));
            break;
        }
        button->setText(QStringLiteral("caption"));
        button->setFocus();
        QCOMPARE(button->size(), rect.size());
        // No text, no focus frame: exactly the piece of the chosen board.
        QCOMPARE(look(button), boardPiece(bitmap, rect));
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }

    void aButtonOfAnotherSizeGetsThePieceStretched() {
        Host host;
        CMyButtonOut out(&host);
        out.setGeometry(QRect(QPoint(5, 572), CMyButtonOut::boardRect().size() * 2));
        const QImage expected = boardPiece(137, CMyButtonOut::boardRect());
        const QImage shown = look(&out);
        QCOMPARE(shown.size(), expected.size() * 2);
        // Stretched smoothly: compare against a smooth scale with a tolerance.
        const QImage scaled =
            expected.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
        PaintCounter counter(tiao.get());
        QTest::mouseMove(tiao.get(), QPoint(10, 10));
        settle();
        QCOMPARE(tiao->m_bHover, 1);
        QCOMPARE(tiao->m_bMouseOut, 0);
        QCOMPARE(counter.paints, 1);
        QTest::mouseMove(tiao.get(), QPoint(20, 12));
        QTest::mouseMove(tiao.get(), QPoint(30, 14));
        settle();
        QCOMPARE(counter.paints, 1);
        QCOMPARE(look(tiao.get()), boardPiece(139, CMyButtonTiao::boardRect()));
        const int paintsWithGrab = counter.paints;

        QTest::mouseMove(&host, QPoint(400, 300));
        settle();
        QCOMPARE(tiao->m_bHover, 0);
        QCOMPARE(tiao->m_bMouseOut, 1);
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
        zyz->m_bMouseOut = 1;
        zyz->m_bHover = 0;
        PaintCounter counter(zyz.get());
        QTest::mouseMove(zyz.get(), QPoint(8, 8));
        settle();
        QCOMPARE(zyz->m_bHover, 1);
        QCOMPARE(zyz->m_bMouseOut, 0);
        QCOMPARE(counter.paints, 1);
    }

    void upAndNextShowThePressedLookWhileHeld_data() {
        QTest::addColumn<bool>("next");
        QTest::newRow("up") << false;
        QTest::newRow("next") << true;
    }
    void upAndNextShowThePressedLookWhileHeld() {
        QFETCH(bool, next);
        Host host;
        std::unique_ptr<QPushButton> owner;
        int* pressed = nullptr;
        int* hover = nullptr;
        QRect rect;
        if (next) {
            auto b = placed<CMyButtonNext>(host);
            pressed = &b->m_bPressed, hover = &b->m_bHover, rect = b->boardRect();
            owner = std::move(b);
        } else {
            auto b = placed<CMyButtonUp>(host);
            pressed = &b->m_bPressed, hover = &b->m_bHover, rect = b->boardRect();
            owner = std::move(b);
        }
        QPushButton* button = owner.get();
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mouseMove(button, middle(button));
        settle();
        PaintCounter counter(button);
        QTest::mousePress(button, Qt::LeftButton, {}, middle(button));
        settle();
        QCOMPARE(*pressed, 1);
        QVERIFY(button->isDown());
        QVERIFY2(counter.paints >= 1, "the standard press asks for a repaint");
        QCOMPARE(look(button), boardPiece(138, rect));
        // The turn is posted at the press, before any release.
        QCOMPARE(next ? host.nextTurns : host.previousTurns, 1);
        QCOMPARE(clicks, 0);

        QTest::mouseRelease(button, Qt::LeftButton, {}, middle(button));
        settle();
        QCOMPARE(*pressed, 0);
        QCOMPARE(*hover, 1);
        QVERIFY(!button->isDown());
        QCOMPARE(look(button), boardPiece(139, rect));
        QCOMPARE(clicks, 1);
        QCOMPARE(next ? host.nextTurns : host.previousTurns, 1);
        QCOMPARE(next ? host.previousTurns : host.nextTurns, 0);
    }

    void upDraggedOffShowsTheNormalLookAndItsReleaseClearsThePress() {
        Host host;
        auto up = placed<CMyButtonUp>(host);
        int clicks = 0;
        connect(up.get(), &QPushButton::clicked, [&] { ++clicks; });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mouseMove(up.get(), middle(up.get()));
        QTest::mousePress(up.get(), Qt::LeftButton, {}, middle(up.get()));
        settle();
        // Dragged off while held: the button holds the mouse and sees it go.
        QMouseEvent drag(QEvent::MouseMove, QPointF(200, 10), up->mapToGlobal(QPointF(200, 10)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(up.get(), &drag);
        QCOMPARE(up->m_bMouseOut, 1);
        QCOMPARE(up->m_bHover, 0);
        QCOMPARE(look(up.get()), boardPiece(137, CMyButtonUp::boardRect()));
        QTest::mouseRelease(up.get(), Qt::LeftButton, {}, QPoint(200, 10));
        settle();
        QCOMPARE(up->m_bPressed, 0);
        QCOMPARE(clicks, 0);
        QCOMPARE(host.previousTurns, 1);
    }

    void spaceBarOnUpOrNextOnlyClicks() {
        Host host;
        auto up = placed<CMyButtonUp>(host);
        auto next = placed<CMyButtonNext>(host);
        int clicks = 0;
        connect(up.get(), &QPushButton::clicked, [&] { ++clicks; });
        connect(next.get(), &QPushButton::clicked, [&] { ++clicks; });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        for (QPushButton* b :
             {static_cast<QPushButton*>(up.get()), static_cast<QPushButton*>(next.get())}) {
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space);
        }
        settle();
        QCOMPARE(clicks, 2);
        QCOMPARE(host.previousTurns, 0);
        QCOMPARE(host.nextTurns, 0);
        QCOMPARE(up->m_bPressed, 0);
        QCOMPARE(next->m_bPressed, 0);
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
            QVERIFY(!b->isDown());
            QTest::mouseRelease(b, Qt::LeftButton, {}, middle(b));
        }
        settle();
        QCOMPARE(clicks, 0);
        QCOMPARE(tiao->m_bPressed, 0);
        QCOMPARE(zyz->m_bPressed, 0);
    }

    void releaseElsewhereLeavesTiaoAndZyzPressed_data() {
        QTest::addColumn<bool>("zyz");
        QTest::newRow("tiao") << false;
        QTest::newRow("zyz") << true;
    }
    void releaseElsewhereLeavesTiaoAndZyzPressed() {
        QFETCH(bool, zyz);
        Host host;
        std::unique_ptr<QPushButton> owner;
        int* pressed = nullptr;
        QRect rect;
        if (zyz) {
            auto b = placed<CMyButtonZyz>(host);
            pressed = &b->m_bPressed, rect = b->boardRect();
            owner = std::move(b);
        } else {
            auto b = placed<CMyButtonTiao>(host);
            pressed = &b->m_bPressed, rect = b->boardRect();
            owner = std::move(b);
        }
        QPushButton* button = owner.get();
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mouseMove(button, middle(button));
        QTest::mousePress(button, Qt::LeftButton, {}, middle(button));
        QCOMPARE(*pressed, 1);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-300, -200));
        QTest::mouseMove(&host, QPoint(400, 300));
        settle();
        QCOMPARE(*pressed, 1);
        QCOMPARE(look(button), boardPiece(137, rect));
        // Back over it: the pressed look, until a release over the button.
        QTest::mouseMove(button, middle(button));
        settle();
        QCOMPARE(look(button), boardPiece(138, rect));
        QTest::mouseRelease(button, Qt::LeftButton, {}, middle(button));
        settle();
        QCOMPARE(*pressed, 0);
        QCOMPARE(look(button), boardPiece(139, rect));
    }

    void signsThatKeepThePressTakeNoFocus_data() {
        QTest::addColumn<QString>("sign");
        QTest::newRow("exit") << "out";
        QTest::newRow("animation") << "full";
        QTest::newRow("go to page") << "tiao";
        QTest::newRow("find it") << "zyz";
    }
    void signsThatKeepThePressTakeNoFocus() {
        QFETCH(QString, sign);
        Host host;
        QPushButton holder(&host); // has the focus, as the exit sign at start
        holder.setGeometry(400, 300, 80, 30);
        std::unique_ptr<QPushButton> button;
        if (sign == "out")
            button = placed<CMyButtonOut>(host);
        else if (sign == "full")
            button = placed<CMyButtonFull>(host);
        else if (sign == "tiao")
            button = placed<CMyButtonTiao>(host);
        else
            button = placed<CMyButtonZyz>(host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        holder.setFocus();
        QTest::mouseMove(button.get(), middle(button.get()));
        settle();
        // Only Tab reaches the sign.
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        QTest::keyClick(&holder, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button.get());
        holder.setFocus();
        settle();
        if (sign == "full")
            return; // its press runs the animation dialog
        PaintCounter counter(button.get());
        QTest::mousePress(button.get(), Qt::LeftButton, {}, middle(button.get()));
        QCOMPARE(QApplication::focusWidget(), &holder);
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 0); // the press asks for no redraw
        QTest::mouseRelease(button.get(), Qt::LeftButton, {}, middle(button.get()));
    }

    void exitPressAsksTheWindowToCloseAfterThePress() {
        Host host;
        auto out = placed<CMyButtonOut>(host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mousePress(out.get(), Qt::LeftButton, {}, middle(out.get()));
        QVERIFY2(host.isVisible(), "the close is queued, not run inside the press");
        QCOMPARE(out->m_bPressed, 1);
        settle();
        QVERIFY(!host.isVisible());
    }

    void rightButtonRunsNoAction() {
        Host host;
        auto next = placed<CMyButtonNext>(host);
        auto out = placed<CMyButtonOut>(host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mouseClick(next.get(), Qt::RightButton, {}, middle(next.get()));
        QTest::mouseClick(out.get(), Qt::RightButton, {}, middle(out.get()));
        settle();
        QCOMPARE(host.nextTurns, 0);
        QVERIFY(host.isVisible());
        QCOMPARE(next->m_bPressed, 0);
        QCOMPARE(out->m_bPressed, 0);
    }
};

QTEST_MAIN(TestButtons)
#include "test_buttons.moc"
