// SPDX-License-Identifier: GPL-3.0-or-later
// The page canvas: draws and their tear-down, hover, tooltip, cursor,
// point-and-read, find-it judging, broken content.

#include "logic/book/book.h"
#include "platform/module.h"
#include "platform/own_resources.h"
#include "platform/sound.h"
#include "tests/support/platform_log.h"
#include "logic/package/resource_ids.h"
#include "tests/support/message_catcher.h"
#include "tests/support/screen_grab.h"
#include "tests/support/widget_input.h"
#include "tests/viewer/viewer_fixture.h"
#include "logic/board/find_it.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

using norvel::SoundRequest;
using norvel::test::sendClick;
using norvel::test::sendMove;
using viewer_test::Viewer;

namespace {

// Spread 1's sentences load from this audio package. Its load count is how the tests see the
// effect of a click or a draw: up by one for each click that reads, back to 0 once a draw has
// released the modules.
const char* kYP1 = "./BK/YP1.dll";

// N_0 covers x 100 to 200 and y 100 to 150, and N_1 begins at x = 150, so x = 120 keeps this point
// out of their overlap.
const QPoint kOnFirst(120, 110);   // inside N_0 only
// Past N_0's right edge at 200 but short of N_1's at 300, so only index 1 can answer here.
const QPoint kOnSecond(250, 180);  // inside N_1 only
const QPoint kOnChinese(550, 320); // inside N_3
// Has to stay clear of every hotspot on spread 1; tests move here to end a hover or to show that
// nothing reacts.
const QPoint kNowhere(700, 50);

// Adds up the comparisons, each true counting as 1. Tests use it where other kinds of request may
// be in the log as well and only one kind matters.
int countKind(const std::vector<SoundRequest>& requests, SoundRequest::Kind kind) {
    int n = 0;
    for (const auto& r : requests)
        n += r.kind == kind;
    return n;
}

// Turns the canvas to `spread` the way navigation does and waits for the draw.
bool drawSpread(Viewer& v, int spread) {
    // Read before the turn, so that a draw that follows at once still counts as new for waitDraw.
    const int before = v.canvas()->drawCount();
    v.canvas()->showSpread(spread);
    return v.waitDraw(before);
}

} // namespace

// Each test, and each data row, builds its own Viewer and so starts from a fresh window on spread
// 1. The sound request log and the random sequence belong to the whole program instead: the log is
// cleared before each run, and a test that depends on the sequence reads its current state first.
class CanvasTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row, so requests left by an
    // earlier run can't upset a count.
    void init() { norvel::clearSoundRequests(); }

    void firstDrawShowsSpreadOneAndReleasesNothing();
    void hover_data();
    void hover();
    void tooltipFollowsAtOnce();
    void tooltipStaysOnThePointersScreen();
    void tooltipHides_data();
    void tooltipHides();
    void hoverFrozenWhileQuestionOpen();
    void pointAndReadLoadsPerClickAndDrawReleases();
    void clickOffHotspotsDoesNothing();
    void missingAudioPackage();
    void missingAudioDuringQuestionIsNotJudged();
    void findItJudging();
    void drawClosesQuestionAndReleasesGameModules();
    void brokenDocumentOneMessagePerDraw_data();
    void brokenDocumentOneMessagePerDraw();
    void noPictureShowsTheBoardAndKeepsHotspots_data();
    void noPictureShowsTheBoardAndKeepsHotspots();
    void repaintKeepsThePictureButStillTearsDown();
};

// Follows one window from construction to destruction. The page module has to be loaded before
// anything is shown and released with the window.
void CanvasTest::firstDrawShowsSpreadOneAndReleasesNothing() {
    Viewer v;
    QVERIFY(v.built);
    QCOMPARE(norvel::moduleLoadCount("./BK/BK.dll"), 1); // loaded with the window object
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    QCOMPARE(c->drawCount(), 1);
    // A later draw stops the sound as part of its tear-down, but the first one has nothing to tear
    // down and must not ask for a stop.
    QCOMPARE(countKind(norvel::soundRequests(), SoundRequest::Stopped), 0);
    // Polls, since the picture may reach the screen a little after the draw was counted. Once this
    // corner has its colour, the opposite one below can be checked without waiting; together they
    // catch a picture that is too small or shifted.
    QTRY_VERIFY(norvel::test::colourNear(norvel::test::shownColourAt(c, {5, 5}),
                                         norvel::test::spreadColour(1)));
    QVERIFY(norvel::test::colourNear(norvel::test::shownColourAt(c, {896, 564}),
                                     norvel::test::spreadColour(1)));
    QCOMPARE(c->hotspotRects().size(), std::size_t(4));
    QCOMPARE(c->hotspotTexts().size(), std::size_t(4));
    // Rectangle 1 and text 3 are picked from the middle and the end, so a list that lost or
    // reordered entries would fail. The two lists run in parallel, one text for each rectangle.
    QCOMPARE(c->hotspotRects()[1], (norvel::HotspotRect{150, 120, 300, 200}));
    QCOMPARE(c->hotspotTexts()[3], QString("你好，世界"));
    QVERIFY(v.dlg->findIt().firstPrompt());

    v.dlg.reset();
    QCOMPARE(norvel::moduleLoadCount("./BK/BK.dll"), 0);
}

