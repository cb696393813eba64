// SPDX-License-Identifier: GPL-3.0-or-later
// The pupil's own folder for a book: links to the book, real copies of the
// video packages, made again when the book changes or a copy was left
// playable, never shared between two sessions, and the book never written.

#include "launcher/books.h"
#include "launcher/user_book.h"
#include "logic/package/video_package_format.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace norvel::launch;

namespace {

// A file that can't be opened reads as empty, the same as an empty file. It also reads through a
// symbolic link, so matching bytes alone don't prove that a path is a real copy; the tests check
// isSymLink() separately.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates and rewrites an existing file in place, so the file keeps its identity and only its
// bytes and times change. A test that needs a new file under the same name writes beside it and
// renames. A short write returns false.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A package in the stored state as far as the launcher cares: a head with the
// stored marker and a body.
QByteArray storedPackage(char fill) {
    // Packages share one size and differ by their fill, so a swapped package can't be told by its
    // length. Tests rely on the 2000 bytes: they touch offsets 0, 1 and 1999 and cut a copy down
    // to 100.
    QByteArray bytes(2000, fill);
    bytes[0] = char(norvel::video::kStoredMarker);
    return bytes;
}

// The unlock a viewer's end brings.
void endSession(PreparedBook& prepared) {
    // Takes the struct by reference and sets each descriptor to -1 after closing it, so a second
    // call closes nothing and can't hit a number the system has since given to another file. Until
    // this runs, another prepare() on the same folder gets AlreadyOpen.
    for (int* fd : {&prepared.lockFd, &prepared.folderFd}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

// Names and bytes of every file below `path`, links shown as links.
QStringList treeOf(const QString& path) {
    QStringList seen;
    // Hidden entries are included because the launcher keeps its records in dot files.
    // Subdirectories are entered, but symbolic links are not followed, so a link counts as one
    // entry and its target's content stays out of the listing.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Cuts off the root, leaving names that start with a slash: with path /tmp/x, the file
        // /tmp/x/BK/51.dll becomes /BK/51.dll.
        const QString name = info.filePath().mid(path.size());
        // The link test has to come first, because isDir() follows links and would show a link to
        // a folder as a plain folder.
        seen << (info.isSymLink() ? name + " -> " + info.symLinkTarget()
                 : info.isDir()   ? name + "/"
                                  : name + " = " + QString::fromLatin1(readAll(info.filePath())));
    }
    // The iterator gives no fixed order, so two listings of an unchanged tree compare equal only
    // once sorted.
    seen.sort();
    return seen;
}

} // namespace

// Each case, and each data row, gets a new small book in m_book and a new home in m_home. Most
// cases follow one pattern: prepare(), endSession(), change the book or the pupil's folder,
// prepare() again, then compare state, links and bytes. Ending the first session matters, since
// its lock would otherwise turn the second start into AlreadyOpen.
class TestUserBook : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshFolderLinksTheBookAndCopiesThePackages();
    void copyIsRefreshed_data();
    void copyIsRefreshed();
    void secondSessionIsRefused();
    void entriesTheBookLostAreRemoved();
    void unreadableBookNamesItsFolder_data();
    void unreadableBookNamesItsFolder();
    void unwritableRootNamesThePupilsFolder();
    void bookInThePupilsTreeIsNeverWritten_data();
    void bookInThePupilsTreeIsNeverWritten();
    void linkInThePupilsTreeIsRefused_data();
    void linkInThePupilsTreeIsRefused();
    void onlyWhatTheLauncherMadeIsReplacedOrRemoved();
    void findsBookFolderOrBkItself_data();
    void findsBookFolderOrBkItself();
    void booksRootFromEnvironment_data();
    void booksRootFromEnvironment();
    void listsInstalledThenOwnBooks();

private:
    // An empty name gives the BK folder itself with a trailing slash, which
    // findsBookFolderOrBkItself() uses.
    QString bookFile(const QString& name) const { return m_book->filePath("school/BK/" + name); }
    QString ownFile(const QString& name) const { return m_root + "/school/BK/" + name; }
    // Dereferences the result of findBook() unchecked, so school/BK must exist in m_book. Cases
    // that damage the book therefore remove or replace files inside BK and leave the folder
    // standing.
    PreparedBook prepare() const {
        return prepareUserBook(*findBook(m_book->filePath("school").toStdString()),
                               m_root.toStdString());
    }

