// SPDX-License-Identifier: GPL-3.0-or-later
// The find-it game played on the real main window over a fixture book: the
// press on the find-it sign, the canvas judging the answers, and the draws that
// end a question.

#include "logic/book/book.h"
#include "controls/my_button_next.h"
#include "controls/my_button_tiao.h"
#include "controls/my_button_up.h"
#include "controls/my_button_zyz.h"
#include "platform/module.h"
#include "platform/sound.h"
#include "tests/support/platform_log.h"
#include "tests/support/fixture_book.h"
#include "tests/support/message_catcher.h"
#include "tests/support/widget_input.h"
#include "logic/board/find_it.h"
#include "viewer/my_static.h"
#include "viewer/norvel_dlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <memory>

using norvel::SoundRequest;
using norvel::findit::PseudoRandom;
using norvel::test::MessageCatcher;
using norvel::test::pressButton;
using norvel::test::settle;

namespace {

const QString kPrompt = QStringLiteral("请根据读音在课本中选择正确的句子");
const QString kAudioFailed = QStringLiteral("找一找音频加载失败");

const std::string kYP1 = norvel::book::audioPackagePath(1);

QPoint centreOf(const norvel::HotspotRect& r) {
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Spread 1 has three sentences, spread 2 two, spread 3 none; spread 4 has
// sentences but no audio package.
norvel::test::FixtureBook gameBook() {
    norvel::test::FixtureBook book;
    book.hotspots[1] = {{10, 10, 200, 60, "Hello."},
                        {10, 100, 200, 150, "Good morning."},
                        {300, 300, 500, 360, "Goodbye."}};
    book.hotspots[2] = {{50, 50, 250, 90, "Red."}, {400, 50, 600, 90, "Blue."}};
    book.hotspots[4] = {{50, 50, 250, 90, "Cat."}, {400, 50, 600, 90, "Dog."}};
    book.missingAudio = {4};
    return book;
}

// The sounds asked for since the last clearSoundRequests(), stops left out.
std::vector<SoundRequest> played() {
    std::vector<SoundRequest> out;
    for (const SoundRequest& r : norvel::soundRequests())
        if (r.kind != SoundRequest::Stopped)
            out.push_back(r);
    return out;
}

// Sees each message box as it is shown, before anyone dismisses it: who owns
// it and which sounds had been asked for by then.
class BoxWatcher : public QObject {
public:
    BoxWatcher() { qApp->installEventFilter(this); }
    struct Seen {
        QString text;
        QWidget* owner;
        std::vector<SoundRequest> soundsBefore;
    };
    std::vector<Seen> seen;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(o))
                seen.push_back({box->text(), box->parentWidget(), played()});
        return false;
    }
};

} // namespace

