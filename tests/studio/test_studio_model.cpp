// SPDX-License-Identifier: GPL-3.0-or-later
// The studio's editing model without a window: a book read, edited, undone
// and saved, checked against the files on disk.

#include "logic/book/hotspot_writer.h"
#include "logic/package/pe_reader.h"
#include "posix/unique_fd.h"
#include "studio/model/book_check.h"
#include "studio/model/book_editor.h"
#include "studio/model/book_save.h"
#include "studio/model/page_recording.h"
#include "studio/model/recovery.h"
#include "tests/platform/external_tools.h"
#include "tests/support/fixture_book.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

using namespace norvel;
using namespace norvel::studio;

namespace {

// Spread 1: two sentences side by side on the left page, one on the right;
// spread 2: one sentence. Every hotspot has its marker sound.
test::FixtureBook smallBook() {
    test::FixtureBook book;
    // Spread 3 gets a picture but no hotspots, so it starts without an audio package; the
    // first-sound test builds on that.
    book.pictureSpreads = 3;
    book.hotspots[1] = {{500, 100, 800, 140, "On the right."},
                        {40, 100, 200, 140, "Hello."},
                        {220, 100, 420, 140, "I am Tom."}};
    book.hotspots[2] = {{100, 300, 400, 340, "Good morning."}};
    return book;
}

// Every file under `dir` with its bytes.
std::map<QString, QByteArray> filesOf(const QString& dir) {
    // A map compares by names and bytes at once, so two calls joined by == show whether a folder
    // is exactly the same. A folder that does not exist gives an empty map, so comparing a missing
    // backup with a real book fails.
    std::map<QString, QByteArray> out;
    // Hidden files are listed too, so a leftover dot file shows up as a difference. Subfolders are
    // not entered.
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(dir + '/' + name);
        if (file.open(QIODevice::ReadOnly))
            out[name] = file.readAll();
    }
    return out;
}

// Gives the names that were added, changed or removed between two snapshots from filesOf().
QStringList changedNames(const std::map<QString, QByteArray>& before,
                         const std::map<QString, QByteArray>& after) {
    QStringList names;
    for (const auto& [name, bytes] : after)
        if (!before.contains(name) || before.at(name) != bytes)
            names << name;
    // The first loop cannot see a file that is gone, since it walks only the newer snapshot. A
    // name is listed once at most, as this loop takes just those the first never met.
    for (const auto& [name, bytes] : before)
        if (!after.contains(name))
            names << name;
    // The result is sorted, so an expected list must be in sorted order as well: UserInfo.dll
    // before YP1.dll.
    names.sort();
    return names;
}