    std::unique_ptr<QTemporaryDir> m_book;
    std::unique_ptr<QTemporaryDir> m_home;
    // The books root inside m_home. init() sets the path without creating it, so a first prepare()
    // starts with no folder there and a test may put a file or a link in its place.
    QString m_root;
    // The bytes first written to the book's 51.dll, kept as the reference for copies and for the
    // book itself.
    QByteArray m_unitOne;
};

void TestUserBook::init() {
    m_book = std::make_unique<QTemporaryDir>();
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_book->isValid() && m_home->isValid());
    // linkInThePupilsTreeIsRefused() builds its link paths from the same "share/" prefix; the two
    // have to change together.
    m_root = m_home->filePath("share/norvel/books");
    QVERIFY(QDir(m_book->path()).mkpath("school/BK"));
    QVERIFY(writeAll(bookFile("BK.dll"), "pages"));
    QVERIFY(writeAll(bookFile("UserInfo.dll"), "<book/>"));
    QVERIFY(writeAll(bookFile("YP1.dll"), "sounds"));
    m_unitOne = storedPackage('a');
    QVERIFY(writeAll(bookFile("51.dll"), m_unitOne));
    QVERIFY(writeAll(bookFile("52.dll"), storedPackage('b')));
}

// Qt Test calls this after a failed case too, so the folders go away even when a QVERIFY returned
// early.
void TestUserBook::cleanup() {
    m_book.reset();
    m_home.reset();
}

void TestUserBook::freshFolderLinksTheBookAndCopiesThePackages() {
    PreparedBook prepared = prepare();
    QCOMPARE(prepared.state, PrepareState::Ready);
    QCOMPARE(QString::fromStdString(prepared.folder), m_root + "/school");
    for (const char* name : {"BK.dll", "UserInfo.dll", "YP1.dll"}) {
        const QFileInfo own(ownFile(name));
        QVERIFY2(own.isSymLink(), name);
        // The link is expected to hold the canonical path, so the comparison also works when the
        // temporary folder is itself reached through a link.
        QCOMPARE(own.symLinkTarget(), QFileInfo(bookFile(name)).canonicalFilePath());
    }
    for (const char* name : {"51.dll", "52.dll"}) {
        const QFileInfo own(ownFile(name));
        // isFile() follows links and would accept a link to a package, hence the separate
        // isSymLink() check.
        QVERIFY2(!own.isSymLink() && own.isFile(), name);
        QCOMPARE(readAll(ownFile(name)), readAll(bookFile(name)));
        // The pupil writes the copy in place, nobody else.
        QCOMPARE(own.permissions() & (QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther),
                 QFile::WriteOwner);
    }
    // The prepared folder remembers which book it was made from, as a canonical path.
    QCOMPARE(QString::fromStdString(recordedSource(prepared.folder)),
             QFileInfo(m_book->filePath("school")).canonicalFilePath());
    endSession(prepared);
}

void TestUserBook::copyIsRefreshed_data() {
    QTest::addColumn<QString>("change");
    // Each string picks one branch in the test. "none" matches no branch and checks that a plain
    // second start still leaves a correct copy.
    QTest::newRow("copy left playable by a killed session") << "copy-playable";
    QTest::newRow("copy truncated") << "copy-truncated";
    QTest::newRow("copy replaced by a link") << "copy-link";
    QTest::newRow("book's package replaced, same size") << "book-replaced";
    QTest::newRow("book's package rewritten in place") << "book-rewritten";
    QTest::newRow("unchanged") << "none";
}