// A hotspot holds its left and top edges but not its right and bottom ones: left <= x < right and
// top <= y < bottom. Each edge row sits exactly on an edge or one pixel beside it, so an
// off-by-one in the hit test fails a row.
void CanvasTest::hover_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("index"); // -1: over no hotspot
    QTest::addColumn<QString>("tip");
    QTest::newRow("left-top corner is inside") << QPoint(100, 100) << 0 << "First sentence";
    // Inside both N_0, which ends at (200, 150), and N_1, which starts at (150, 120): the lower
    // index has to win.
    QTest::newRow("overlap goes to the lower index") << QPoint(199, 149) << 0 << "First sentence";
    // x = 200 has just left N_0, while N_1 still holds it with x from 150 to 300 and y from 120 to
    // 200.
    QTest::newRow("right edge is outside") << QPoint(200, 130) << 1 << "Second, overlapping";
    // The same x = 200, but y = 100 is above N_1's top edge at 120, so no neighbour takes over.
    QTest::newRow("right edge, nothing beside") << QPoint(200, 100) << -1 << "";
    QTest::newRow("bottom edge is outside") << QPoint(120, 150) << -1 << "";
    QTest::newRow("left of the left edge") << QPoint(99, 100) << -1 << "";
    // Without width, left equals right, and no x can satisfy left <= x < right.
    QTest::newRow("no width, never hit") << QPoint(400, 420) << -1 << "";
    QTest::newRow("Chinese text") << kOnChinese << 3 << "你好，世界";
}

void CanvasTest::hover() {
    QFETCH(QPoint, point);
    QFETCH(int, index);
    QFETCH(QString, tip);
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    // Come from the other state, so the test sees a change.
    sendMove(c, index >= 0 ? kNowhere : kOnSecond);
    // Hover state comes from the move, so the click further down relies on this move having chosen
    // the hotspot.
    sendMove(c, point);
    QCOMPARE(v.dlg->tip(), tip);
    QCOMPARE(v.dlg->toolTip()->isVisible(), index >= 0);
    if (index >= 0)
        QCOMPARE(v.dlg->toolTip()->text(), tip);
    QCOMPARE(c->cursor().shape(), index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A click reads the sentence of the hotspot under the pointer, or nothing.
    norvel::clearSoundRequests();
    sendClick(c, point);
    const auto requests = norvel::soundRequests();
    QCOMPARE(requests.size(), std::size_t(index >= 0 ? 1 : 0));
    if (index >= 0)
        QCOMPARE(int(requests[0].waveId), norvel::book::sentenceSoundId(index));
}

// No wait stands between a move and its checks, so showing, changing and hiding the tip all have
// to happen while the move is being handled.
void CanvasTest::tooltipFollowsAtOnce() {
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    QLabel* tip = v.dlg->toolTip();
    sendMove(c, kOnFirst);
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->text(), QString("First sentence"));
    sendMove(c, kOnSecond);
    QCOMPARE(tip->text(), QString("Second, overlapping"));
    sendMove(c, kNowhere);
    QVERIFY(!tip->isVisible());
    // A spread without hotspots: no hand and no tip anywhere.
    QVERIFY(drawSpread(v, 4));
    sendMove(c, kOnFirst);
    QVERIFY(!tip->isVisible());
    QCOMPARE(c->cursor().shape(), Qt::ArrowCursor);
}

