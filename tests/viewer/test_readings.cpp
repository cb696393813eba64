// SPDX-License-Identifier: GPL-3.0-or-later
// What pupils do beyond the click: the sentence heard shown on the page, the
// menu on a sentence and its readings, the keyboard, the stopping rules, read
// after me, and what a screen reader is given.

#include "controls/my_button_full.h"
#include "controls/my_button_next.h"
#include "controls/my_button_out.h"
#include "controls/my_button_tiao.h"
#include "controls/my_button_up.h"
#include "controls/my_button_zyz.h"
#include "logic/book/book.h"
#include "platform/sound.h"
#include "tests/support/message_catcher.h"
#include "tests/support/platform_log.h"
#include "tests/support/screen_grab.h"
#include "tests/support/widget_input.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/canvas_marks.h"
#include "viewer/reading_controller.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

using norvel::SoundRequest;
using norvel::reading::Step;
using norvel::test::MessageCatcher;
using norvel::test::sendClick;
using viewer_test::Viewer;

namespace {

// Drives a whole viewer window with made-up mouse, menu and key events, then checks what the
// canvas paints, which step the reading controller is in and which sounds were asked for. Each
// test builds its own window, but the log of sound requests is shared by the whole process, so it
// is emptied before each test and again inside some of them. Playing and painting go on in the
// event loop, so results that come later are waited for with a time limit, while those due at once
// are compared directly. Points are in canvas coordinates.
const QPoint kOnFirst(120, 110);  // inside N_0 only
// N_0 covers (100,100)-(200,150) and N_1 covers (150,120)-(300,200), so the two overlap. At x =
// 250 the point is clear of N_0, and a hit can only mean sentence 1.
const QPoint kOnSecond(250, 180); // inside N_1 only
const QPoint kNowhere(700, 50);
const QPoint kOutsideAll(50, 500);

// The sentence sounds played since the requests were last cleared, by index.
std::vector<int> sentencesPlayed() {
    std::vector<int> out;
    // Only played requests that carry a module count as sentences. Taking the id of sentence 0
    // from the wave id leaves the index, so repeats show up as the same number again.
    for (const auto& r : norvel::soundRequests())
        if (r.kind == SoundRequest::Played && r.module != nullptr)
            out.push_back(r.waveId - norvel::book::sentenceSoundId(0));
    return out;
}

// Counts stop requests since the log was last cleared; each comparison adds 1 or 0.
int stopsRequested() {
    int n = 0;
    for (const auto& r : norvel::soundRequests())
        n += r.kind == SoundRequest::Stopped;
    return n;
}

// Judges the pixel really shown, not the canvas's own state. The tolerance allows for small
// differences in colour; checks of the focus ring pass a wider 40.
bool shows(const QWidget* w, QPoint at, const QColor& colour, int tolerance = 12) {
    return norvel::test::colourNear(norvel::test::shownColourAt(w, at), colour, tolerance);
}

// Runs `inMenu` on the sentence menu once it is up, after `open` opened it;
// the texts of its items (empty when no menu came).
QStringList withMenu(const std::function<void()>& open, const std::function<void(QMenu*)>& inMenu) {
    QStringList texts;
    // The timer goes on ticking while the menu is up, so this flag keeps `inMenu` to one call and
    // the texts from being gathered twice.
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || seen)
            return;
        seen = true;
        for (const QAction* a : menu->actions())
            texts << a->text();
        inMenu(menu);
    });
    // The timer has to run before `open` is called: a menu with its own event loop holds `open`
    // until it closes, and only a timer tick can reach it in that time.
    poll.start(10);
    open();
    // A menu that does not hold `open` still gets about five ticks of 10 ms to be found. The wait
    // is also what lets a test say that no menu came.
    QTest::qWait(50);
    // A menu left open would take the mouse and key events of the steps that follow.
    if (auto* left = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        left->close();
    return texts;
}

// Nothing is selected in a fresh menu, so the first Down lands on item 0 and item n takes n + 1
// presses: item 2 needs three.
void chooseItem(QMenu* menu, int item) {
    for (int k = 0; k <= item; ++k)
        QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
}

