// SPDX-License-Identifier: GPL-3.0-or-later
// What a page turn or a hover repaints, and that the board looks the same for
// it: a new page number repaints the page box alone (not the main window
// beneath it), a press on a sign repaints that sign alone, the page box shows
// exactly what a plain field over the board showed, and the tip follows the
// pointer without repainting while its text stays.

#include "controls/my_button_next.h"
#include "controls/my_button_up.h"
#include "platform/own_resources.h"
#include "logic/package/resource_ids.h"
#include "tests/support/screen_grab.h"
#include "tests/support/widget_input.h"
#include "viewer/turn_page_event.h"
#include "viewer_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

using viewer_test::Viewer;

namespace {

// Counts the paint events each watched widget receives.
class PaintCounter : public QObject {
public:
    int count(const QObject* widget) const { return m_counts.value(widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++m_counts[watched];
        return false;
    }

private:
    QHash<const QObject*, int> m_counts;
};

// The board as the main window shows it, one to one, with nothing on it.
class BoardOnly : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).drawImage(0, 0, norvel::loadBitmap(norvel::res::kBitmapBoard));
    }
};

} // namespace

class BoardPaintTest : public QObject {
    Q_OBJECT
private slots:
    void turnRepaintsOnlyWhatChanged_data();
    void turnRepaintsOnlyWhatChanged();
    void pageBoxLooksLikeAFieldOverTheBoard_data();
    void pageBoxLooksLikeAFieldOverTheBoard();
    void tipFollowsThePointer();
};

void BoardPaintTest::turnRepaintsOnlyWhatChanged_data() {
    QTest::addColumn<bool>("byPress");
    QTest::newRow("Enter") << false;
    QTest::newRow("press on the Next sign") << true;
}

void BoardPaintTest::turnRepaintsOnlyWhatChanged() {
    QFETCH(bool, byPress);
    Viewer v;
    QVERIFY(v.show());
    norvel::test::settle();
    PaintCounter paints;
    QWidget* box = v.dlg->pageEdit();
    QWidget* next = v.dlg->buttonNext();
    QWidget* up = v.dlg->buttonUp();
    for (QObject* w : {static_cast<QObject*>(v.dlg.get()), static_cast<QObject*>(box),
                       static_cast<QObject*>(next), static_cast<QObject*>(up)})
        w->installEventFilter(&paints);
    const QString before = v.dlg->pageEdit()->text();
    const int draws = v.canvas()->drawCount();
    if (byPress) {
        QTest::mousePress(next, Qt::LeftButton, {}, next->rect().center());
        QTest::mouseRelease(next, Qt::LeftButton, {}, next->rect().center());
    } else {
        QCoreApplication::postEvent(v.dlg.get(), new TurnPageEvent(1));
    }
    QVERIFY(v.waitDraw(draws));
    norvel::test::settle();
    QVERIFY(v.dlg->pageEdit()->text() != before);
    QVERIFY(paints.count(box) >= 1);
    QCOMPARE(paints.count(v.dlg.get()), 0);
    QCOMPARE(paints.count(up), 0);
    QCOMPARE(paints.count(next) >= 1, byPress);
}

void BoardPaintTest::pageBoxLooksLikeAFieldOverTheBoard_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("first page") << "2";
    QTest::newRow("two digits") << "37";
    QTest::newRow("empty") << "";
}

void BoardPaintTest::pageBoxLooksLikeAFieldOverTheBoard() {
    QFETCH(QString, text);
    Viewer v;
    QVERIFY(v.show());
    QLineEdit* box = v.dlg->pageEdit();
    box->setText(text);
    norvel::test::settle();

    // The same field, plain, over the board: what the box showed when the
    // window painted the board beneath it.
    BoardOnly board;
    board.setFixedSize(v.dlg->size());
    QLineEdit plain(&board);
    plain.setGeometry(box->geometry());
    plain.setAlignment(box->alignment());
    plain.setFont(box->font());
    plain.setText(text);
    plain.setFocusPolicy(Qt::NoFocus); // the box does not hold the focus either
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    norvel::test::settle();

    const QImage shown = norvel::test::shownImage(box);
    QVERIFY(!shown.isNull());
    QCOMPARE(shown, norvel::test::shownImage(&plain));
}

void BoardPaintTest::tipFollowsThePointer() {
    Viewer v;
    QVERIFY(v.show());
    QLabel* tip = v.dlg->toolTip();
    PaintCounter paints;
    tip->installEventFilter(&paints);
    int shownPaints = 0;
    // Two points over the first hotspot, then one over the second.
    const QPoint points[] = {{120, 110}, {130, 115}, {250, 180}};
    for (std::size_t i = 0; i < std::size(points); ++i) {
        norvel::test::sendMove(v.canvas(), points[i]);
        norvel::test::settle();
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->geometry().topLeft(), v.canvas()->mapToGlobal(points[i]) + QPoint(2, 20));
        QCOMPARE(tip->size(), tip->sizeHint());
        if (i == 0)
            shownPaints = paints.count(tip);
        if (i == 1)
            QCOMPARE(paints.count(tip), shownPaints); // same text: moved, not repainted
    }
    QVERIFY(paints.count(tip) > shownPaints); // a new text is painted
}

QTEST_MAIN(BoardPaintTest)
#include "test_board_paint.moc"