void CanvasTest::tooltipStaysOnThePointersScreen() {
    // The offscreen screen is 800 pixels wide and the window sits at x = 0: a
    // hotspot at canvas x 600 lies near the screen's right edge.
    norvel::test::FixtureBook book;
    // Replaces the hotspots of spread 1 alone, with one whose text is long enough to make a wide
    // tip.
    book.hotspots[1] = {{600, 300, 700, 350, "Unit Two  My School"}};
    Viewer v(book);
    QVERIFY(v.show());
    const QPoint at(640, 340);
    const QPoint global = v.canvas()->mapToGlobal(at);
    const QRect screen = QGuiApplication::screenAt(global)->geometry();
    // Guards the setup: the pointer must be less than 100 pixels from the screen's right edge. For
    // a screen 800 wide from x = 0, right() is 799, so the pointer has to lie beyond 699; further
    // left the tip might fit without flipping and the test would prove nothing.
    QVERIFY(global.x() + 100 > screen.right());
    sendMove(v.canvas(), at);
    QLabel* tip = v.dlg->toolTip();
    QVERIFY(tip->isVisible());
    QVERIFY2(screen.contains(tip->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(tip->x())
                                                              .arg(tip->y())
                                                              .arg(tip->width())
                                                              .arg(tip->height())));
    QVERIFY(tip->geometry().right() < global.x()); // flipped to the pointer's left
    QVERIFY(tip->y() > global.y());                // still below it
}

void CanvasTest::tooltipHides_data() {
    QTest::addColumn<bool>("windowHides"); // else the pointer leaves the canvas
    QTest::newRow("pointer leaves the canvas") << false;
    QTest::newRow("window hides") << true;
}

void CanvasTest::tooltipHides() {
    QFETCH(bool, windowHides);
    Viewer v;
    QVERIFY(v.show());
    sendMove(v.canvas(), kOnFirst);
    QLabel* tip = v.dlg->toolTip();
    QVERIFY(tip->isVisible());
    if (windowHides) {
        v.dlg->hide();
    } else {
        // sendEvent delivers at once and leaves ownership here, so an event on the stack is fine
        // and the tip can be checked straight after. postEvent would need one from the heap.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(v.canvas(), &leave);
    }
    QVERIFY(!tip->isVisible());
}

void CanvasTest::hoverFrozenWhileQuestionOpen() {
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    sendMove(c, kOnFirst);
    // The question opens after the hover, because what freezes is the hover of that moment: the
    // tip, its text and the hand cursor all stay on N_0 through the two moves that follow.
    v.dlg->findIt().openQuestion(1);
    sendMove(c, kNowhere);
    sendMove(c, kOnSecond);
    QCOMPARE(v.dlg->tip(), QString("First sentence"));
    QCOMPARE(v.dlg->toolTip()->text(), QString("First sentence"));
    QCOMPARE(c->cursor().shape(), Qt::PointingHandCursor);

    // The tip's hotspots go with the next draw: a question opened on the new
    // spread freezes a hover that shows no tip, not a sentence of spread 1.
    QVERIFY(drawSpread(v, 2));
    QCOMPARE(v.dlg->tip(), QString());
    v.dlg->findIt().openQuestion(0);
    sendMove(c, QPoint(20, 20)); // over spread 2's one hotspot
    QCOMPARE(v.dlg->tip(), QString());
    QVERIFY(!v.dlg->toolTip()->isVisible());
}

void CanvasTest::pointAndReadLoadsPerClickAndDrawReleases() {
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    sendMove(c, kOnFirst);
    sendClick(c, kOnFirst);
    sendClick(c, kOnFirst);
    // The move is needed before the click: a click reads the hotspot the hover last chose, not one
    // looked up from the click's own position.
    sendMove(c, kOnSecond);
    sendClick(c, kOnSecond);
    // Loads aren't shared. Two clicks on the first hotspot and one on the second make three loads
    // of the same package, and audioModules() keeps one entry for each so that the draw can
    // release them all.
    QCOMPARE(norvel::moduleLoadCount(kYP1), 3);
    QCOMPARE(c->audioModules().size(), std::size_t(3));
    auto requests = norvel::soundRequests();
    QCOMPARE(countKind(requests, SoundRequest::Played), 3);
    QCOMPARE(requests.back().module, c->audioModules().back());
    QCOMPARE(requests.back().waveId, std::uint16_t(14001)); // the hover's hotspot

    norvel::clearSoundRequests();
    QVERIFY(drawSpread(v, 2));
    // The draw stopped the sound and released all three loads.
    requests = norvel::soundRequests();
    QVERIFY(!requests.empty());
    // The stop has to be the first request the draw makes.
    QCOMPARE(requests.front().kind, SoundRequest::Stopped);
    QCOMPARE(norvel::moduleLoadCount(kYP1), 0);
    QVERIFY(c->audioModules().empty());
    QCOMPARE(c->hotspotTexts(), std::vector<QString>{"Spread two"});
}