void TestUserBook::copyIsRefreshed() {
    QFETCH(QString, change);
    PreparedBook first = prepare();
    QCOMPARE(first.state, PrepareState::Ready);
    endSession(first);
    const QString copy = ownFile("51.dll");

    // What both the copy and the book must hold after the second start. Damage to the copy leaves
    // it at the original; the two book changes replace it.
    QByteArray expected = m_unitOne;
    if (change == "copy-playable") {
        QByteArray playable = m_unitOne;
        playable[0] = char(norvel::video::kPlayableMarker);
        // A playable package differs from the stored one beyond its marker: byte 1 is moved down
        // by kShift as well.
        playable[1] = char(playable[1] - norvel::video::kShift);
        QVERIFY(writeAll(copy, playable));
    } else if (change == "copy-truncated") {
        // The first 100 bytes, marker included, stay right, so the loss shows in the size and not
        // in the head.
        QVERIFY(QFile::resize(copy, 100));
    } else if (change == "copy-link") {
        // QFile::link() doesn't replace an existing file, so the copy has to go first. Reading
        // through the new link gives the expected bytes, which leaves the isSymLink() check below
        // as the one that catches a link left in place.
        QVERIFY(QFile::remove(copy));
        QVERIFY(QFile::link(bookFile("51.dll"), copy));
    } else if (change == "book-replaced") {
        expected = storedPackage('z');
        const QString fresh = bookFile("51.new");
        QVERIFY(writeAll(fresh, expected));
        // The system call replaces the target in one step; QFile::rename() refuses when the target
        // exists. The result is a different file with the same name and the same 2000 bytes.
        QVERIFY(::rename(QFile::encodeName(fresh), QFile::encodeName(bookFile("51.dll"))) == 0);
    } else if (change == "book-rewritten") {
        // Only the tail differs: the head comparison cannot see it, the
        // package's stamp must.
        expected = m_unitOne;
        expected[1999] = 'q';
        // The rewrite keeps the file's size and identity, so its time has to move. The pause keeps
        // the new time from falling into the same clock step as the one recorded by the first
        // start.
        QTest::qSleep(20);
        QVERIFY(writeAll(bookFile("51.dll"), expected));
    }
    PreparedBook second = prepare();
    QCOMPARE(second.state, PrepareState::Ready);
    QVERIFY(!QFileInfo(copy).isSymLink());
    QCOMPARE(readAll(copy), expected);
    // Guards the direction of the copy: a refresh that wrote through a link or the wrong way round
    // would change the book.
    QCOMPARE(readAll(bookFile("51.dll")), expected);
    endSession(second);
}

void TestUserBook::secondSessionIsRefused() {
    PreparedBook first = prepare();
    QCOMPARE(first.state, PrepareState::Ready);
    // The first session plays Unit One: its copy is playable right now.
    QByteArray playing = m_unitOne;
    // Makes the copy differ from the book, so a refresh during the running session would be
    // visible.
    playing[0] = char(norvel::video::kPlayableMarker);
    QVERIFY(writeAll(ownFile("51.dll"), playing));

    // Both sessions live in this one process, so the lock must also conflict between two separate
    // opens by the same process. A lock owned by the process as a whole would let this second
    // start through.
    const PreparedBook second = prepare();
    QCOMPARE(second.state, PrepareState::AlreadyOpen);
    QCOMPARE(second.lockFd, -1);
    // A refused start still names the folder that is in use, but holds no lock, so it needs no
    // endSession().
    QCOMPARE(QString::fromStdString(second.folder), m_root + "/school");
    QCOMPARE(readAll(ownFile("51.dll")), playing); // untouched under the running session

    endSession(first);
    // Once the lock is gone, the same playable copy counts as left over and is made again from the
    // book.
    PreparedBook third = prepare();
    QCOMPARE(third.state, PrepareState::Ready);
    QCOMPARE(readAll(ownFile("51.dll")), m_unitOne);
    endSession(third);
}