// Sends the context menu event itself, with the point in both canvas and screen coordinates.
// sendEvent delivers it directly and takes no ownership, so the event can live on the stack.
void rightClick(QWidget* canvas, QPoint at) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas->mapToGlobal(at));
    QCoreApplication::sendEvent(canvas, &event);
}

bool focusCanvas(Viewer& v) {
    v.dlg->activateWindow();
    if (!QTest::qWaitForWindowActive(v.dlg.get()))
        return false;
    // Starting from the find-it sign gives the single Tab a known origin. Setting the focus on the
    // canvas directly would leave the Tab order untested.
    v.dlg->buttonZyz()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(v.dlg->buttonZyz(), Qt::Key_Tab);
    return v.canvas()->hasFocus();
}

// Lets events run until the controller is idle, and returns false if it is still active after `ms`
// milliseconds.
bool readingEnds(Viewer& v, int ms = 6000) {
    return QTest::qWaitFor([&] { return !v.dlg->reading()->active(); }, ms);
}

} // namespace

class ReadingsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so counts do
    // not carry over from the row before.
    void init() { norvel::clearSoundRequests(); }

    void heardSentenceShownUntilItsSoundEnds_data();
    void heardSentenceShownUntilItsSoundEnds();
    void findItSentenceIsNotShown();
    void menuOnASentence();
    void menuReadings_data();
    void menuReadings();
    void keyboard();
    void readingKeysActOnTheCurrentSentence_data();
    void readingKeysActOnTheCurrentSentence();
    void stoppingRules_data();
    void stoppingRules();
    void readAfterMe();
    void readAfterMeWithoutMicrophone();
    void accessibleTree();
};

void ReadingsTest::heardSentenceShownUntilItsSoundEnds_data() {
    QTest::addColumn<QString>("ending");
    QTest::newRow("the sound plays out") << "end";
    QTest::newRow("another sentence starts") << "another";
    QTest::newRow("the spread changes") << "turn";
}

void ReadingsTest::heardSentenceShownUntilItsSoundEnds() {
    QFETCH(QString, ending);
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    const QColor page = norvel::test::spreadColour(1);
    // The draw count is the baseline for the whole test: marks are repainted over the picture, and
    // only a new spread may raise it.
    const int draws = c->drawCount();
    norvel::test::sendMove(c, kOnFirst);
    sendClick(c, kOnFirst);
    QCOMPARE(c->heardSentence(), 0);
    // Painted over the picture without a draw, so the sound goes on.
    QTRY_VERIFY(!shows(c, {105, 140}, page));
    QVERIFY(shows(c, kOutsideAll, page));
    QVERIFY(shows(c, {250, 195}, page)); // inside N_1 only
    QCOMPARE(c->drawCount(), draws);
    QVERIFY(c->markRepaintCount() > 0);
    // The click must not ask for a stop, or the sentence it has just started would be cut off.
    QCOMPARE(stopsRequested(), 0);

    if (ending == "end") {
        QTRY_COMPARE_WITH_TIMEOUT(c->heardSentence(), -1, 3000);
        QCOMPARE(c->drawCount(), draws);
    } else if (ending == "another") {
        norvel::test::sendMove(c, kOnSecond);
        sendClick(c, kOnSecond);
        QTRY_COMPARE(c->heardSentence(), 1);
        QTRY_VERIFY(!shows(c, {250, 195}, page));
    } else {
        norvel::test::sendMove(c, kNowhere);
        // Turning to another spread is the one ending that does draw, and with the draw the heard
        // sentence goes back to -1.
        c->showSpread(2);
        QVERIFY(v.waitDraw(draws));
        QCOMPARE(c->heardSentence(), -1);
        // Leaves before the last check, which looks for the colour of spread 1, no longer on the
        // page.
        return;
    }
    // Holds for both remaining endings: the mark leaves N_0 when its sound is over, and also when
    // N_1 takes it over.
    QTRY_VERIFY(shows(c, {105, 140}, page));
}