// Clicking off the hotspots must leave no trace: no load, no empty entry in the module list, no
// sound and no message, even after a short wait for a late one.
void CanvasTest::clickOffHotspotsDoesNothing() {
    Viewer v;
    QVERIFY(v.show());
    norvel::test::MessageCatcher catcher;
    sendMove(v.canvas(), kNowhere);
    sendClick(v.canvas(), kNowhere);
    QCOMPARE(norvel::moduleLoadCount(kYP1), 0);
    QVERIFY(v.canvas()->audioModules().empty());
    QVERIFY(norvel::soundRequests().empty());
    QVERIFY(catcher.noneWithin(30));
}

void CanvasTest::missingAudioPackage() {
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    QVERIFY(drawSpread(v, 3));
    norvel::clearSoundRequests();
    sendMove(c, {20, 20});
    norvel::test::MessageCatcher catcher;
    sendClick(c, {20, 20});
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().text, QString("音频加载失败"));
    QCOMPARE(catcher.last().icon, QMessageBox::NoIcon);
    // A failed load still adds its entry, a null one, so the list has one entry per click that
    // reads. Whatever walks the list has to expect nulls.
    QCOMPARE(c->audioModules(), std::vector<HMODULE>{nullptr});
    QVERIFY(norvel::soundRequests().empty());
    // Every click that needs the package tells it again; the next draw copes
    // with the empty entries.
    sendClick(c, {20, 20});
    QCOMPARE(catcher.count(), 2);
    QVERIFY(drawSpread(v, 3));
    QVERIFY(c->audioModules().empty());
}

void CanvasTest::missingAudioDuringQuestionIsNotJudged() {
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    QVERIFY(drawSpread(v, 3));
    sendMove(c, {20, 20});
    v.dlg->findIt().openQuestion(0);
    norvel::clearSoundRequests();
    norvel::test::MessageCatcher catcher;
    sendClick(c, {20, 20});
    QCOMPARE(catcher.last().text, QString("音频加载失败"));
    // The click lands on hotspot 0, the very one asked for, and would otherwise close the
    // question. That it stays open shows a failed load ends the click before any judging.
    QVERIFY(v.dlg->findIt().isOpen());
    QVERIFY(norvel::soundRequests().empty());
}

// Each click during a question makes two requests: first the sentence of the frozen hover, then
// the verdict, 149 for a wrong place or a praise sound for the right one. The verdict depends on
// where the click lands, not on the hover.
void CanvasTest::findItJudging() {
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    sendMove(c, kOnFirst);
    v.dlg->findIt().openQuestion(3);

    // Wrong: the sentence of the (frozen) hover, then 149; the question stays.
    norvel::clearSoundRequests();
    sendClick(c, kOnFirst);
    auto requests = norvel::soundRequests();
    QCOMPARE(requests.size(), std::size_t(2));
    QCOMPARE(requests[0].waveId, std::uint16_t(14000));
    // A null module marks the verdict sound as one that doesn't come from the audio package.
    QCOMPARE(requests[1].module, nullptr);
    QCOMPARE(requests[1].waveId, std::uint16_t(149));
    QVERIFY(v.dlg->findIt().isOpen());

    // Right (the left-top corner of the target counts): the praise sound the
    // sequence names, and the question closes.
    norvel::findit::PseudoRandom expected(norvel::findit::programRandom().state());
    // Worked out on a copy that starts from the program's state, so looking ahead doesn't advance
    // the real sequence. It has to happen before the right click uses up that number.
    const int praise = norvel::findit::praiseSoundId(expected.next());
    norvel::clearSoundRequests();
    sendClick(c, {500, 300});
    requests = norvel::soundRequests();
    QCOMPARE(requests.size(), std::size_t(2));
    QCOMPARE(requests[1].module, nullptr);
    QCOMPARE(int(requests[1].waveId), praise);
    QVERIFY(!v.dlg->findIt().isOpen());
    // Equal states mean that the right answer took exactly one number from the sequence and the
    // wrong one before it took none after this copy was made.
    QCOMPARE(norvel::findit::programRandom().state(), expected.state());

    // The next click is plain point-and-read again.
    norvel::clearSoundRequests();
    sendClick(c, {500, 300});
    requests = norvel::soundRequests();
    QCOMPARE(requests.size(), std::size_t(1));
    // The click is on N_3, yet it reads N_0's sentence, 14000, because no move was sent since the
    // question closed and the hover is still the one from the start.
    QCOMPARE(requests[0].waveId, std::uint16_t(14000));

    // The right and bottom edges of the target are outside.
    v.dlg->findIt().openQuestion(3);
    norvel::clearSoundRequests();
    // x = 600 is on the right edge with y = 349 still inside; the next click has x = 599 inside
    // and y = 350 on the bottom edge. Each leaves the target in one direction only.
    sendClick(c, {600, 349});
    QCOMPARE(norvel::soundRequests().back().waveId, std::uint16_t(149));
    sendClick(c, {599, 350});
    QCOMPARE(norvel::soundRequests().back().waveId, std::uint16_t(149));
    QVERIFY(v.dlg->findIt().isOpen());
}