void TestUserBook::entriesTheBookLostAreRemoved() {
    PreparedBook first = prepare();
    endSession(first);
    QVERIFY(QFile::remove(bookFile("YP1.dll")));
    QVERIFY(QFile::remove(bookFile("52.dll")));
    QVERIFY(writeAll(bookFile("YP2.dll"), "more sounds"));
    PreparedBook second = prepare();
    QCOMPARE(second.state, PrepareState::Ready);
    // exists() follows links and is false for a link whose target is gone, which is the case here.
    // The isSymLink() check is what shows that the dead link was removed.
    QVERIFY(!QFileInfo::exists(ownFile("YP1.dll")) && !QFileInfo(ownFile("YP1.dll")).isSymLink());
    QVERIFY(!QFileInfo::exists(ownFile("52.dll")));
    // Read through the new link: an entry added to the book appears at the next start.
    QCOMPARE(readAll(ownFile("YP2.dll")), QByteArray("more sounds"));
    QCOMPARE(readAll(ownFile("51.dll")), m_unitOne);
    endSession(second);
}

void TestUserBook::unreadableBookNamesItsFolder_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("no page package") << "no-pages";
    QTest::newRow("page package is a folder") << "pages-folder";
    QTest::newRow("video package is a folder") << "video-folder";
}

void TestUserBook::unreadableBookNamesItsFolder() {
    QFETCH(QString, damage);
    // Enough by itself for "no-pages"; the other two rows put something back under this name or
    // damage another package.
    QVERIFY(QFile::remove(bookFile("BK.dll")));
    if (damage == "pages-folder")
        QVERIFY(QDir().mkpath(bookFile("BK.dll")));
    if (damage == "video-folder") {
        // The page package is restored so that the folder named 52.dll is the sole damage in this
        // row.
        QVERIFY(writeAll(bookFile("BK.dll"), "pages"));
        QVERIFY(QFile::remove(bookFile("52.dll")));
        QVERIFY(QDir().mkpath(bookFile("52.dll")));
    }
    const PreparedBook prepared = prepare();
    QCOMPARE(prepared.state, PrepareState::Unreadable);
    // Unreadable names the book's own folder, whereas CopyFailed names the pupil's.
    QCOMPARE(QString::fromStdString(prepared.folder),
             QFileInfo(m_book->filePath("school")).canonicalFilePath());
    QVERIFY(!prepared.detail.empty());
    QCOMPARE(prepared.lockFd, -1);
}

void TestUserBook::unwritableRootNamesThePupilsFolder() {
    // A file where the pupil's folder should go: even root cannot write there.
    QVERIFY(QDir().mkpath(m_home->filePath("share/norvel")));
    QVERIFY(writeAll(m_root, "not a folder"));
    const PreparedBook prepared = prepare();
    QCOMPARE(prepared.state, PrepareState::CopyFailed);
    // The fault lies on the pupil's side, so the folder reported is the one that could not be
    // made, not the book's.
    QCOMPARE(QString::fromStdString(prepared.folder), m_root + "/school");
    QCOMPARE(readAll(bookFile("51.dll")), m_unitOne);
}

void TestUserBook::bookInThePupilsTreeIsNeverWritten_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("chosen");
    // "school" is taken in each row, so the launcher has to pass over it and use the next name,
    // "school-2".
    QTest::newRow("book made into the folder its copy would get") << "school"
                                                                  << "school-2";
    QTest::newRow("book made into a prepared folder's BK") << "prepared school"
                                                           << "school-2";
    QTest::newRow("book inside a book's pupil folder") << "school/inner/school"
                                                       << "school-2";
    QTest::newRow("pupil's folder of that name holds other files") << "others"
                                                                   << "school-2";
}