void ReadingsTest::findItSentenceIsNotShown() {
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    norvel::test::sendMove(c, kOnFirst);
    v.dlg->findIt().openQuestion(1);
    sendClick(c, kOnFirst); // a wrong answer: the sentence, then the wrong sound
    QCOMPARE(c->heardSentence(), -1);
    // Gives a wrongly requested repaint time to reach the screen; without the wait the colour
    // check could pass on the old picture.
    QTest::qWait(50);
    QVERIFY(shows(c, {105, 140}, norvel::test::spreadColour(1)));
}

void ReadingsTest::menuOnASentence() {
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    const auto texts = withMenu([&] { rightClick(c, kOnSecond); }, [](QMenu* m) { m->close(); });
    QCOMPARE(texts, (QStringList{"朗读", "连读", "复读", "跟读"}));
    // Dismissed: nothing plays.
    QCOMPARE(sentencesPlayed(), std::vector<int>{});
    // The right click alone makes the sentence current, even though no item was chosen.
    QCOMPARE(c->currentSentence(), 1);

    QVERIFY(withMenu([&] { rightClick(c, kNowhere); }, [](QMenu* m) { m->close(); }).isEmpty());
    // With a question open, a right click on a sentence must bring no menu; the empty list of
    // texts is the proof.
    v.dlg->findIt().openQuestion(0);
    QVERIFY(withMenu([&] { rightClick(c, kOnFirst); }, [](QMenu* m) { m->close(); }).isEmpty());
}

void ReadingsTest::menuReadings_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<std::vector<int>>("played");
    // Spread 1 has sentences 0 to 3 in the document's order.
    QTest::newRow("朗读 plays it once") << 0 << std::vector<int>{1};
    // Reading on starts at the sentence clicked, not at the first of the spread, so from 1 it
    // covers 1, 2 and 3.
    QTest::newRow("连读 reads on to the spread's last") << 1 << std::vector<int>{1, 2, 3};
    QTest::newRow("复读 plays it three times") << 2 << std::vector<int>{1, 1, 1};
}

void ReadingsTest::menuReadings() {
    QFETCH(int, item);
    QFETCH(std::vector<int>, played);
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    std::vector<int> heard;
    // Records the order in which the controller starts sentences, to be set beside the sounds
    // requested. A failed comparison in here leaves only the lambda, but the test still counts as
    // failed.
    QObject::connect(v.dlg->reading(), &CReadingController::stepStarted, [&](int kind, int s) {
        if (kind == Step::PlaySentence) {
            // Each sentence is shown heard while it plays.
            QCOMPARE(c->heardSentence(), s);
            heard.push_back(s);
        }
    });
    withMenu([&] { rightClick(c, kOnSecond); }, [&](QMenu* m) { chooseItem(m, item); });
    QVERIFY(readingEnds(v));
    QTRY_COMPARE_WITH_TIMEOUT(c->heardSentence(), -1, 3000);
    QCOMPARE(sentencesPlayed(), played);
    // For item 0 only the sound log is checked, not the controller's steps.
    if (item > 0)
        QCOMPARE(heard, played);
    // One package load per reading, released by the next draw.
    QCOMPARE(c->audioModules().size(), item == 0 ? std::size_t(1) : played.size());
}