class TestFindItGame : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        m_folder = std::make_unique<norvel::test::FixtureFolder>();
        QVERIFY(m_folder->isValid());
        QVERIFY(norvel::test::buildFixtureBook(m_folder->path(), gameBook()));
    }
    void cleanupTestCase() { m_folder.reset(); }

    void init() {
        // Every case starts the program's sequence afresh, as a new run does.
        norvel::findit::programRandom() = PseudoRandom(1);
        m_mirror = PseudoRandom(1);
        m_dlg = std::make_unique<CNorvelDlg>();
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
        settle();
        QCOMPARE(canvas()->hotspotRects().size(), std::size_t(3));
        norvel::clearSoundRequests();
        // Counts are taken from here: another test's window may still hold
        // a load of the same package.
        m_baseLoads = norvel::moduleLoadCount(kYP1);
        m_baseLoads2 = norvel::moduleLoadCount(norvel::book::audioPackagePath(2));
    }
    void cleanup() {
        m_dlg.reset();
        QFile::rename(QStringLiteral("BK/YP1.hidden"), QStringLiteral("BK/YP1.dll"));
    }

    void wholeGame() {
        MessageCatcher catcher;
        BoxWatcher boxes;
        pressZyz();
        QCOMPARE(catcher.count(), 1);
        // The prompt sound starts before the box, which the sign owns.
        QCOMPARE(boxes.seen.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].owner, zyz());
        QCOMPARE(boxes.seen[0].soundsBefore.size(), std::size_t(1));
        QCOMPARE(boxes.seen[0].soundsBefore[0].waveId, 142);
        QCOMPARE(catcher.last().text, kPrompt);
        QCOMPARE(catcher.last().icon, QMessageBox::NoIcon);
        QVERIFY(!m_dlg->findIt().firstPrompt());
        const int target = expectTarget(3);
        QVERIFY(m_dlg->findIt().isOpen());
        QCOMPARE(m_dlg->findIt().target(), target);
        // The prompt sound first, then the target's sentence cuts it off.
        auto sounds = played();
        QCOMPARE(sounds.size(), std::size_t(2));
        QCOMPARE(sounds[0].module, nullptr);
        QCOMPARE(sounds[0].waveId, 142);
        QVERIFY(sounds[1].module != nullptr);
        QCOMPARE(sounds[1].waveId, norvel::book::sentenceSoundId(target));
        QCOMPARE(norvel::moduleLoadCount(kYP1), m_baseLoads + 1);
        QCOMPARE(m_dlg->findIt().gameModules().size(), std::size_t(1));

        // Wrong: another sentence, then a point off every sentence.
        const auto& rects = canvas()->hotspotRects();
        const int other = (target + 1) % 3;
        for (QPoint wrong : {centreOf(rects[std::size_t(other)]), QPoint(880, 550)}) {
            norvel::clearSoundRequests();
            clickCanvas(wrong);
            QCOMPARE(played().back().module, nullptr);
            QCOMPARE(played().back().waveId, 149);
            QVERIFY(m_dlg->findIt().isOpen());
        }
        // Right: the praise sound the sequence names, and the question ends.
        norvel::clearSoundRequests();
        clickCanvas(centreOf(rects[std::size_t(target)]));
        QCOMPARE(played().back().module, nullptr);
        QCOMPARE(int(played().back().waveId), norvel::findit::praiseSoundId(m_mirror.next()));
        QVERIFY(!m_dlg->findIt().isOpen());
        // Then plain point-and-read again.
        norvel::clearSoundRequests();
        clickCanvas(centreOf(rects[std::size_t(other)]));
        sounds = played();
        QCOMPARE(sounds.size(), std::size_t(1));
        QVERIFY(sounds[0].module != nullptr);
        QCOMPARE(sounds[0].waveId, norvel::book::sentenceSoundId(other));
        QCOMPARE(catcher.count(), 1);
    }

    void closingThePromptBoxKeepsTheQuestionOpen() {
        MessageCatcher catcher;
        const int drawsBefore = canvas()->drawCount();
        pressZyz();
        QCOMPARE(catcher.count(), 1);
        // The box closing gives the window its activation back; let every
        // repaint that could follow arrive.
        m_dlg->activateWindow();
        QTest::qWait(100);
        settle();
        QCOMPARE(canvas()->drawCount(), drawsBefore);
        QVERIFY(m_dlg->findIt().isOpen());
        const int target = expectTarget(3);
        norvel::clearSoundRequests();
        clickCanvas(centreOf(canvas()->hotspotRects()[std::size_t(target)]));
        QVERIFY(!m_dlg->findIt().isOpen());
        QCOMPARE(int(played().back().waveId), norvel::findit::praiseSoundId(m_mirror.next()));
    }

    void anOpenQuestionFreezesTheHover() {
        MessageCatcher catcher;
        moveOnCanvas(centreOf(canvas()->hotspotRects()[0]));
        QCOMPARE(canvas()->cursor().shape(), Qt::PointingHandCursor);
        pressZyz();
        QVERIFY(m_dlg->findIt().isOpen());
        moveOnCanvas(QPoint(880, 550));
        QCOMPARE(canvas()->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(m_dlg->tip(), QStringLiteral("Hello."));
    }

    void aSecondPressReplacesTheQuestionWithoutAPrompt() {
        MessageCatcher catcher;
        pressZyz();
        expectTarget(3);
        norvel::clearSoundRequests();
        pressZyz();
        QVERIFY(catcher.noneWithin(30));
        QCOMPARE(catcher.count(), 1);
        const int target = expectTarget(3);
        QCOMPARE(m_dlg->findIt().target(), target);
        QCOMPARE(played().size(), std::size_t(1));
        QCOMPARE(played()[0].waveId, norvel::book::sentenceSoundId(target));
        // Every press loads the package again; the next draw releases each load.
        QCOMPARE(m_dlg->findIt().gameModules().size(), std::size_t(2));
        QCOMPARE(norvel::moduleLoadCount(kYP1), m_baseLoads + 2);
    }

    void aPageTurnClosesTheQuestionAndRearmsThePrompt() {
        MessageCatcher catcher;
        pressZyz();
        expectTarget(3);
        QVERIFY(m_dlg->findIt().isOpen());
        norvel::clearSoundRequests();
        pressButton(m_dlg->buttonNext());
        QCOMPARE(canvas()->curSpread(), 2);
        QVERIFY(!m_dlg->findIt().isOpen());
        QVERIFY(m_dlg->findIt().firstPrompt());
        QVERIFY(m_dlg->findIt().gameModules().empty());
        QCOMPARE(norvel::moduleLoadCount(kYP1), m_baseLoads);
        // Closed without a feedback sound.
        QVERIFY(played().empty());

        pressZyz();
        QCOMPARE(catcher.count(), 2);
        QCOMPARE(catcher.last().text, kPrompt);
        const int target = expectTarget(2);
        QCOMPARE(m_dlg->findIt().target(), target);
        QCOMPARE(norvel::moduleLoadCount(norvel::book::audioPackagePath(2)), m_baseLoads2 + 1);
    }

    void aMissingPackageLeavesAnOpenQuestionOpen() {
        MessageCatcher catcher;
        pressZyz();
        const int target = expectTarget(3);
        QVERIFY(QFile::rename(QStringLiteral("BK/YP1.dll"), QStringLiteral("BK/YP1.hidden")));
        norvel::clearSoundRequests();
        pressZyz();
        QCOMPARE(catcher.count(), 2);
        QCOMPARE(catcher.last().text, kAudioFailed);
        QCOMPARE(catcher.last().icon, QMessageBox::NoIcon);
        // The draw of the target came before the load; the old question stands.
        expectTarget(3);
        QVERIFY(m_dlg->findIt().isOpen());
        QCOMPARE(m_dlg->findIt().target(), target);
        QVERIFY(played().empty());
        QCOMPARE(m_dlg->findIt().gameModules().size(), std::size_t(2));
        QCOMPARE(m_dlg->findIt().gameModules().back(), nullptr);
    }

    void aSpreadWithoutItsPackagePromptsThenFails() {
        MessageCatcher catcher;
        goTo("8");
        QCOMPARE(canvas()->curSpread(), 4);
        norvel::clearSoundRequests();
        pressZyz();
        QCOMPARE(catcher.count(), 2);
        QCOMPARE(catcher.messages()[0].text, kPrompt);
        QCOMPARE(catcher.messages()[1].text, kAudioFailed);
        expectTarget(2);
        QVERIFY(!m_dlg->findIt().isOpen());
        QCOMPARE(played().size(), std::size_t(1));
        QCOMPARE(played()[0].waveId, 142);
        QCOMPARE(m_dlg->findIt().gameModules().size(), std::size_t(1));
        QCOMPARE(m_dlg->findIt().gameModules()[0], nullptr);
        // The next draw releases the empty entry like any other.
        pressButton(m_dlg->buttonNext());
        QVERIFY(m_dlg->findIt().gameModules().empty());
    }

    void aSpreadWithoutHotspotsAsksNothing() {
        MessageCatcher catcher;
        goTo("6");
        QCOMPARE(canvas()->curSpread(), 3);
        QVERIFY(canvas()->hotspotRects().empty());
        norvel::clearSoundRequests();
        const auto state = norvel::findit::programRandom().state();
        pressZyz();
        // The armed prompt still comes first.
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().text, kPrompt);
        pressZyz();
        QVERIFY(catcher.noneWithin(30));
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(norvel::findit::programRandom().state(), state);
        QVERIFY(!m_dlg->findIt().isOpen());
        QVERIFY(m_dlg->findIt().gameModules().empty());
        QCOMPARE(norvel::moduleLoadCount(norvel::book::audioPackagePath(3)), 0);
        QCOMPARE(played().size(), std::size_t(1));
        QCOMPARE(played()[0].waveId, 142);
        // A click there is not judged.
        norvel::clearSoundRequests();
        clickCanvas(QPoint(100, 100));
        QVERIFY(played().empty());
    }

    void aWindowThatGoesLeavesNoPackageLoaded() {
        MessageCatcher catcher;
        pressZyz();
        pressZyz();
        QCOMPARE(norvel::moduleLoadCount(kYP1), m_baseLoads + 2);
        m_dlg.reset();
        QCOMPARE(norvel::moduleLoadCount(kYP1), 0);
    }

    void theSameActionsChooseTheSameTargets() {
        const std::vector<int> first = playScript();
        cleanup();
        init();
        const std::vector<int> second = playScript();
        QCOMPARE(second, first);
        // And they are the ones the sequence from state 1 names.
        PseudoRandom sequence;
        std::vector<int> expected;
        for (int round = 0; round < 3; ++round) {
            expected.push_back(norvel::findit::targetIndex(sequence.next(), 3));
            expected.push_back(norvel::findit::praiseSoundId(sequence.next()));
        }
        QCOMPARE(first, expected);
    }