void TestUserBook::bookInThePupilsTreeIsNeverWritten() {
    QFETCH(QString, place);
    QFETCH(QString, chosen);
    QString bookDir = m_root + '/' + place;
    // The first start leaves a folder with the launcher's records in it. Its BK is then swapped
    // for a real book, so the records alone would wrongly mark the folder as free to refresh.
    if (place == "prepared school") {
        PreparedBook before = prepare();
        QCOMPARE(before.state, PrepareState::Ready);
        endSession(before);
        bookDir = m_root + "/school";
        QVERIFY(QDir(bookDir + "/BK").removeRecursively());
    }
    // The book stays outside the pupil's tree here; what must survive is the foreign notes.txt in
    // the folder its copy would get.
    if (place == "others") {
        QVERIFY(QDir().mkpath(m_root + "/school"));
        QVERIFY(writeAll(m_root + "/school/notes.txt", "mine"));
        bookDir = m_book->filePath("school");
    } else {
        QVERIFY(QDir().mkpath(bookDir + "/BK"));
        for (const char* name : {"BK.dll", "YP1.dll", "51.dll"})
            QVERIFY(writeAll(bookDir + "/BK/" + name, readAll(bookFile(name))));
    }
    // Taken after the setup and before the start under test. The second listing covers the folder
    // that is passed over, including a book nested inside it.
    const QStringList bookBefore = treeOf(bookDir);
    const QStringList othersBefore = treeOf(m_root + "/school");

    PreparedBook prepared = prepareUserBook(*findBook(bookDir.toStdString()), m_root.toStdString());
    QCOMPARE(prepared.state, PrepareState::Ready);
    QCOMPARE(QString::fromStdString(prepared.folder), m_root + '/' + chosen);
    QCOMPARE(treeOf(bookDir), bookBefore);
    if (chosen != "school")
        QCOMPARE(treeOf(m_root + "/school"), othersBefore);
    // The new folder must be a complete prepared one: pages linked, video package copied.
    QVERIFY(QFileInfo(prepared.folder.c_str() + QString("/BK/BK.dll")).isSymLink());
    QCOMPARE(readAll(prepared.folder.c_str() + QString("/BK/51.dll")), m_unitOne);
    endSession(prepared);
}

void TestUserBook::linkInThePupilsTreeIsRefused_data() {
    // "link" is a path below share/ in the pupil's home. "preparedBefore" runs a normal start
    // first, so the link replaces something the launcher made; "toTheBook" aims the link at the
    // source book instead of a foreign folder.
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("preparedBefore");
    QTest::addColumn<bool>("toTheBook");
    QTest::newRow("norvel") << "norvel" << false << false;
    QTest::newRow("norvel/books") << "norvel/books" << false << false;
    QTest::newRow("the book's folder") << "norvel/books/school" << false << false;
    QTest::newRow("the book's folder, after a start") << "norvel/books/school" << true << false;
    QTest::newRow("its BK") << "norvel/books/school/BK" << true << false;
    QTest::newRow("the book's folder to the book") << "norvel/books/school" << false << true;
}