void CanvasTest::drawClosesQuestionAndReleasesGameModules() {
    Viewer v;
    QVERIFY(v.show());
    CFindItGame& game = v.dlg->findIt();
    // The game keeps the loaded module from here on and the next draw releases it, so the test
    // must not free it itself.
    game.keepGameModule(norvel::loadModule(kYP1));
    game.keepGameModule(norvel::loadModule(kYP1));
    // Adds nothing to the load count, which stays at 2, but the draw has to get past the null
    // entry when it releases the list.
    game.keepGameModule(nullptr);
    // Set away from its starting value, so that the check after the draw can see it put back to
    // true.
    game.setFirstPrompt(false);
    game.openQuestion(0);
    QCOMPARE(norvel::moduleLoadCount(kYP1), 2);
    norvel::clearSoundRequests();

    // Spread 1 is already showing: asking for the same spread again still draws and tears down.
    QVERIFY(drawSpread(v, 1));
    QVERIFY(!v.dlg->findIt().isOpen());
    QVERIFY(game.firstPrompt());
    QVERIFY(game.gameModules().empty());
    QCOMPARE(norvel::moduleLoadCount(kYP1), 0);
    // Closed without any feedback sound: the draw only stopped the sound.
    for (const auto& r : norvel::soundRequests())
        QCOMPARE(r.kind, SoundRequest::Stopped);
}

void CanvasTest::brokenDocumentOneMessagePerDraw_data() {
    QTest::addColumn<int>("kind");
    // P2-3 is opened but never closed. The number in each row picks the branch that spoils the
    // book in the test.
    QTest::newRow("not well-formed") << 0;
    QTest::newRow("empty file") << 1;
    QTest::newRow("missing file") << 2;
}

void CanvasTest::brokenDocumentOneMessagePerDraw() {
    QFETCH(int, kind);
    norvel::test::FixtureBook book = viewer_test::standardBook();
    if (kind == 0)
        book.rawDocument = "<book><P2-3><info m=\"1\"/></book>";
    else if (kind == 1)
        book.rawDocument = "";
    else
        book.writeDocument = false;
    Viewer v(book);
    CMyStatic* c = v.canvas();

    // While the box is up, force more draws: none may stack a second box.
    int boxes = 0;
    QStringList texts;
    int mostOpen = 0;
    bool pictureBeforeBox = false;
    // Declared after the variables its handler captures by reference, so it is destroyed, and
    // stops firing, before they are.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++boxes;
        texts << box->text();
        // Sampled before the forced repaints below, to show that the picture was up when the box
        // appeared. Each box overwrites the value, so it has to be checked before the turn to
        // spread 2, whose picture has another colour.
        pictureBeforeBox = norvel::test::colourNear(norvel::test::shownColourAt(c, {5, 5}),
                                                    norvel::test::spreadColour(1));
        // repaint() paints before it returns, so both draws happen while the box is open;
        // processing events then gives a second box the chance to appear before the open ones are
        // counted.
        c->repaint();
        c->repaint();
        QCoreApplication::processEvents();
        int open = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            open += qobject_cast<QMessageBox*>(w) && w->isVisible();
        mostOpen = std::max(mostOpen, open);
        box->accept();
    });
    poll.start(5);
    QVERIFY(v.show());
    QTRY_COMPARE(boxes, 1);
    // Time for an unwanted second box to turn up; without the wait the repeated comparison could
    // pass too early.
    QTest::qWait(50);
    QCOMPARE(boxes, 1);
    QCOMPARE(mostOpen, 1);
    QVERIFY(pictureBeforeBox);
    // Broken content may leave any number of hotspots, but both lists must stay the same length
    // because they are used by the same index.
    QVERIFY(c->hotspotRects().size() == c->hotspotTexts().size());

    // The next page turn tells it again, once.
    QVERIFY(drawSpread(v, 2));
    QTRY_COMPARE(boxes, 2);
    QTest::qWait(50);
    QCOMPARE(boxes, 2);
    QCOMPARE(texts, (QStringList{"err xml", "err xml"}));
}