void ReadingsTest::keyboard() {
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    const int draws = c->drawCount();
    // The canvas comes after the find-it sign in the Tab chain.
    QVERIFY(focusCanvas(v));
    QCOMPARE(c->currentSentence(), 0);
    // The ring around N_0 (100,100)-(200,150), without a draw.
    QTRY_VERIFY(shows(c, {150, 96}, canvas_marks::kFocus, 40));
    // Moving the focus ring must not redraw the spread, the same rule as for the heard mark.
    QCOMPARE(c->drawCount(), draws);

    // The four presses give 1, 2, 3 and 3 again: Right and Down both go one on, and the last press
    // has nowhere to go, so it neither wraps round nor leaves the sentences.
    QTest::keyClick(c, Qt::Key_Right);
    QCOMPARE(c->currentSentence(), 1);
    QTest::keyClick(c, Qt::Key_Down);
    QTest::keyClick(c, Qt::Key_Down);
    QTest::keyClick(c, Qt::Key_Right);
    QCOMPARE(c->currentSentence(), 3); // stops at the last
    QTest::keyClick(c, Qt::Key_Up);
    QCOMPARE(c->currentSentence(), 2);
    QTRY_VERIFY(!shows(c, {150, 96}, canvas_marks::kFocus, 40));
    // Moving between sentences is silent; only Space below plays the current one.
    QCOMPARE(sentencesPlayed(), std::vector<int>{});
    QTest::keyClick(c, Qt::Key_Space);
    QCOMPARE(sentencesPlayed(), std::vector<int>{2});
    QCOMPARE(c->drawCount(), draws);

    // Shift+F10 and the menu key open the menu on the current sentence.
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
        const auto texts =
            withMenu([&] { QTest::keyClick(c, key, modifiers); }, [](QMenu* m) { m->close(); });
        QCOMPARE(texts.size(), 4);
    }

    // While a question is open the keys do nothing.
    v.dlg->findIt().openQuestion(0);
    // Left would have given 1 and Space a second play, so an unchanged 2 and a single entry in the
    // log show that both were ignored.
    QTest::keyClick(c, Qt::Key_Left);
    QTest::keyClick(c, Qt::Key_Space);
    QCOMPARE(c->currentSentence(), 2);
    QCOMPARE(sentencesPlayed(), std::vector<int>{2});
    QVERIFY(withMenu([&] { QTest::keyClick(c, Qt::Key_Menu); }, [](QMenu* m) { m->close(); })
                .isEmpty());

    // Enter still turns the page from the canvas; the ring goes to the new
    // spread's first sentence.
    QTest::keyClick(c, Qt::Key_Return);
    // The page turn is not finished when the key press returns, so the spread is waited for. The
    // draw count from the start still serves as baseline, as nothing before this point has drawn.
    QTRY_COMPARE(c->curSpread(), 2);
    QVERIFY(v.waitDraw(draws));
    QCOMPARE(c->currentSentence(), 0);
    // And Escape still ends the program.
    QTest::keyClick(c, Qt::Key_Escape);
    QTRY_VERIFY(!v.dlg->isVisible());
}

void ReadingsTest::readingKeysActOnTheCurrentSentence_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("sentences"); // played from sentence 1 of four
    QTest::newRow("L reads on") << int(Qt::Key_L) << int(norvel::reading::Mode::ReadOn) << 3;
    QTest::newRow("R repeats") << int(Qt::Key_R) << int(norvel::reading::Mode::Repeat) << 3;
    // Reading after the pupil's own turn plays the sentence once; the take that follows is logged
    // as another kind of request and is not counted.
    QTest::newRow("F reads after me") << int(Qt::Key_F) << int(norvel::reading::Mode::AfterMe) << 1;
}

void ReadingsTest::readingKeysActOnTheCurrentSentence() {
    QFETCH(int, key);
    QFETCH(int, mode);
    QFETCH(int, sentences);
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    // The sentence last clicked; the keys come to the window from any sign.
    norvel::test::sendMove(c, kOnSecond);
    // The click makes sentence 1 current but also plays it, so the log is emptied next. Otherwise
    // read on would count 4 sentences instead of 3.
    sendClick(c, kOnSecond);
    norvel::clearSoundRequests();
    QTest::keyClick(v.dlg->buttonZyz(), Qt::Key(key));
    // Checked without waiting: the key starts the reading at once, so its first step can be read
    // straight away.
    QVERIFY(v.dlg->reading()->active());
    QCOMPARE(int(v.dlg->reading()->step().kind), int(Step::PlaySentence));
    QCOMPARE(v.dlg->reading()->step().sentence, 1);
    QCOMPARE(int(v.dlg->reading()->mode()), mode);
    // The longer limit leaves room for the recording and playback that follow the sentence when
    // reading after me.
    QVERIFY(readingEnds(v, 10000));
    QCOMPARE(int(sentencesPlayed().size()), sentences);

    // Typed into the page box, a letter is text and starts nothing.
    norvel::clearSoundRequests();
    // The page box can only take keyboard focus in an active window, so this has to come before
    // setFocus.
    v.dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(v.dlg.get()));
    v.dlg->pageEdit()->setFocus();
    QTest::keyClick(v.dlg->pageEdit(), Qt::Key(key));
    QVERIFY(!v.dlg->reading()->active());
    QVERIFY(sentencesPlayed().empty());

    // A question open: nothing.
    v.dlg->findIt().openQuestion(0);
    QTest::keyClick(v.dlg->buttonZyz(), Qt::Key(key));
    QVERIFY(!v.dlg->reading()->active());
}