void TestUserBook::linkInThePupilsTreeIsRefused() {
    QFETCH(QString, link);
    QFETCH(bool, preparedBefore);
    QFETCH(bool, toTheBook);
    if (preparedBefore) {
        PreparedBook before = prepare();
        QCOMPARE(before.state, PrepareState::Ready);
        endSession(before);
    }
    const QString at = m_home->filePath("share/" + link);
    // Clears what an earlier start left at this place, since a link can't be made over an existing
    // entry.
    QVERIFY(QDir(at).removeRecursively() || !QFileInfo::exists(at));
    QVERIFY(QDir().mkpath(QFileInfo(at).path()));
    QTemporaryDir victim;
    QVERIFY(writeAll(victim.filePath("homework.txt"), "not the launcher's"));
    // The target has a BK of its own, so a launcher that followed the link would find the layout
    // it expects and could write or delete there.
    QVERIFY(QDir(victim.path()).mkpath("BK"));
    QVERIFY(writeAll(victim.filePath("BK/homework.txt"), "nor this"));
    const QString target = toTheBook ? m_book->filePath("school") : victim.path();
    QVERIFY(QFile::link(target, at));
    const QStringList victimBefore = treeOf(victim.path());
    const QStringList bookBefore = treeOf(m_book->path());

    const PreparedBook prepared = prepare();
    QCOMPARE(prepared.state, PrepareState::CopyFailed);
    QCOMPARE(prepared.lockFd, -1);
    // The message has to name the link itself, even when it sits above the book's folder: for the
    // first row that is share/norvel, not share/norvel/books/school.
    QVERIFY2(QString::fromStdString(prepared.detail).contains(at + " is a link"),
             prepared.detail.c_str());
    QCOMPARE(treeOf(victim.path()), victimBefore);
    QCOMPARE(treeOf(m_book->path()), bookBefore);
}

void TestUserBook::onlyWhatTheLauncherMadeIsReplacedOrRemoved() {
    PreparedBook first = prepare();
    endSession(first);
    // Neither name is in the book or in the launcher's records at this point. YP2.dll has the form
    // of a book entry, but the name alone must not make it the launcher's.
    QVERIFY(writeAll(ownFile("homework.txt"), "the pupil's"));
    QVERIFY(writeAll(ownFile("YP2.dll"), "the pupil's too"));
    QVERIFY(QFile::remove(bookFile("YP1.dll")));
    PreparedBook second = prepare();
    QCOMPARE(second.state, PrepareState::Ready);
    endSession(second);
    QVERIFY(!QFileInfo(ownFile("YP1.dll")).isSymLink());
    QCOMPARE(readAll(ownFile("homework.txt")), QByteArray("the pupil's"));

    // A record edited to name what lies beside or above BK/ reaches nothing there.
    QVERIFY(writeAll(m_root + "/school/notes.txt", "the pupil's notes"));
    // A real link, so a check that an entry is a link would not be enough to protect it; the
    // name's path has to be refused too.
    QVERIFY(QFile::link(m_root + "/school/notes.txt", m_root + "/school/notes.lnk"));
    const QByteArray links = readAll(m_root + "/school/.links");
    // Names are taken relative to BK/, so "../notes.txt" would reach school/notes.txt and ".." the
    // school folder itself.
    QVERIFY(writeAll(m_root + "/school/.links", links + "../notes.txt\n../notes.lnk\n..\n"));
    QVERIFY(writeAll(m_root + "/school/.packages",
                     readAll(m_root + "/school/.packages") + "../notes.txt 1 2 3 4 5\n"));
    PreparedBook edited = prepare();
    // The foreign entries are passed over and don't make the start fail.
    QCOMPARE(edited.state, PrepareState::Ready);
    endSession(edited);
    QCOMPARE(readAll(m_root + "/school/notes.txt"), QByteArray("the pupil's notes"));
    QVERIFY(QFileInfo(m_root + "/school/notes.lnk").isSymLink());

    // The book gains an entry where the pupil keeps a file of that name.
    QVERIFY(writeAll(bookFile("YP2.dll"), "more sounds"));
    // The name now belongs to both sides. The start fails and names the pupil's file rather than
    // overwrite it or open the book without that entry.
    const PreparedBook third = prepare();
    QCOMPARE(third.state, PrepareState::CopyFailed);
    QVERIFY2(QString::fromStdString(third.detail).contains(ownFile("YP2.dll")),
             third.detail.c_str());
    QCOMPARE(readAll(ownFile("YP2.dll")), QByteArray("the pupil's too"));
}