private:
    CMyStatic* canvas() const { return m_dlg->canvas(); }
    CMyButtonZyz* zyz() const { return m_dlg->buttonZyz(); }

    // The index the program's sequence names next, drawn from the mirror.
    int expectTarget(int count) {
        const int idx = norvel::findit::targetIndex(m_mirror.next(), count);
        [&] { QCOMPARE(norvel::findit::programRandom().state(), m_mirror.state()); }();
        return idx;
    }

    void pressZyz() { pressButton(zyz()); }

    // Qt drops a move to where the pointer already is, so it comes from a
    // pixel beside the point.
    void moveOnCanvas(QPoint point) {
        QTest::mouseMove(canvas(), point + QPoint(1, 1));
        QTest::mouseMove(canvas(), point);
    }

    void clickCanvas(QPoint point) {
        moveOnCanvas(point);
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, point);
        settle();
    }

    void goTo(const char* page) {
        m_dlg->pageEdit()->setText(QString::fromLatin1(page));
        pressButton(m_dlg->buttonTiao());
    }

    // Three rounds of press, answer right; what each round chose and which
    // praise it got.
    std::vector<int> playScript() {
        MessageCatcher catcher;
        std::vector<int> chosen;
        for (int round = 0; round < 3; ++round) {
            pressZyz();
            const int target = m_dlg->findIt().target();
            chosen.push_back(target);
            norvel::clearSoundRequests();
            clickCanvas(centreOf(canvas()->hotspotRects()[std::size_t(target)]));
            chosen.push_back(played().empty() ? -1 : int(played().back().waveId));
        }
        return chosen;
    }

    std::unique_ptr<norvel::test::FixtureFolder> m_folder;
    std::unique_ptr<CNorvelDlg> m_dlg;
    PseudoRandom m_mirror;
    int m_baseLoads = 0;
    int m_baseLoads2 = 0;
};

QTEST_MAIN(TestFindItGame)
#include "test_find_it_game.moc"