void CanvasTest::noPictureShowsTheBoardAndKeepsHotspots_data() {
    QTest::addColumn<bool>("package");
    QTest::newRow("no page package") << false;
    QTest::newRow("no picture for spread 2, after spread 1's") << true;
}

void CanvasTest::noPictureShowsTheBoardAndKeepsHotspots() {
    QFETCH(bool, package);
    norvel::test::FixtureBook book = viewer_test::standardBook();
    book.writePagePackage = package;
    // With a package, spread 1 has a picture and spread 2 has none, so a picture left over from
    // spread 1 would show up as the wrong colour.
    book.pictureSpreads = 1;
    Viewer v(book);
    QCOMPARE(v.canvas()->pageModuleLoaded(), package);
    QVERIFY(v.show());
    QVERIFY(drawSpread(v, 2));
    // What shows is the board beneath the canvas: not black, not the last picture.
    const QImage board = norvel::loadBitmap(norvel::res::kBitmapBoard);
    QVERIFY(!board.isNull());
    for (const QPoint p : {QPoint(5, 5), QPoint(450, 285), QPoint(896, 564)}) {
        const QColor shown = norvel::test::shownColourAt(v.canvas(), p);
        // The board is painted from the window's top left, so the canvas's own position is added
        // to find the board pixel beneath a canvas point.
        QVERIFY2(norvel::test::colourNear(shown, board.pixelColor(v.canvas()->pos() + p)),
                 qPrintable(shown.name()));
    }
    // Hover and reading come from the document, not from the pictures, so they have to work on
    // spread 1 even in the row without a page package.
    QVERIFY(drawSpread(v, 1));
    sendMove(v.canvas(), kOnFirst);
    QCOMPARE(v.dlg->toolTip()->text(), QString("First sentence"));
    sendClick(v.canvas(), kOnFirst);
    QCOMPARE(norvel::moduleLoadCount(kYP1), 1);
}

void CanvasTest::repaintKeepsThePictureButStillTearsDown() {
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    QCOMPARE(c->pictureDecodeCount(), 1);
    // A point-and-read click, then a repaint of the same spread (a window that
    // covered the canvas went away): the draw stops the sound and releases
    // the package as ever, but shows the picture it kept.
    sendMove(c, kOnFirst);
    sendClick(c, kOnFirst);
    QCOMPARE(norvel::moduleLoadCount(kYP1), 1);
    norvel::clearSoundRequests();
    const int before = c->drawCount();
    // update() asks for a paint without turning the page, so the spread stays the same and the
    // decode count has to stay at 1.
    c->update();
    QVERIFY(v.waitDraw(before));
    QCOMPARE(countKind(norvel::soundRequests(), SoundRequest::Stopped), 1);
    QCOMPARE(norvel::moduleLoadCount(kYP1), 0);
    QCOMPARE(c->pictureDecodeCount(), 1);
    QVERIFY(norvel::test::colourNear(norvel::test::shownColourAt(c, {450, 285}),
                                     norvel::test::spreadColour(1)));
    // A turn decodes the new spread once, and turning back decodes spread 1 again.
    QVERIFY(drawSpread(v, 2));
    QCOMPARE(c->pictureDecodeCount(), 2);
    QTRY_VERIFY(norvel::test::colourNear(norvel::test::shownColourAt(c, {450, 285}),
                                         norvel::test::spreadColour(2)));
    QVERIFY(drawSpread(v, 1));
    // Only the picture last shown is kept: spread 1, spread 2 and spread 1 again make three
    // decodes.
    QCOMPARE(c->pictureDecodeCount(), 3);
    QTRY_VERIFY(norvel::test::colourNear(norvel::test::shownColourAt(c, {450, 285}),
                                         norvel::test::spreadColour(1)));
}

// The class has Q_OBJECT in a .cpp file, so its moc output is included after it.
QTEST_MAIN(CanvasTest)
#include "test_canvas.moc"