void TestUserBook::findsBookFolderOrBkItself_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("found");
    QTest::newRow("book folder") << "school" << true;
    QTest::newRow("its BK") << "school/BK" << true;
    QTest::newRow("BK with a slash") << "school/BK/" << true;
    QTest::newRow("through ..") << "school/BK/../BK" << true;
    // school/BK/../.. is the temporary folder that contains school. It has no BK directly inside,
    // so it isn't a book.
    QTest::newRow("folder without BK") << "school/BK/.." + QString("/..") << false;
    QTest::newRow("missing") << "nowhere" << false;
    QTest::newRow("a file") << "school/BK/BK.dll" << false;
}

void TestUserBook::findsBookFolderOrBkItself() {
    QFETCH(QString, argument);
    QFETCH(bool, found);
    const auto source = findBook(m_book->filePath(argument).toStdString());
    QCOMPARE(source.has_value(), found);
    // With no book found the optional is empty and must not be dereferenced.
    if (found) {
        // The name comes from the folder above BK, also when the argument points at BK itself or
        // ends in a slash.
        QCOMPARE(QString::fromStdString(source->name), QString("school"));
        QCOMPARE(QString::fromStdString(source->contentDir),
                 QFileInfo(bookFile("")).canonicalFilePath());
    }
}

void TestUserBook::booksRootFromEnvironment_data() {
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("root");
    // The trailing slash must not be doubled: "/data/" gives /data/norvel/books.
    QTest::newRow("XDG_DATA_HOME") << "/data/"
                                   << "/home/ann"
                                   << "/data/norvel/books";
    // The XDG base directory rules accept absolute paths only, so "data" falls back to the home
    // folder.
    QTest::newRow("relative XDG_DATA_HOME is ignored") << "data"
                                                       << "/home/ann"
                                                       << "/home/ann/.local/share/norvel/books";
    QTest::newRow("HOME only") << ""
                               << "/home/ann"
                               << "/home/ann/.local/share/norvel/books";
    // With no usable base the root is empty, not a path relative to the current folder.
    QTest::newRow("neither") << ""
                             << ""
                             << "";
}

void TestUserBook::booksRootFromEnvironment() {
    QFETCH(QString, xdg);
    QFETCH(QString, home);
    QFETCH(QString, root);
    const std::string x = xdg.toStdString(), h = home.toStdString();
    QCOMPARE(QString::fromStdString(userBooksRoot(x.c_str(), h.c_str())), root);
}

void TestUserBook::listsInstalledThenOwnBooks() {
    // Installed: "school" and "demo"; opened before: "school" (the installed
    // one) and "mine" from elsewhere.
    QVERIFY(QDir(m_book->path()).mkpath("demo/BK"));
    // Has no BK, so it must not be listed. The demo folder has an empty BK and is listed, which
    // shows that listing doesn't look for the page package.
    QVERIFY(QDir(m_book->path()).mkpath("notabook"));
    QTemporaryDir elsewhere;
    QVERIFY(QDir(elsewhere.path()).mkpath("mine/BK"));
    QVERIFY(writeAll(elsewhere.filePath("mine/BK/BK.dll"), "pages"));
    // Leaves a pupil's folder "school" whose recorded source is the installed book, so the list
    // must not show it a second time.
    PreparedBook a = prepare();
    endSession(a);
    PreparedBook b =
        prepareUserBook(*findBook(elsewhere.filePath("mine").toStdString()), m_root.toStdString());
    QCOMPARE(b.state, PrepareState::Ready);
    endSession(b);

    QStringList seen;
    for (const KnownBook& book : knownBooks({m_book->path().toStdString()}, m_root.toStdString()))
        seen << QString::fromStdString(book.name) + (book.installed ? " installed" : " own");
    // Installed books come first, then the pupil's own. Within the installed ones demo precedes
    // school by name, although school was made first.
    QCOMPARE(seen, QStringList({"demo installed", "school installed", "mine own"}));
}

// Runs under a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestUserBook)
#include "test_user_book.moc"