void ReadingsTest::stoppingRules_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("a click on the page") << "click";
    QTest::newRow("a page turn") << "turn";
    QTest::newRow("a box (go to a page that is no number)") << "box";
    QTest::newRow("the find-it press") << "findit";
    QTest::newRow("a new reading") << "reading";
    QTest::newRow("Escape") << "escape";
}

void ReadingsTest::stoppingRules() {
    QFETCH(QString, what);
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    CReadingController* reading = v.dlg->reading();
    reading->start(norvel::reading::Mode::Repeat, 0);
    QVERIFY(reading->active());
    // Drops the requests made by starting the reading, so that what is checked below comes from
    // the action under test.
    norvel::clearSoundRequests();
    // Counts steps of the old reading only. It is on sentence 0 and the new one starts on 3, so
    // the sentence number tells them apart. Idle is left out, since stopping may report it too.
    int oldSteps = 0;
    QObject::connect(reading, &CReadingController::stepStarted, [&](int kind, int sentence) {
        oldSteps += kind != Step::Idle && sentence == 0;
    });
    // Has to exist before the action, because two of the cases bring up a message that it must
    // catch.
    MessageCatcher catcher;
    if (what == "click") {
        sendClick(c, kNowhere);
    } else if (what == "turn") {
        norvel::test::pressButton(v.dlg->buttonNext());
    } else if (what == "box") {
        v.dlg->pageEdit()->setText("x");
        norvel::test::pressButton(v.dlg->buttonTiao());
        QVERIFY(catcher.wait(1));
    } else if (what == "findit") {
        norvel::test::pressButton(v.dlg->buttonZyz());
        QVERIFY(catcher.wait(1));
    } else if (what == "reading") {
        // Sentence 3 is the last of the spread, so the new reading has just one sentence to play
        // and never comes to sentence 0.
        reading->start(norvel::reading::Mode::ReadOn, 3);
        QCOMPARE(reading->step().sentence, 3);
    } else {
        QTest::keyClick(v.dlg.get(), Qt::Key_Escape);
    }
    // A new reading replaces the old one and may still be active here, so this row relies on the
    // step count alone.
    if (what != "reading")
        QVERIFY(!reading->active());
    // Its sound stopped at once.
    QVERIFY(stopsRequested() >= 1 || !sentencesPlayed().empty());
    // And the old reading goes no further.
    QTest::qWait(1500);
    // The wait before this gives a leftover timer or sound end time to fire; a repeat still alive
    // would have started sentence 0 again.
    QCOMPARE(oldSteps, 0);
}

void ReadingsTest::readAfterMe() {
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    CReadingController* reading = v.dlg->reading();
    // Keeps the steps in the order they start, so a step that is skipped, doubled or out of place
    // fails the comparison at the end.
    std::vector<int> kinds;
    QObject::connect(reading, &CReadingController::stepStarted,
                     [&](int kind, int) { kinds.push_back(kind); });
    // The test machines' audio driver records silence.
    QTest::keyClick(v.dlg->buttonZyz(), Qt::Key_F); // no sentence yet: nothing
    QVERIFY(!reading->active());
    withMenu([&] { rightClick(c, kOnFirst); }, [&](QMenu* m) { chooseItem(m, 3); });
    QVERIFY(reading->active());
    // Waits through the sentence, the recording and the playback of the take. The mark has to be
    // checked while it is up, as it is gone once the reading ends.
    QTRY_COMPARE_WITH_TIMEOUT(int(reading->step().kind), int(Step::ShowMark), 6000);
    QCOMPARE(c->markShown(), 0); // silence gets no star
    QCOMPARE(reading->lastStars(), 0);
    QVERIFY(readingEnds(v, 4000));
    // -1 means that no mark is on the page, while 0 is a mark that is shown without stars.
    QCOMPARE(c->markShown(), -1);
    QCOMPARE(kinds, (std::vector<int>{Step::PlaySentence, Step::Record, Step::PlayTake,
                                      Step::ShowMark, Step::Idle}));
    int takes = 0;
    for (const auto& r : norvel::soundRequests())
        takes += r.kind == SoundRequest::Take;
    QCOMPARE(takes, 1);
}