// The lock a viewer holds on `book` in the users' folder `users` while it
// shows it; an empty one when it cannot be taken.
UniqueFd holdViewerLock(const QString& users, const QString& book) {
    // The lock folder is named after the last part of the book's path. A path ending in a slash
    // would give an empty name here and so lock the users' folder itself.
    const QString folder = users + "/" + QFileInfo(book).fileName();
    if (!QDir().mkpath(folder))
        return UniqueFd();
    // The file is created when it is not there yet; the lock is on the open file, not in its
    // contents.
    UniqueFd fd(
        ::open((folder + "/.lock").toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    // flock() ties the lock to this one opening of the file, so a second opening meets it as taken
    // even within the same process. That lets a test play the viewer and save the book without
    // starting another program.
    if (!fd || ::flock(fd.get(), LOCK_EX) != 0)
        return UniqueFd();
    // The lock lasts as long as the returned descriptor, so the caller must keep it in a variable;
    // a discarded result would free the lock at once.
    return fd;
}

// Opens the book afresh from disk. A failure ends the whole run through qFatal(), because QVERIFY
// returns without a value and so cannot be used in a function that returns an editor.
BookEditor openEditor(const QString& dir) {
    std::string error;
    auto book = StudioBook::open(dir.toStdString(), error);
    if (!book)
        qFatal("the fixture book does not open: %s", error.c_str());
    return BookEditor(std::move(*book));
}

// Keeps the hotspots' order, so a comparison of the result checks the numbering as well as the
// texts.
std::vector<std::string> textsOf(const StudioBook& book, int spread) {
    std::vector<std::string> texts;
    for (const Hotspot& h : book.spread(spread).hotspots)
        texts.push_back(h.text);
    return texts;
}

} // namespace

// Data columns travel as QVariant, so QFETCH needs these types known to the meta-type system. The
// macro specializes a Qt template and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(std::vector<HotspotRect>)
Q_DECLARE_METATYPE(std::vector<int>)

class TestStudioModel : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and, for those with data, before each row, so
    // every run starts from a newly written book.
    void init() {
        QVERIFY(m_dir.isValid());
        QVERIFY(test::buildFixtureBook(m_dir.path(), smallBook()));
        m_content = m_dir.path() + "/BK";
    }
    // Runs after every test, a failed one too. The temporary folder is shared by the whole class,
    // so a backup or flags folder left here would be seen by the next test, and those that expect
    // none would fail.
    void cleanup() {
        QDir(m_content).removeRecursively();
        QDir(m_content + ".bak").removeRecursively();
        QDir(m_content + "-review").removeRecursively();
    }

    void opensWhatTheViewerShows() {
        BookEditor editor = openEditor(m_dir.path());
        const StudioBook& book = editor.book();
        QCOMPARE(book.spreadCount(), 3);
        QCOMPARE(book.documentState(), FileState::Read);
        // The pointer is tested before it is followed; && stops at a null picture.
        QVERIFY(book.spread(1).picture && !book.spread(1).picture->empty());
        QCOMPARE(textsOf(book, 1),
                 (std::vector<std::string>{"On the right.", "Hello.", "I am Tom."}));
        QCOMPARE(book.spread(1).audio, FileState::Read);
        // No package at all is Missing; one that is there but cannot be parsed is Damaged, as
        // damagedFilesAreShownMissingAndKept() checks.
        QCOMPARE(book.spread(3).audio, FileState::Missing);
        // Hotspot i has sound 14000 + i: the fixture's marker of (spread, i).
        const Bytes expected = test::markerWav(test::sentenceMarker(1, 2));
        // QVERIFY leaves the function on failure, so the next line never follows a null sound.
        QVERIFY(book.spread(1).hotspots[2].sound);
        QCOMPARE(*book.spread(1).hotspots[2].sound, expected);
        QVERIFY(!editor.isChanged());
        // BK/ named directly is the same book.
        std::string error;
        const auto same = StudioBook::open(m_content.toStdString(), error);
        QVERIFY(same);
        // Both ways of naming the book must give the same folder, since the recovery folder is
        // derived from it.
        QCOMPARE(same->bookDir(), book.bookDir());
    }

    // Each row breaks the book in one way that leaves no pages to show. A damaged audio package is
    // a milder case that still opens.
    void unreadableBooksOpenNothing_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("no BK folder") << "none";
        QTest::newRow("page package missing") << "missing";
        QTest::newRow("page package damaged") << "damaged";
    }
    void unreadableBooksOpenNothing() {
        QFETCH(QString, what);
        // In the last branch the file begins with the two letters of an executable but ends after
        // five bytes, so a reader that looked only at the start would accept it.
        if (what == "none")
            QDir(m_content).removeRecursively();
        else if (what == "missing")
            QFile::remove(m_content + "/BK.dll");
        else
            QVERIFY(test::writeBytes(m_content + "/BK.dll", {'M', 'Z', 0, 1, 2}));
        // Starts empty, so any text found afterwards must come from the refusal.
        std::string error;
        QVERIFY(!StudioBook::open(m_dir.path().toStdString(), error));
        QVERIFY2(!error.empty(), "the refusal says why");
    }

    void damagedFilesAreShownMissingAndKept() {
        const std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'P', 'E'};
        // Only the sounds of spread 2 live in this package; its hotspots come from the document
        // and are still listed, with a null sound.
        QVERIFY(test::writeBytes(m_content + "/YP2.dll", junk));
        BookEditor editor = openEditor(m_dir.path());
        QCOMPARE(editor.book().spread(2).audio, FileState::Damaged);
        QVERIFY(!editor.book().spread(2).hotspots[0].sound);
        // A text edit on that spread rewrites the document, not the damaged package.
        QVERIFY(editor.setText(2, 0, "Good night."));
        // Taken after the damage was done, so the comparison below shows the junk bytes carried
        // over as they are into the saved book.
        const auto before = filesOf(m_content);
        QCOMPARE(editor.save({}).state, SaveState::Saved);
        QCOMPARE(changedNames(before, filesOf(m_content)), QStringList{"UserInfo.dll"});
    }

    void unchangedBookSavesNothing() {
        const auto before = filesOf(m_content);
        BookEditor editor = openEditor(m_dir.path());
        // The same list decides what a save writes; empty means there is nothing to swap in.
        QVERIFY(editor.book().changedFiles().empty());
        QCOMPARE(editor.save({}).state, SaveState::Unchanged);
        QVERIFY(filesOf(m_content) == before);
        // A backup made without a change would push out the older, useful one.
        QVERIFY(!QFileInfo::exists(m_content + ".bak"));
    }

    // Each edit, saved: only the files it must change differ, the old ones
    // wait in BK.bak/, and the book read again shows the edit.
    void anEditChangesOnlyItsFiles_data() {
        // The document holds boxes and texts, and each spread's package holds its sounds under
        // numbers that follow the hotspot index. An edit therefore touches the package when a
        // sound or its number changes: a new hotspot without a sound leaves it alone, while
        // reordering does not.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("changed");
        QTest::newRow("move") << "move" << QStringList{"UserInfo.dll"};
        QTest::newRow("text") << "text" << QStringList{"UserInfo.dll"};
        QTest::newRow("add") << "add" << QStringList{"UserInfo.dll"};
        // Index 2 goes and sound 14002 with it, so the package changes as well. The lower numbers
        // stay as they are.
        QTest::newRow("delete the last") << "delete last" << QStringList{"UserInfo.dll", "YP1.dll"};
        QTest::newRow("reorder") << "reorder" << QStringList{"UserInfo.dll", "YP1.dll"};
        // A sound is not mentioned in the document, so replacing one on an existing hotspot leaves
        // UserInfo.dll alone.
        QTest::newRow("new sound") << "sound" << QStringList{"YP2.dll"};
        QTest::newRow("first sound of a spread")
            << "sound on 3" << QStringList{"UserInfo.dll", "YP3.dll"};
        // An edit taken back must count as no edit, down to there being no backup.
        QTest::newRow("edit undone") << "undone" << QStringList{};
    }
    void anEditChangesOnlyItsFiles() {
        QFETCH(QString, edit);
        QFETCH(QStringList, changed);
        const auto before = filesOf(m_content);
        BookEditor editor = openEditor(m_dir.path());
        // Marker 4242 plays the new recording, so it can be told from the sounds already in the
        // book. The move row below shifts {100, 300, 400, 340} by 5 and -3 to {105, 297, 405,
        // 337}.
        const auto take = std::make_shared<const Bytes>(test::markerWav(4242));
        if (edit == "move")
            QVERIFY(editor.moveBy(2, 0, 5, -3));
        else if (edit == "text")
            QVERIFY(editor.setText(1, 1, "Hi."));
        else if (edit == "add")
            QVERIFY(editor.addHotspot(2, {100, 400, 300, 430}, "New."));
        else if (edit == "delete last")
            QVERIFY(editor.removeHotspot(1, 2));
        else if (edit == "reorder")
            QVERIFY(editor.renumberInReadingOrder(1));
        else if (edit == "sound")
            QVERIFY(editor.setSound(2, 0, take, "Record"));
        else if (edit == "sound on 3") {
            // The hotspot has to exist before it can get a sound. Spread 3 was empty, so the new
            // one has index 0.
            QVERIFY(editor.addHotspot(3, {10, 10, 100, 40}, "Spoken."));
            QVERIFY(editor.setSound(3, 0, take, "Record"));
        } else if (edit == "undone") {
            QVERIFY(editor.moveBy(2, 0, 5, 0));
            // undo() returns the number of the spread it changed, here 2, so a caller knows which
            // one to show.
            QVERIFY(editor.undo() == 2);
        }
        // A reference into the editor, not a copy: after the save it still shows the edited book
        // that the copy read from disk is compared with.
        const StudioBook& book = editor.book();
        const SaveResult saved = editor.save({});
        QCOMPARE(saved.state, changed.isEmpty() ? SaveState::Unchanged : SaveState::Saved);
        const auto after = filesOf(m_content);
        QCOMPARE(changedNames(before, after), changed);
        // The backup is the complete old folder, not just the replaced files, so it could be used
        // as a book by itself.
        if (!changed.isEmpty())
            QVERIFY2(filesOf(m_content + ".bak") == before, "the old book waits in BK.bak/");
        // A save makes the present state the new saved one, which is what later changes are
        // measured against.
        QVERIFY(!editor.isChanged());
        // The new folder is put together under this name beside the book; none may remain once it
        // has taken the book's place.
        QVERIFY(!QFileInfo::exists(m_dir.path() + "/.BK.new"));

        // Read back.
        BookEditor again = openEditor(m_dir.path());
        const StudioBook& reread = again.book();
        // Compares all that can be edited: texts and their order, boxes and sounds, whichever the
        // row changed. This also catches an edit that disturbs another spread.
        for (int n = 1; n <= 3; ++n) {
            QCOMPARE(textsOf(reread, n), textsOf(book, n));
            for (std::size_t i = 0; i < book.spread(n).hotspots.size(); ++i) {
                QCOMPARE(reread.spread(n).hotspots[i].rect, book.spread(n).hotspots[i].rect);
                const SharedBytes a = reread.spread(n).hotspots[i].sound;
                const SharedBytes b = book.spread(n).hotspots[i].sound;
                // Both must have a sound or both lack one; only then is it right to follow the
                // pointers below.
                QCOMPARE(bool(a), bool(b));
                if (a)
                    QCOMPARE(*a, *b);
            }
        }
        if (edit == "reorder") // the sounds went with their sentences
            QCOMPARE(*reread.spread(1).hotspots[0].sound,
                     test::markerWav(test::sentenceMarker(1, 1)));
    }

    // Where the file system cannot swap two folders in one step, two renames
    // do it: the same book, the same backup.
    void savedWithTwoRenames() {
        const auto before = filesOf(m_content);
        BookEditor editor = openEditor(m_dir.path());
        QVERIFY(editor.renumberInReadingOrder(1));
        const StudioBook& book = editor.book();
        // Calls the saving function directly, since this is where the kind of swap can be chosen.
        // The editor takes no part in this save, so the result is judged from the files and a
        // newly opened book.
        const SaveResult saved = saveContent(book.bookDir(), book.contentDir(), book.name(),
                                             book.changedFiles(), {}, SwapKind::TwoRenames);
        QCOMPARE(saved.state, SaveState::Saved);
        QCOMPARE(changedNames(before, filesOf(m_content)),
                 (QStringList{"UserInfo.dll", "YP1.dll"}));
        // The backup must come out the same as with the one-step swap.
        QVERIFY(filesOf(m_content + ".bak") == before);
        QVERIFY(!QFileInfo::exists(m_dir.path() + "/.BK.new"));
        // The temporary editor lives until the end of the full expression, and textsOf() returns
        // copies, so nothing here outlives the book it was read from.
        QCOMPARE(textsOf(openEditor(m_dir.path()).book(), 1),
                 (std::vector<std::string>{"Hello.", "I am Tom.", "On the right."}));
    }

    // A write that fails half way (here: the second of two files cannot be
    // made) leaves the book and its backup as they were, and nothing beside.
    void aFailedSaveLeavesTheBookAsItWas() {
        const auto before = filesOf(m_content);
        BookEditor editor = openEditor(m_dir.path());
        const StudioBook& book = editor.book();
        // The order matters: UserInfo.dll can be written before the second path fails for lack of
        // its folder. The made-up contents are never parsed, as they must not reach the book.
        const std::vector<StudioBook::FileWrite> changes = {{"UserInfo.dll", {'x'}},
                                                            {"no-such-folder/YP1.dll", {'y'}}};
        const SaveResult failed =
            saveContent(book.bookDir(), book.contentDir(), book.name(), changes, {});
        QCOMPARE(failed.state, SaveState::Failed);
        // The message names the file that could not be written.
        QVERIFY(failed.detail.find("no-such-folder/YP1.dll") != std::string::npos);
        QVERIFY(filesOf(m_content) == before);
        // There was no backup before, so there must be none now: the swap may not begin until all
        // files are written.
        QVERIFY(!QFileInfo::exists(m_content + ".bak"));
        QVERIFY(!QFileInfo::exists(m_dir.path() + "/.BK.new"));
    }

    // A spread element the document had stays, even empty and beyond the
    // pictures: the content check looks for every one.
    void emptySpreadsOfTheDocumentStay() {
        test::FixtureBook fixture = smallBook();
        std::map<int, std::vector<WrittenHotspot>> written;
        // Carries the fixture's hotspots over into the writer's own type, so the document below is
        // the usual one plus an empty spread.
        for (const auto& [n, list] : fixture.hotspots)
            for (const test::FixtureHotspot& h : list)
                written[n].push_back({{h.left, h.top, h.right, h.bottom}, h.text});
        // Indexing alone adds an entry with an empty list. Spread n stands for pages 2n and 2n+1,
        // so 6 becomes P12-13 and the spread 4 checked below becomes P8-9.
        written[6]; // P12-13, empty
        fixture.rawDocument = writeHotspotDocument(written);
        // init() has already built the usual book here; it is cleared away so nothing of it mixes
        // with the special one.
        QDir(m_content).removeRecursively();
        QVERIFY(test::buildFixtureBook(m_dir.path(), fixture));
        BookEditor editor = openEditor(m_dir.path());
        // The empty spread 6 does not raise the count, so the editor does not show it, and yet a
        // save must not lose it.
        QCOMPARE(editor.book().spreadCount(), 3);
        // Any change to the document will do: it forces the file to be written anew, which is when
        // an unseen element could get lost.
        QVERIFY(editor.setText(1, 0, "Changed."));
        QCOMPARE(editor.save({}).state, SaveState::Saved);
        // Despite its name the document is plain XML, so its elements can be searched for as text.
        QFile document(m_content + "/UserInfo.dll");
        QVERIFY(document.open(QIODevice::ReadOnly));
        const QByteArray xml = document.readAll();
        QVERIFY(xml.contains("<P12-13>"));
        QVERIFY(xml.contains("<P8-9>")); // spreads between come too
    }

    void aSecondSaveReplacesTheBackup() {
        BookEditor editor = openEditor(m_dir.path());
        QVERIFY(editor.setText(1, 0, "First."));
        QCOMPARE(editor.save({}).state, SaveState::Saved);
        // This is the state between the two saves, and so what the second one must set aside. The
        // book as it was first built is then no longer kept.
        const auto afterFirst = filesOf(m_content);
        // The same editor goes on after its first save, so it must measure this edit against what
        // was just saved.
        QVERIFY(editor.setText(1, 0, "Second."));
        QCOMPARE(editor.save({}).state, SaveState::Saved);
        QVERIFY(filesOf(m_content + ".bak") == afterFirst);
    }

    void aBookOpenInTheViewerIsNotSaved() {
        QTemporaryDir users;
        // Locks the book under its outer folder's name, in a users' folder made for this test
        // alone.
        UniqueFd viewer = holdViewerLock(users.path(), m_dir.path());
        QVERIFY(viewer);

        const auto before = filesOf(m_content);
        BookEditor editor = openEditor(m_dir.path());
        QVERIFY(editor.setText(1, 0, "Changed."));
        // The other tests pass an empty users' folder; with a real one the save meets the lock
        // held above.
        const SaveResult refused = editor.save(users.path().toStdString());
        QCOMPARE(refused.state, SaveState::OpenInViewer);
        QVERIFY(!refused.detail.empty());
        QVERIFY(filesOf(m_content) == before);
        // A refusal keeps the edits as unsaved, so nothing is lost and the save can be tried
        // again.
        QVERIFY(editor.isChanged());

        viewer.reset(); // the viewer ended
        // The same editor with the same edit now succeeds, so the refusal left no state behind
        // that blocks it.
        QCOMPARE(editor.save(users.path().toStdString()).state, SaveState::Saved);
    }

    void editsAreCheckedAndRefusalsSayWhy_data() {
        QTest::addColumn<QString>("edit");
        QTest::newRow("add over another") << "add over";
        QTest::newRow("add off the canvas") << "add off";
        QTest::newRow("add a sliver") << "add sliver";
        QTest::newRow("resize over another") << "resize over";
        QTest::newRow("move onto another") << "move onto";
        QTest::newRow("no such hotspot") << "no such";
    }
    void editsAreCheckedAndRefusalsSayWhy() {
        QFETCH(QString, edit);
        BookEditor editor = openEditor(m_dir.path());
        EditResult result;
        if (edit == "add over")
            result = editor.addHotspot(1, {150, 120, 260, 160}, "x");
        else if (edit == "add off")
            result = editor.addHotspot(1, {850, 550, 910, 580}, "x");
        else if (edit == "add sliver")
            result = editor.addHotspot(1, {10, 10, 12, 40}, "x");
        else if (edit == "resize over")
            result = editor.setRect(1, 1, {40, 100, 230, 140});
        else if (edit == "move onto")
            result = editor.moveBy(1, 1, 30, 0); // Hello. ends at 200, I am Tom. starts at 220
        else
            result = editor.setText(1, 7, "x");
        QVERIFY(!result);
        QVERIFY(!result.note.empty());
        // A refused edit leaves no trace: the book counts as unchanged and there is no empty step
        // to undo.
        QVERIFY(!editor.isChanged());
        QVERIFY(!editor.canUndo());
    }

    void movesStayOnTheCanvasAndTouchingIsNoOverlap() {
        BookEditor editor = openEditor(m_dir.path());
        // A move past the edge stops there instead of being refused. The box was 100 to 400, so it
        // ends at 0 to 300 with its width of 300 kept.
        QVERIFY(editor.moveBy(2, 0, -1000, 0));
        QCOMPARE(editor.book().spread(2).hotspots[0].rect, (HotspotRect{0, 300, 300, 340}));
        // Hello. (40..200) moved right by 20 touches I am Tom. at 220: allowed.
        QVERIFY(editor.moveBy(1, 1, 20, 0));
        // One more unit would bring Hello. to 221 against a start of 220. Unlike the canvas edge,
        // another hotspot does not shorten the move; it is refused.
        QVERIFY(!editor.moveBy(1, 1, 1, 0));
    }

    void undoAndRedo() {
        BookEditor editor = openEditor(m_dir.path());
        QVERIFY(!editor.canUndo());
        // Spreads count from 1, so 0 can mean that there was nothing to undo.
        QCOMPARE(editor.undo(), 0);
        QVERIFY(editor.setText(1, 1, "Hi."));
        QVERIFY(editor.moveBy(2, 0, 1, 0));
        // Left is now 102 after two moves, and the single undo() below must bring it back to 100.
        QVERIFY(editor.moveBy(2, 0, 1, 0)); // merges with the move before
        QCOMPARE(editor.undoText(), std::string("Move hotspot"));
        QCOMPARE(editor.undo(), 2);
        QCOMPARE(editor.book().spread(2).hotspots[0].rect.left, 100);
        // The merged moves were one step, so the text edit is next in line.
        QCOMPARE(editor.undoText(), std::string("Edit text"));
        QCOMPARE(editor.redoText(), std::string("Move hotspot"));
        QCOMPARE(editor.undo(), 1);
        // With all steps undone the book equals the saved one again, though edits were made and
        // could still be redone.
        QVERIFY(!editor.isChanged());
        QCOMPARE(editor.redo(), 1);
        QCOMPARE(textsOf(editor.book(), 1)[1], std::string("Hi."));
        // A new edit drops what could be redone.
        QVERIFY(editor.removeHotspot(1, 0));
        QVERIFY(!editor.canRedo());
        QCOMPARE(editor.undoText(), std::string("Delete hotspot"));
        // After a key is let go the next move is an edit of its own.
        QVERIFY(editor.moveBy(2, 0, 1, 0));
        editor.endMerge();
        QVERIFY(editor.moveBy(2, 0, 1, 0));
        QCOMPARE(editor.undo(), 2);
        QCOMPARE(editor.book().spread(2).hotspots[0].rect.left, 101);
    }

    void typingUndoesAsOneEdit() {
        BookEditor editor = openEditor(m_dir.path());
        // The last argument allows merging with the edit before, so the three calls, one per key
        // typed, become a single step.
        for (const char* text : {"H", "Hi", "Hi!"})
            QVERIFY(editor.setText(1, 0, text, true));
        QVERIFY(editor.setText(1, 1, "Other", true)); // another hotspot: an edit of its own
        // Takes back Other alone; the next undo() takes back H, Hi and Hi! together, right to the
        // text as saved.
        QCOMPARE(editor.undo(), 1);
        QCOMPARE(editor.undo(), 1);
        QCOMPARE(textsOf(editor.book(), 1)[0], std::string("On the right."));
        QVERIFY(!editor.canUndo());
        QVERIFY(editor.setText(1, 0, "A", true));
        editor.endMerge(); // the field was left
        QVERIFY(editor.setText(1, 0, "AB", true));
        // Without endMerge() both would be one step and this would go back to On the right.
        // instead of A.
        QCOMPARE(editor.undo(), 1);
        QCOMPARE(textsOf(editor.book(), 1)[0], std::string("A"));
    }

    void textsStayOnOneLine() {
        BookEditor editor = openEditor(m_dir.path());
        // The line break and the tab come back as single blanks, while quotes, ampersand and angle
        // brackets have to survive being written into XML and read again.
        QVERIFY(editor.setText(1, 0, "Two\nlines\tand \"quotes\" & <tags>"));
        QCOMPARE(editor.save({}).state, SaveState::Saved);
        QCOMPARE(textsOf(openEditor(m_dir.path()).book(), 1)[0],
                 std::string("Two lines and \"quotes\" & <tags>"));
    }

    void reorderMovesTheSoundWithItsSentence() {
        BookEditor editor = openEditor(m_dir.path());
        // Holds the sound itself, not its number, so it can be found again after the numbers have
        // changed.
        const SharedBytes hello = editor.book().spread(1).hotspots[1].sound;
        // The arguments are the spread, the old index and the new one. The hotspot is taken out
        // and put in at index 0, and On the right. moves down to 1.
        QVERIFY(editor.reorder(1, 1, 0));
        QCOMPARE(textsOf(editor.book(), 1),
                 (std::vector<std::string>{"Hello.", "On the right.", "I am Tom."}));
        // Compares the pointers, so it must be the very same sound and not an equal copy.
        QCOMPARE(editor.book().spread(1).hotspots[0].sound, hello);
        QCOMPARE(editor.undoText(), std::string("Change order"));
    }

    void readingOrder_data() {
        // The expected order lists old indices in their new sequence: {1, 0} says that hotspot 1
        // is to be read first.
        QTest::addColumn<std::vector<HotspotRect>>("rects");
        QTest::addColumn<std::vector<int>>("order");
        // Hotspot 1 is far lower, at 400 against 10, but lies on the left page, which is read to
        // its end before the right one.
        QTest::newRow("left page before right")
            << std::vector<HotspotRect>{{500, 10, 600, 30}, {10, 400, 100, 420}}
            << std::vector<int>{1, 0};
        // Tops of 104 and 100 belong to one row. The third box starts at 140, below both, so it
        // comes last even though its left edge of 10 is smaller than the 200 of the first.
        QTest::newRow("a row read left to right, uneven tops")
            << std::vector<HotspotRect>{{200, 104, 300, 130},
                                        {10, 100, 100, 126},
                                        {10, 140, 90, 160}}
            << std::vector<int>{1, 0, 2};
        // Tops of 300, 10 and 150 are read as 10, 150, 300, which are the indices 1, 2, 0.
        QTest::newRow("top to bottom")
            << std::vector<HotspotRect>{{10, 300, 100, 320}, {10, 10, 100, 30}, {10, 150, 100, 170}}
            << std::vector<int>{1, 2, 0};
    }
    void readingOrder() {
        QFETCH(std::vector<HotspotRect>, rects);
        QFETCH(std::vector<int>, order);
        // Only the boxes differ; texts and sounds stay empty, as the order has to follow from the
        // boxes alone.
        std::vector<Hotspot> hotspots;
        for (const HotspotRect& r : rects)
            hotspots.push_back({r, {}, nullptr});
        // The full name is needed because this test function has the same name and would hide the
        // one being tested.
        QCOMPARE(norvel::studio::readingOrder(hotspots), order);
    }

    void checkFindsWhatToLookAt() {
        test::FixtureBook fixture = smallBook();
        fixture.pictureSpreads = 1; // spread 2 has hotspots but no picture
        fixture.missingAudio = {2}; // and no sounds
        QDir(m_content).removeRecursively();
        QVERIFY(test::buildFixtureBook(m_dir.path(), fixture));
        BookEditor editor = openEditor(m_dir.path());
        // A text of nothing but blanks has to count as no text.
        QVERIFY(editor.setText(1, 1, " "));
        std::vector<std::string> found;
        for (const Finding& f : checkBook(editor.book()))
            found.push_back(std::to_string(f.spread) + "/" + std::to_string(f.hotspot) + " " +
                            f.text);
        // The finding's hotspot number counts from 0 while its text counts from 1 for the reader,
        // hence 1/1 beside Hotspot 2. A hotspot of -1 means that the finding is about the whole
        // spread.
        QCOMPARE(found, (std::vector<std::string>{"1/1 Hotspot 2: no text.", "2/-1 No picture.",
                                                  "2/0 Hotspot 1: no sound."}));
    }

    void checkLinesNameTheirPlace_data() {
        // A line that names no place gives spread 0 and hotspot -1. The summary row also holds the
        // words spreads and hotspots with numbers, which must not be taken for a place.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("spread");
        QTest::addColumn<int>("hotspot");
        QTest::newRow("a hotspot")
            << "spread 12: hotspot 3 has no sound WAVE 14003 in YP12.dll" << 12 << 3;
        QTest::newRow("a spread") << "spread 4: picture JPG 11003 missing from BK.dll" << 4 << -1;
        QTest::newRow("the book") << "UserInfo.dll: no root element" << 0 << -1;
        QTest::newRow("the summary")
            << "37 spreads, 205 hotspots, 6 video packages: 0 problems" << 0 << -1;
        QTest::newRow("no number") << "spread x: hotspot" << 0 << -1;
    }
    void checkLinesNameTheirPlace() {
        QFETCH(QString, line);
        QFETCH(int, spread);
        QFETCH(int, hotspot);
        // The hotspot number is taken as the line has it, already counted from 0: hotspot 3 goes
        // with WAVE 14003.
        const Finding f = findingOfCheckLine(line.toStdString());
        QCOMPARE(f.spread, spread);
        QCOMPARE(f.hotspot, hotspot);
        // The line is kept whole, so nothing is lost when no place is found in it.
        QCOMPARE(QString::fromStdString(f.text), line);
    }

    // The recovery point carries the unsaved edits, sounds too, to a fresh
    // start; a point with nothing to carry is no point at all.
    void recoveryRoundTrip() {
        QTemporaryDir root;
        BookEditor editor = openEditor(m_dir.path());
        const std::string folder =
            recoveryFolder(root.path().toStdString(), editor.book().bookDir());
        // An unedited book is a success that writes nothing, so not even the folder appears.
        QVERIFY(writeRecovery(editor.book(), folder));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(folder)));

        const auto take = std::make_shared<const Bytes>(test::markerWav(4242));
        QVERIFY(editor.reorder(1, 2, 0));
        // A recovery row parts its fields with blanks, so blanks at the start of the text are the
        // ones most easily lost.
        QVERIFY(editor.setText(1, 1, "  Text with leading blanks"));
        QVERIFY(editor.addHotspot(2, {100, 400, 300, 430}, "New."));
        // This sound exists nowhere in the saved book, so the recovery point has to carry its
        // bytes.
        QVERIFY(editor.setSound(2, 1, take, "Record"));
        QVERIFY(editor.removeHotspot(1, 2));
        QVERIFY(writeRecovery(editor.book(), folder));

        // Nothing was saved, so this editor starts from the untouched book, as after a crash.
        BookEditor fresh = openEditor(m_dir.path());
        const auto recovery = readRecovery(folder, fresh.book());
        QVERIFY(recovery);
        applyRecovery(fresh, *recovery);
        for (int n = 1; n <= 3; ++n) {
            const auto& a = fresh.book().spread(n).hotspots;
            const auto& b = editor.book().spread(n).hotspots;
            QCOMPARE(a.size(), b.size());
            for (std::size_t i = 0; i < a.size(); ++i) {
                QCOMPARE(a[i].rect, b[i].rect);
                QCOMPARE(a[i].text, b[i].text);
                // Whether there is a sound is compared first, so the next lines only follow
                // pointers that are set.
                QCOMPARE(bool(a[i].sound), bool(b[i].sound));
                if (a[i].sound)
                    QCOMPARE(*a[i].sound, *b[i].sound);
            }
        }
        // The saved sounds are the book's own, not copies: an unchanged package stays unwritten.
        QCOMPARE(fresh.book().spread(1).hotspots[0].sound,
                 fresh.book().savedSpread(1).hotspots[2].sound);
        // The recovered edits can be seen under this name among the steps to undo.
        QCOMPARE(fresh.undoText(), std::string("Recover unsaved edits"));
        // Another book's point is not offered.
        QVERIFY(
            !readRecovery(recoveryFolder(root.path().toStdString(), "/elsewhere"), fresh.book()));
    }

    // Recovered edits keep the book maker's flags of the hotspots they left
    // as saved, and not of those they changed.
    void recoveryKeepsTheFlagsOfHotspotsLeftAlone() {
        // The flags are read when the book is opened, so the file has to be there first.
        QVERIFY(writeFlags(kFlags));
        QTemporaryDir root;
        BookEditor editor = openEditor(m_dir.path());
        const std::string folder =
            recoveryFolder(root.path().toStdString(), editor.book().bookDir());
        QVERIFY(editor.setText(1, 1, "Hi."));
        QVERIFY(writeRecovery(editor.book(), folder));
        BookEditor fresh = openEditor(m_dir.path());
        const auto recovery = readRecovery(folder, fresh.book());
        QVERIFY(recovery);
        applyRecovery(fresh, *recovery);
        QVERIFY(fresh.book().spread(1).hotspots[1].makeFlags.empty());
        QCOMPARE(fresh.book().spread(1).hotspots[2].makeFlags,
                 (std::vector<std::string>{"low OCR confidence", "high alignment cost"}));
        // Saving the recovered book must write the same flags file as saving the book the edits
        // came from.
        QCOMPARE(fresh.book().changedFlagsFile(), editor.book().changedFlagsFile());
    }

    void damagedRecoveryIsRefused_data() {
        QTest::addColumn<QString>("text");
        // A valid beginning, to which each row adds one fault. After it come a line with the
        // spread and its count of hotspots, and then a row for each: left, top, right, bottom, a
        // word for the sound, and the text.
        const QString head = "norvel-studio recovery 1\nbook BOOK\n";
        QTest::newRow("other header") << "norvel-studio recovery 2\nbook BOOK\nspread 1 0\n";
        QTest::newRow("nothing recovered") << head;
        QTest::newRow("no such spread") << head + "spread 9 0\n";
        QTest::newRow("spread twice") << head + "spread 1 0\nspread 1 0\n";
        // Two hotspots are announced and one row follows.
        QTest::newRow("rows missing") << head + "spread 1 2\n1 1 50 50 - a\n";
        QTest::newRow("off the canvas") << head + "spread 1 1\n1 1 950 50 - a\n";
        QTest::newRow("right before left") << head + "spread 1 1\n60 1 50 50 - a\n";
        // The letter s points at a sound of the saved spread, and spread 1 has only 0 to 2. The
        // letter w in the next rows points at a sound file of the recovery point.
        QTest::newRow("no such saved sound") << head + "spread 1 1\n1 1 50 50 s7 a\n";
        QTest::newRow("sound file missing") << head + "spread 1 1\n1 1 50 50 w3 a\n";
        QTest::newRow("sound file no WAVE") << head + "spread 1 1\n1 1 50 50 w0 a\n";
        QTest::newRow("sound word unknown") << head + "spread 1 1\n1 1 50 50 x0 a\n";
        // Twenty nines do not fit into 64 bits, so the number must be refused and not wrap round
        // to something small.
        QTest::newRow("huge count") << head + "spread 1 99999999999999999999\n";
    }
    void damagedRecoveryIsRefused() {
        QFETCH(QString, text);
        BookEditor editor = openEditor(m_dir.path());
        // The word BOOK is replaced by the real folder, so the rows fail for their own fault and
        // not for belonging to another book.
        const std::string edits =
            text.replace("BOOK", QString::fromStdString(editor.book().bookDir())).toStdString();
        // Stands in for the sound files beside the edits: number 0 exists but holds no WAVE, and
        // any other number has no file.
        const auto files = [](int k) -> std::optional<Bytes> {
            if (k == 0)
                return Bytes{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'};
            return std::nullopt;
        };
        QVERIFY(!parseRecovery(edits, editor.book(), files));
    }

    // The book maker's doubts, as make writes them beside the book: a line
    // whose text is no longer the hotspot's there (stale) and one beyond the
    // hotspots are no flags; a reason this version does not know is shown
    // as it stands.
    void makeFlagsAreTheHotspotsWhileItsTextIs() {
        QVERIFY(writeFlags(kFlags));
        BookEditor editor = openEditor(m_dir.path());
        const StudioBook& book = editor.book();
        QVERIFY(book.flagsFault().empty());
        // The file has a line for this hotspot, but with the text On the left., so it does not
        // apply.
        QCOMPARE(book.spread(1).hotspots[0].makeFlags, std::vector<std::string>{});
        QCOMPARE(book.spread(1).hotspots[1].makeFlags, std::vector<std::string>{"odd length"});
        // Two lines for one hotspot add up, in the order of the file.
        QCOMPARE(book.spread(1).hotspots[2].makeFlags,
                 (std::vector<std::string>{"low OCR confidence", "high alignment cost"}));
        QCOMPARE(book.spread(2).hotspots[0].makeFlags, std::vector<std::string>{"a later reason"});
        // Flags come from a file beside the book, and reading them is no edit.
        QVERIFY(!editor.isChanged());
        // Leaves out findings about whole spreads or the book, so only the flagged hotspots remain
        // to be compared.
        std::vector<std::string> found;
        for (const Finding& f : checkBook(book))
            if (f.hotspot >= 0)
                found.push_back(std::to_string(f.spread) + "/" + std::to_string(f.hotspot) + " " +
                                f.what);
        QCOMPARE(found,
                 (std::vector<std::string>{"1/1 odd length", "1/2 low OCR confidence",
                                           "1/2 high alignment cost", "2/0 a later reason"}));
    }

    // An edit of a flagged hotspot's text, box or sound clears its flag; the
    // save writes the flags file without it (the stale lines go with the
    // rewrite), and leaves the file alone when no flag changed.
    void anEditClearsTheMakeFlagsOfItsHotspot_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("lines"); // the flags file's after the save; empty: untouched
        // Lines as the flags file has them, parted by tabs: spread, hotspot index, reason and
        // text.
        const QString tom1 = "1\t2\tlow OCR confidence\tI am Tom.";
        const QString tom2 = "1\t2\thigh alignment cost\tI am Tom.";
        const QString hello = "1\t1\todd length\tHello.";
        const QString morning = "2\t0\ta later reason\tGood morning.";
        // Hotspot 0 has just a stale line, so no real flag is cleared and the file stays as it is,
        // the stale line included.
        QTest::newRow("text of an unflagged hotspot") << "other" << QStringList{};
        QTest::newRow("text") << "text" << QStringList{tom1, tom2, morning};
        // Setting the same text still counts as an edit: someone has looked at the hotspot and
        // confirmed it, so the flag goes and there is something to save.
        QTest::newRow("text read again, the same")
            << "same text" << QStringList{tom1, tom2, morning};
        QTest::newRow("move") << "move" << QStringList{hello, morning};
        QTest::newRow("resize") << "resize" << QStringList{hello, tom1, tom2};
        QTest::newRow("new sound") << "sound" << QStringList{tom1, tom2, morning};
        QTest::newRow("re-cut from a recording") << "recut" << QStringList{tom1, tom2, morning};
        QTest::newRow("order changed: the flags go along")
            << "reorder"
            << QStringList{"1\t0\tlow OCR confidence\tI am Tom.",
                           "1\t0\thigh alignment cost\tI am Tom.", "1\t2\todd length\tHello.",
                           morning};
        QTest::newRow("edit undone") << "undone" << QStringList{};
    }
    void anEditClearsTheMakeFlagsOfItsHotspot() {
        QFETCH(QString, edit);
        QFETCH(QStringList, lines);
        QVERIFY(writeFlags(kFlags));
        const QString flagsPath = m_content + "-review/flags.txt";
        BookEditor editor = openEditor(m_dir.path());
        const auto take = std::make_shared<const Bytes>(test::markerWav(4242));
        if (edit == "other") {
            QVERIFY(editor.setText(1, 0, "Right."));
        } else if (edit == "text") {
            QVERIFY(editor.setText(1, 1, "Hi."));
        } else if (edit == "same text") {
            QVERIFY(editor.setText(1, 1, "Hello."));
        } else if (edit == "move") {
            QVERIFY(editor.moveBy(1, 2, 0, 3));
        } else if (edit == "resize") {
            QVERIFY(editor.setRect(2, 0, {100, 300, 420, 350}));
        } else if (edit == "sound") {
            QVERIFY(editor.setSound(1, 1, take, "Record"));
        } else if (edit == "recut") {
            SoundClip recording;
            recording.rate = 16000;
            // 16000 samples at a rate of 16000 make one second, enough for the stretch cut below.
            recording.samples.assign(16000, 1000);
            // There is one stretch per hotspot. The empty ones, {0, 0}, leave their hotspots
            // alone, so only Hello. gets a new sound and loses its flag.
            const auto cut = withRecordedSounds(editor.book().spread(1).hotspots, recording,
                                                {{0, 0}, {0.1, 0.5}, {0, 0}});
            // The whole list of the spread is replaced in one step, yet the flags of the hotspots
            // that came through unchanged must remain.
            QVERIFY(editor.replaceHotspots(1, cut, "Sounds from a page recording"));
        } else if (edit == "reorder") {
            QVERIFY(editor.reorder(1, 2, 0));
        } else if (edit == "undone") {
            QVERIFY(editor.setText(1, 1, "Hi."));
            QVERIFY(editor.undo() == 1);
        }
        // Holds for the same text too, where only the flag differs from the saved book.
        QCOMPARE(editor.isChanged(), edit != "undone");
        const SaveResult saved = editor.save({});
        QCOMPARE(saved.state, edit == "undone" ? SaveState::Unchanged : SaveState::Saved);
        QVERIFY2(saved.detail.empty(), saved.detail.c_str());
        QFile file(flagsPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray now = file.readAll();
        // An empty list means untouched: the file must match to the byte, with its heading, blank
        // line and stale lines.
        if (lines.isEmpty()) {
            QCOMPARE(now, kFlags);
        } else {
            QStringList written;
            // Leaves out blank lines and the heading, so only the flag lines and their order are
            // compared.
            for (const QString& line : QString::fromUtf8(now).split('\n', Qt::SkipEmptyParts))
                if (!line.startsWith('#'))
                    written << line;
            QCOMPARE(written, lines);
        }
        // The new flags are first written under this name; it must be gone after the save.
        QVERIFY(!QFileInfo::exists(m_content + "-review/.flags.txt.new"));
        QVERIFY(!editor.isChanged());
    }

    // A flags file that cannot be read shows no flags, says why once in the
    // check and is never rewritten; the book opens and saves as ever.
    void aBrokenFlagsFileGivesNoFlags_data() {
        QTest::addColumn<QByteArray>("flags"); // "<folder>": flags.txt is a folder
        QTest::addColumn<QString>("why");
        QTest::newRow("no tabs") << QByteArray("1 1 odd length Hello.\n") << "line 1";
        QTest::newRow("spread not a number")
            << QByteArray("# made\n1\t1\todd length\tHello.\nx\t0\todd length\tHello.\n")
            << "line 3";
        QTest::newRow("no reason") << QByteArray("1\t1\t\tHello.\n") << "line 1";
        // 99999999999 is all digits but too large for a 32-bit int, so it must be reported and not
        // cut down to some other index.
        QTest::newRow("hotspot number too large")
            << QByteArray("1\t99999999999\todd length\tHello.\n") << "line 1";
        QTest::newRow("a folder") << QByteArray("<folder>") << "cannot be read";
    }
    void aBrokenFlagsFileGivesNoFlags() {
        QFETCH(QByteArray, flags);
        QFETCH(QString, why);
        if (flags == "<folder>")
            QVERIFY(QDir().mkpath(m_content + "-review/flags.txt"));
        else
            QVERIFY(writeFlags(flags));
        BookEditor editor = openEditor(m_dir.path());
        const StudioBook& book = editor.book();
        QVERIFY2(QString::fromStdString(book.flagsFault()).contains(why),
                 book.flagsFault().c_str());
        // Not even the lines that could be read may give a flag.
        for (int n = 1; n <= book.spreadCount(); ++n)
            for (const Hotspot& h : book.spread(n).hotspots)
                QVERIFY(h.makeFlags.empty());
        // Looks for exactly one such finding, however many spreads and hotspots the book has.
        const auto findings = checkBook(book);
        QCOMPARE(std::count_if(findings.begin(), findings.end(),
                               [](const Finding& f) { return f.what == "damaged flags"; }),
                 1);
        // Hello. is the hotspot most rows name, so this edit would be the one to cause a rewrite
        // if the file were still in use.
        QVERIFY(editor.setText(1, 1, "Hi."));
        QCOMPARE(editor.save({}).state, SaveState::Saved);
        // The folder has no bytes to compare; the save above has already shown that it does not
        // get in the way.
        if (flags != "<folder>") {
            QFile file(m_content + "-review/flags.txt");
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), flags);
        }
    }

    // No flags file: no flags and nothing to say; a refused save leaves the
    // flags file as it was.
    void flagsFileMissingOrSaveRefused() {
        {
            // The braces end this editor before the second part, which opens the book again from
            // what was saved here.
            BookEditor editor = openEditor(m_dir.path());
            QVERIFY(editor.book().flagsFault().empty());
            QVERIFY(editor.setText(1, 1, "Hi."));
            QCOMPARE(editor.save({}).state, SaveState::Saved);
            // With no flags there is nothing to write, so the save must not create the folder
            // either.
            QVERIFY(!QFileInfo::exists(m_content + "-review"));
        }
        // The first part saved the text Hi., so this line fits the hotspot now on disk and counts
        // as a real flag.
        QVERIFY(writeFlags("1\t1\todd length\tHi.\n"));
        BookEditor editor = openEditor(m_dir.path());
        QCOMPARE(editor.book().spread(1).hotspots[1].makeFlags,
                 std::vector<std::string>{"odd length"});
        // Clears the flag in memory, so a save would now have both the document and the flags file
        // to write.
        QVERIFY(editor.setText(1, 1, "Hello."));
        QTemporaryDir users;
        UniqueFd viewer = holdViewerLock(users.path(), m_dir.path());
        QVERIFY(viewer);
        QCOMPARE(editor.save(users.path().toStdString()).state, SaveState::OpenInViewer);
        viewer.reset();
        QFile file(m_content + "-review/flags.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The flags file must wait for the book: were it written before the refusal, the flag
        // would be lost while the old text stayed.
        QCOMPARE(file.readAll(), QByteArray("1\t1\todd length\tHi.\n"));
        QVERIFY(!QFileInfo::exists(m_content + "-review/.flags.txt.new"));
        QVERIFY(editor.isChanged());
    }

    // A spread's audio package made by another resource compiler, with named
    // ids, other languages and a sound beyond the hotspots: a save that
    // rewrites it keeps every resource the edit did not touch, byte for byte.
    void rewrittenPackageKeepsWhatTheEditLeft_data() {
        QTest::addColumn<QString>("edit");
        // The three lists are compared in full, so any resource that changes without being named
        // in a row makes it fail. That is how the named ones are shown to survive.
        QTest::addColumn<QStringList>("gone");    // (type, name, language) no longer there
        QTest::addColumn<QStringList>("changed"); // there with other bytes
        QTest::addColumn<QStringList>("added");
        QTest::newRow("new sound")
            << "sound" << QStringList{} << QStringList{"WAVE/14000/1033"} << QStringList{};
        // Sound 14001 is now the old 14002's, Chinese; the Chinese copy of
        // the old 14001 went with it.
        QTest::newRow("delete the second")
            << "delete" << QStringList{"WAVE/14001/1033", "WAVE/14002/2052"}
            << QStringList{"WAVE/14001/2052"} << QStringList{};
        // The fourth hotspot takes the place of the sound beyond the hotspots.
        QTest::newRow("a fourth hotspot with a sound")
            << "add" << QStringList{} << QStringList{"WAVE/14003/1033"} << QStringList{};
        // Each sound keeps its language at its new place.
        QTest::newRow("order changed")
            << "reorder" << QStringList{"WAVE/14000/1033", "WAVE/14001/2052", "WAVE/14002/2052"}
            << QStringList{"WAVE/14001/1033"} << QStringList{"WAVE/14000/2052", "WAVE/14002/1033"};
    }
    void rewrittenPackageKeepsWhatTheEditLeft() {
        QFETCH(QString, edit);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, changed);
        QFETCH(QStringList, added);
        // The package is built with real Windows tools, so the test is skipped where they are not
        // installed.
        const QString prefix = "i686-w64-mingw32";
        if (!test::haveTool(prefix + "-windres") || !test::haveTool(prefix + "-ld") ||
            !test::haveTool("wrestool"))
            QSKIP("mingw-w64 binutils or wrestool are not installed");
        QTemporaryDir work;
        // Writes one input file and reports success only when all bytes were taken. The file is
        // closed when the lambda returns, so the compiler finds it complete.
        const auto put = [&work](const QString& name, const QByteArray& bytes) {
            QFile f(work.filePath(name));
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        const auto wave = [](int marker) {
            const Bytes b = test::markerWav(marker);
            return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
        };
        // The same sounds as in the fixture's own package, so the hotspots of spread 1 keep the
        // sounds they had.
        for (int i = 0; i < 3; ++i)
            QVERIFY(put(QString("s%1.wav").arg(i), wave(test::sentenceMarker(1, i))));
        QVERIFY(put("zh.wav", wave(7001)));
        // Goes in as 14003, while the three hotspots use 14000 to 14002.
        QVERIFY(put("beyond.wav", wave(7002)));
        QVERIFY(put("credits.txt", "Recorded by the class of 2026."));
        // The length is given because the data starts with a zero byte, where a plain string would
        // end at once: 2 bytes and the 5 letters make 7.
        QVERIFY(put("notes.bin", QByteArray("\0\1notes", 7)));
        // A LANGUAGE line holds for what follows it. The number is the second value times 1024
        // plus the first: 0x09, 0x01 gives 1033 and 0x04, 0x02 gives 2052. Sound 14001 is there in
        // both languages.
        const QByteArray rc = "LANGUAGE 0x09, 0x01\n"
                              "14000 WAVE \"s0.wav\"\n"
                              "14001 WAVE \"s1.wav\"\n"
                              "14003 WAVE \"beyond.wav\"\n"
                              "credits RCDATA \"credits.txt\"\n"
                              "7 RCDATA \"notes.bin\"\n"
                              "LANGUAGE 0x04, 0x02\n"
                              "14002 WAVE \"s2.wav\"\n"
                              "14001 WAVE \"zh.wav\"\n"
                              "teacher NOTES \"notes.bin\"\n";
        QString error;
        const QString dll = test::buildMingwDll(prefix, work.path(), rc, error);
        QVERIFY2(!dll.isEmpty(), qPrintable(error));
        // QFile::copy() does not overwrite, so the fixture's package has to go first.
        QFile::remove(m_content + "/YP1.dll");
        QVERIFY(QFile::copy(dll, m_content + "/YP1.dll"));

        // (type, name, language) -> bytes, as our reader and wrestool see the package.
        const auto resources = [this] {
            // A package that cannot be read or parsed gives an empty map, which the count below
            // would catch.
            std::map<QString, Bytes> out;
            QFile f(m_content + "/YP1.dll");
            if (!f.open(QIODevice::ReadOnly))
                return out;
            const QByteArray raw = f.readAll();
            const Bytes file(raw.begin(), raw.end());
            const auto table = pe::ResourceTable::parse(file);
            if (!table)
                return out;
            // The language is part of the key, as two resources may share type and name; without
            // it one copy of 14001 would hide the other.
            for (const pe::ResourceEntry& e : table->entries()) {
                const auto bytes = table->bytes(e);
                out[QString::fromStdString(e.type.text() + "/" + e.id.text() + "/" +
                                           std::to_string(e.language))] =
                    Bytes(bytes.begin(), bytes.end());
            }
            return out;
        };
        const auto before = resources();
        // Five resources in the first language and three in the second.
        QCOMPARE(before.size(), std::size_t(8));
        // The resource compiler writes names in capitals. RCDATA is the predefined type 10, and
        // either way of showing it will do.
        QVERIFY(before.contains("RCDATA/CREDITS/1033") || before.contains("10/CREDITS/1033"));

        // Two sounds have the number 14001; the hotspot must get the English one, not the Chinese
        // copy.
        BookEditor editor = openEditor(m_dir.path());
        QCOMPARE(*editor.book().spread(1).hotspots[1].sound,
                 test::markerWav(test::sentenceMarker(1, 1)));
        const auto take = std::make_shared<const Bytes>(test::markerWav(4242));
        if (edit == "sound") {
            QVERIFY(editor.setSound(1, 0, take, "Record"));
        } else if (edit == "delete") {
            QVERIFY(editor.removeHotspot(1, 1));
        } else if (edit == "reorder") {
            // The sounds are now the old 14002, 14000 and 14001. So 14000 turns Chinese, 14001 is
            // the English s0.wav and 14002 the English s1.wav; the Chinese copy of the old 14001
            // is dropped.
            QVERIFY(editor.reorder(1, 2, 0));
        } else {
            QVERIFY(editor.addHotspot(1, {40, 300, 200, 340}, "Four."));
            // The new hotspot was added at the end, as index 3, so its sound is number 14003.
            QVERIFY(editor.setSound(1, 3, take, "Record"));
        }
        QCOMPARE(editor.save({}).state, SaveState::Saved);

        const auto after = resources();
        QStringList missing, differ;
        // The map is walked in key order, so the lists come out sorted and the rows must name
        // their resources in the same order.
        for (const auto& [key, bytes] : before) {
            if (!after.contains(key))
                missing << key;
            else if (after.at(key) != bytes)
                differ << key;
        }
        QStringList fresh;
        for (const auto& [key, bytes] : after)
            if (!before.contains(key))
                fresh << key;
        QCOMPARE(missing, gone);
        QCOMPARE(differ, changed);
        QCOMPARE(fresh, added);

        // An independent reader finds the named ids, with their languages.
        const QString listed = test::wrestoolList(m_content + "/YP1.dll").join('\n');
        QVERIFY2(listed.contains("--name='CREDITS' --language=1033"), qPrintable(listed));
        // (wrestool shows a named id under a named type by the type's name.)
        QVERIFY2(
            listed.contains(QRegularExpression("--type='NOTES' --name='\\w+' --language=2052")),
            qPrintable(listed));
        // A second save of the edited book leaves the package as it is.
        BookEditor again = openEditor(m_dir.path());
        // Only the document needs writing for a text, so the mixed package, once rewritten, must
        // come through the next save untouched.
        QVERIFY(again.setText(1, 0, "Changed."));
        QCOMPARE(again.save({}).state, SaveState::Saved);
        QVERIFY(resources() == after);
    }

private:
    // Writes the flags file where the book looks for it, in a folder beside BK/. It has to be
    // called before the book is opened.
    bool writeFlags(const QByteArray& text) {
        QDir().mkpath(m_content + "-review");
        QFile file(m_content + "-review/flags.txt");
        // Opening for writing empties an older file, and the file is closed on return, so the book
        // then opened reads the full text.
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }
    // Covers the cases in one file: a hotspot with one flag, one with two, a stale text on 1/0, a
    // blank line, a reason unknown to the studio, and a line for spread 3, which has no hotspots.
    static inline const QByteArray kFlags = "# Hotspots to check\n"
                                            "1\t1\todd length\tHello.\n"
                                            "1\t2\tlow OCR confidence\tI am Tom.\n"
                                            "1\t0\thigh alignment cost\tOn the left.\n"
                                            "1\t2\thigh alignment cost\tI am Tom.\n"
                                            "\n"
                                            "2\t0\ta later reason\tGood morning.\n"
                                            "3\t0\todd length\tNothing here.\n";
    // Lives as long as the test object and is removed with it; the tests share it and only its
    // contents are renewed.
    QTemporaryDir m_dir;
    QString m_content;
};

// Runs without a GUI application, so no display is needed. The .moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStudioModel)
#include "test_studio_model.moc"