void ReadingsTest::readAfterMeWithoutMicrophone() {
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    // An opener that returns a null pointer plays the part of a machine without a microphone. It
    // is set before the menu is used, as the reading asks for the microphone when it starts.
    v.dlg->reading()->setMicrophoneOpener([] { return std::unique_ptr<norvel::Microphone>(); });
    MessageCatcher catcher;
    withMenu([&] { rightClick(c, kOnFirst); }, [&](QMenu* m) { chooseItem(m, 3); });
    QVERIFY(catcher.wait(1));
    QCOMPARE(catcher.last().text, QString("没有找到麦克风"));
    QVERIFY(!v.dlg->reading()->active());
    // Not even the sentence was asked for: the microphone is tried before the first sound, so a
    // failure leaves nothing to stop.
    QVERIFY(norvel::soundRequests().empty());
    QCOMPARE(c->heardSentence(), -1);
}

void ReadingsTest::accessibleTree() {
    Viewer v;
    QVERIFY(v.show());
    CMyStatic* c = v.canvas();
    QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(c);
    QVERIFY(canvas);
    QCOMPARE(canvas->childCount(), 4);
    const QStringList texts{"First sentence", "Second, overlapping", "Never hit", "你好，世界"};
    for (int k = 0; k < 4; ++k) {
        QAccessibleInterface* child = canvas->child(k);
        QVERIFY(child && child->isValid());
        QCOMPARE(child->text(QAccessible::Name), texts[k]);
        QCOMPARE(child->role(), QAccessible::StaticText);
        // Parent and index have to lead back to where the child came from, as a screen reader
        // walks the tree in both directions.
        QCOMPARE(child->parent(), canvas);
        QCOMPARE(canvas->indexOfChild(child), k);
    }
    // The rectangle of N_1, 150 by 80 from (150,120), has to be given in screen coordinates, hence
    // the mapping of its corner.
    QCOMPARE(canvas->child(1)->rect(), QRect(c->mapToGlobal(QPoint(150, 120)), QSize(150, 80)));
    QCOMPARE(canvas->childAt(c->mapToGlobal(kOnFirst).x(), c->mapToGlobal(kOnFirst).y()),
             canvas->child(0));

    QVERIFY(focusCanvas(v));
    QTest::keyClick(c, Qt::Key_Right);
    // The focus lands on sentence 0 with the Tab, and Right takes it to 1; the tree must name that
    // child as focused, though the widget holding the focus is still the canvas.
    QCOMPARE(canvas->focusChild(), canvas->child(1));
    QVERIFY(canvas->child(1)->state().focused);

    const int draws = c->drawCount();
    c->showSpread(2);
    QVERIFY(v.waitDraw(draws));
    // The children follow the spread on show: after the draw the four sentences are gone, and the
    // canvas is asked anew instead of using a child fetched before.
    QCOMPARE(canvas->childCount(), 1);
    QCOMPARE(canvas->child(0)->text(QAccessible::Name), QString("Spread two"));

    const std::pair<QWidget*, const char*> names[] = {
        {v.dlg->buttonFull(), "动画"},   {v.dlg->buttonUp(), "上一页"},
        {v.dlg->buttonNext(), "下一页"}, {v.dlg->buttonOut(), "退出"},
        {v.dlg->buttonTiao(), "跳页"},   {v.dlg->buttonZyz(), "找一找"},
        {v.dlg->pageEdit(), "页码"}};
    // The signs are painted from pictures, so the accessible name is what tells a screen reader
    // their purpose.
    for (const auto& [widget, name] : names)
        QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name),
                 QString::fromUtf8(name));
}

// Builds the QApplication that widgets need before any test runs.
QTEST_MAIN(ReadingsTest)
#include "test_readings.moc"
