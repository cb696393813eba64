// SPDX-License-Identifier: GPL-3.0-or-later
// The video package toggle: the detector, the state changes as one table, the
// results of the ways it can fail, and the messages and exit code of those
// failures, each in a child process (the test binary run again with --child).

#include "package_fixtures.h"
#include "player/set_video_package_state.h"
#include "logic/package/utf16_text.h"
#include "platform/video_package.h"
#include "logic/package/video_package_format.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace norvel::test;
using norvel::video::ToggleResult;
using norvel::video::VideoPackageState;

// QTest columns and QFETCH carry values in a QVariant, which needs this declaration. The macro
// specialises a Qt template, so it stands at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(ToggleResult)

namespace {

// Fakes a failed mmap: same signature, errno set first, then MAP_FAILED. The two fakes differ only
// in errno, and the toggle must tell them apart: ENOMEM is expected to give ViewFailed, ENODEV
// MappingFailed.
void* mapNoMemory(void*, std::size_t, int, int, int, off_t) {
    errno = ENOMEM;
    return MAP_FAILED;
}

void* mapNoDevice(void*, std::size_t, int, int, int, off_t) {
    errno = ENODEV;
    return MAP_FAILED;
}

// Holds an exclusive lock on a file, as another program (or copy) would.
class LockHolder {
public:
    // A read-only descriptor is enough for flock. The lock belongs to this open file description,
    // so a separate open of the same file conflicts with it even inside this process.
    explicit LockHolder(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
        // A failed open leaves -1: nothing is locked, and the destructor then has nothing to
        // close.
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~LockHolder() {
        // Closing the descriptor drops the lock, so the holder's lifetime is the time the file
        // stays locked.
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd;
};

// In a child: every box that opens is printed to standard output and dismissed.
void printAndDismissBoxes(QTimer& poll) {
    // A modal box blocks its caller in a nested event loop. The timer keeps firing in that loop,
    // which is how this code reaches the box. With no modal widget open the cast gives null and
    // the tick does nothing.
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // No newline is added, because the parent compares the whole output with the exact
            // message.
            std::fputs(box->text().toUtf8().constData(), stdout);
            // Flushed before the box closes, so the text is already in the pipe however the
            // process ends afterwards.
            std::fflush(stdout);
            box->accept();
        }
    });
    poll.start(10);
}

// Another copy of the program on the same folder: a process that holds the
// package's lock for holdMs, exclusively as its toggle does or shared as its
// player does. The constructor returns once the lock is held.
class OtherCopy {
public:
    // The child takes the lock and reports 'y' or 'n' through a pipe, and the parent blocks on
    // reading that byte. This is what makes the lock's existence certain before a test goes on.
    OtherCopy(const QString& path, bool player, int holdMs) {
        const QByteArray file = QFile::encodeName(path);
        int ready[2];
        // m_pid stays -1 and m_locked false, so locked() reports the failure and the destructor
        // has no process to end.
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            // The child leaves through _exit, which skips destructors, so the lock lasts until the
            // kernel closes the process's descriptors.
            norvel::video::PackageHold hold;
            const int fd = ::open(file.constData(), O_RDWR | O_CLOEXEC);
            const bool locked = player ? hold.take(file.constData()) : ::flock(fd, LOCK_EX) == 0;
            const char state = locked ? 'y' : 'n';
            [[maybe_unused]] ssize_t n = ::write(ready[1], &state, 1);
            ::usleep(static_cast<useconds_t>(holdMs) * 1000);
            ::_exit(0);
        }
        ::close(ready[1]);
        // If the child dies before writing, the read meets end of file and returns 0, because the
        // parent has closed its own write end. Both that and a failed fork leave m_locked false.
        char state = 'n';
        m_locked = m_pid > 0 && ::read(ready[0], &state, 1) == 1 && state == 'y';
        ::close(ready[0]);
    }
    ~OtherCopy() {
        // The guard matters after a failed fork: kill with -1 would signal every process this user
        // may signal. Killing the child ends a 5000 ms hold early, and waitpid then reaps it so
        // that no zombie is left.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // Two copies would both signal and reap the same process id, the second perhaps after the
    // system had given it to another process.
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;
    bool locked() const { return m_locked; }

private:
    pid_t m_pid = -1;
    bool m_locked = false;
};

// The child that stores the list in the current folder: it first makes unit
// `played` playable (0: none), then deletes the units named in `missing`
// ("13": units 1 and 3), then stores; it prints any box's text.
int runStoreChild(int argc, char** argv) {
    QApplication app(argc, argv);
    // main checks that argc is 4 before calling this, so argv[2] and argv[3] exist.
    const int played = std::atoi(argv[2]);
    const QByteArray missing = argv[3];
    QTimer poll;
    printAndDismissBoxes(poll);
    // Units count from 1 and the array from 0, so played = 2 selects kUnitPackages[1]. This has to
    // come before the deletions, since a package already gone could not be made playable.
    if (played > 0)
        norvel::video::SetVideoPackageState(norvel::video::kUnitPackages[played - 1],
                                            VideoPackageState::Playable, nullptr);
    // Each character is one unit: '3' - '1' = 2, the third package. Only single-digit units can be
    // named this way.
    for (char unit : missing)
        ::unlink(norvel::video::kUnitPackages[unit - '1']);
    norvel::video::StoreVideoPackages(nullptr);
    return 0;
}

// The child: shows the failure, prints the box's text and dismisses it.
int runChild(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString kind = QString::fromLocal8Bit(argv[2]);
    // The fake has to be set here, because a function pointer set in the parent does not reach a
    // new process. The other kinds lie in the file itself or in a lock on it, which the parent
    // prepares.
    if (kind == "nomem")
        norvel::video::setMapFunctionForTest(&mapNoMemory);
    QTimer poll;
    printAndDismissBoxes(poll);
    norvel::video::SetVideoPackageState(argv[3], VideoPackageState::Playable, nullptr);
    return 0; // not reached on a failure
}

} // namespace

class TestVideoPackage : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before each data row. Replacing the pointer deletes the previous row's
    // folder, so no file or link carries over.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    // Undoes a fake mapping a row may have set; otherwise later rows in this process would fail to
    // map.
    void cleanup() { norvel::video::setMapFunctionForTest(nullptr); }

    void detector_data();
    void detector();
    void toggle_data();
    void toggle();
    void results_data();
    void results();
    void failureEndsTheProcess_data();
    void failureEndsTheProcess();
    void anotherCopysLock_data();
    void anotherCopysLock();
    void storingTheList_data();
    void storingTheList();

private:
    QString path(const char* name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    std::unique_ptr<QTemporaryDir> m_dir; // a fresh folder for every case
};

void TestVideoPackage::detector_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("text");
    const QByteArray head = plainPackage(256);
    QTest::newRow("little-endian mark") << QByteArray("\xFF\xFE\x01\x02", 4) << true;
    // The mark alone decides: two bytes with no text after them are enough.
    QTest::newRow("big-endian mark") << QByteArray("\xFE\xFF", 2) << true;
    QTest::newRow("ASCII little endian") << utf16Text(256) << true;
    QTest::newRow("ASCII big endian") << utf16Text(256, true) << true;
    QTest::newRow("odd trailing byte ignored") << utf16Text(256) + 'x' << true;
    QTest::newRow("MP4 head") << head << false;
    // The stored form must not pass for text either, since the toggle leaves text files as they
    // are and would never convert such a package.
    QTest::newRow("stored MP4 head") << storedFrom(head) << false;
    QTest::newRow("UTF-8 text") << QByteArray("Hello, world!\r\n").repeated(20) << false;
    QTest::newRow("zeros") << QByteArray(256, '\0') << false;
    QTest::newRow("one byte") << QByteArray("A") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // Each half is valid text by itself, but no single byte order fits the whole.
    QByteArray mixed = utf16Text(128) + utf16Text(128, true);
    QTest::newRow("byte orders mixed") << mixed << false;
    QByteArray control = utf16Text(256);
    // An even index is the low byte of a little-endian unit, so its zero high byte makes this
    // U+0001.
    control[100] = 0x01;
    QTest::newRow("control character") << control << false;
}

void TestVideoPackage::detector() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, text);
    QCOMPARE(norvel::looksLikeUtf16Text(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        static_cast<std::size_t>(bytes.size())),
             text);
}

void TestVideoPackage::toggle_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QList<int>>("states"); // 0 playable, 1 stored, applied in order
    QTest::addColumn<QByteArray>("after");
    const QByteArray plain = plainPackage();
    const QByteArray stored = storedFrom(plain);
    const QByteArray text = utf16Text(1024);
    const QByteArray bomText = utf16Text(1024, true, true);
    QTest::newRow("stored to playable") << stored << QList<int>{0} << plain;
    // Asking for the state a file already has must change nothing; a conversion applied twice
    // would damage the head.
    QTest::newRow("playable twice") << stored << QList<int>{0, 0} << plain;
    QTest::newRow("playable to stored") << plain << QList<int>{1} << stored;
    QTest::newRow("stored twice") << plain << QList<int>{1, 1} << stored;
    QTest::newRow("stored, never played") << stored << QList<int>{1} << stored;
    QTest::newRow("round trip") << stored << QList<int>{0, 1} << stored;
    QTest::newRow("round trip from plain") << plain << QList<int>{1, 0} << plain;
    // Text counts as success, Done with the bytes untouched, and not as a failure.
    QTest::newRow("text, to playable") << text << QList<int>{0} << text;
    QTest::newRow("text, to stored") << text << QList<int>{1} << text;
    QTest::newRow("marked text, both ways") << bomText << QList<int>{0, 1} << bomText;
    // One byte below the limit: 255 bytes stay as they are, while the 256 bytes of "head only" are
    // converted.
    const QByteArray shortStored = stored.left(255);
    const QByteArray shortPlain = plain.left(255);
    QTest::newRow("short, to playable") << shortStored << QList<int>{0} << shortStored;
    QTest::newRow("short, to stored") << shortPlain << QList<int>{1} << shortPlain;
    QTest::newRow("empty") << QByteArray() << QList<int>{0, 1} << QByteArray();
    QTest::newRow("head only") << storedFrom(plain.left(256)) << QList<int>{0} << plain.left(256);
    // Any first byte other than the playable marker counts as stored.
    QByteArray odd = stored;
    odd[0] = 0x7F;
    QByteArray oddPlayed = plain;
    // The expected result is the ordinary plain package, so the first byte is set to its playable
    // value whatever stood there before.
    QTest::newRow("other marker, to playable") << odd << QList<int>{0} << oddPlayed;
    // Already stored, so the odd marker stays and is not normalised.
    QTest::newRow("other marker, to stored") << odd << QList<int>{1} << odd;
}

void TestVideoPackage::toggle() {
    QFETCH(QByteArray, before);
    QFETCH(QList<int>, states);
    QFETCH(QByteArray, after);
    const QString file = path("51.dll");
    QVERIFY(writeFile(file, before));
    for (int state : states) {
        const auto wanted = state == 0 ? VideoPackageState::Playable : VideoPackageState::Stored;
        QCOMPARE(norvel::video::toggleVideoPackage(QFile::encodeName(file).constData(), wanted),
                 ToggleResult::Done);
        QCOMPARE(QFileInfo(file).size(), qint64(before.size())); // the length never changes
    }
    QCOMPARE(readFile(file), after);
}

void TestVideoPackage::results_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ToggleResult>("result");
    QTest::newRow("missing") << "missing" << ToggleResult::Missing;
    // The link points to a valid package, so the refusal comes from the link itself.
    QTest::newRow("symbolic link") << "link" << ToggleResult::NotFound;
    QTest::newRow("locked by another holder") << "locked" << ToggleResult::NotFound;
    QTest::newRow("held by another copy's player") << "player" << ToggleResult::NotFound;
    QTest::newRow("read-only") << "readonly" << ToggleResult::NotFound;
    QTest::newRow("directory") << "directory" << ToggleResult::NotFound;
    // A FIFO gets past the opening and fails only at the mapping, hence a different result from
    // the directory.
    QTest::newRow("FIFO") << "fifo" << ToggleResult::MappingFailed;
    QTest::newRow("mapping refused") << "nodev" << ToggleResult::MappingFailed;
    QTest::newRow("no address space") << "nomem" << ToggleResult::ViewFailed;
}

void TestVideoPackage::results() {
    QFETCH(QString, kind);
    QFETCH(ToggleResult, result);
    const QByteArray stored = storedFrom(plainPackage());
    const QString target = path("real.dll");
    QVERIFY(writeFile(target, stored));
    QString file = target;
    // Declared outside the branches so that a lock taken in one of them is still held when the
    // toggle runs.
    std::unique_ptr<LockHolder> lock;
    std::unique_ptr<OtherCopy> other;
    if (kind == "missing") {
        file = path("none.dll");
    } else if (kind == "link") {
        file = path("link.dll");
        QVERIFY(QFile::link(target, file));
    } else if (kind == "locked") {
        lock = std::make_unique<LockHolder>(target);
    } else if (kind == "player") {
        // Five seconds outlast the toggle's wait of about a second, so the lock cannot go while it
        // is still trying.
        other = std::make_unique<OtherCopy>(target, true, 5000);
        QVERIFY(other->locked());
    } else if (kind == "readonly") {
        if (::geteuid() == 0)
            QSKIP("root opens a read-only file for writing all the same");
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner));
    } else if (kind == "directory") {
        file = path("dir.dll");
        QVERIFY(QDir(m_dir->path()).mkdir("dir.dll"));
    } else if (kind == "fifo") {
        file = path("fifo.dll");
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (kind == "nodev") {
        norvel::video::setMapFunctionForTest(&mapNoDevice);
    } else if (kind == "nomem") {
        norvel::video::setMapFunctionForTest(&mapNoMemory);
    }
    QCOMPARE(norvel::video::toggleVideoPackage(QFile::encodeName(file).constData(),
                                               VideoPackageState::Playable),
             result);
    // No failure may alter the package. flock is advisory, so this read works even while the lock
    // is held.
    QCOMPARE(readFile(target), stored);
}

void TestVideoPackage::failureEndsTheProcess_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing" << QStringLiteral("没找到文件");
    // Missing and NotFound are separate results but show the same message.
    QTest::newRow("locked by another holder") << "locked" << QStringLiteral("没找到文件");
    QTest::newRow("FIFO") << "fifo" << QStringLiteral("创建内存映射对象失败");
    QTest::newRow("no address space") << "nomem" << QStringLiteral("映射地址空间失败");
}

void TestVideoPackage::failureEndsTheProcess() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QByteArray stored = storedFrom(plainPackage());
    QString file = path("51.dll");
    QVERIFY(writeFile(file, stored));
    std::unique_ptr<LockHolder> lock;
    if (kind == "missing")
        file = path("none.dll");
    else if (kind == "locked")
        lock = std::make_unique<LockHolder>(file);
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(file = path("fifo.dll")).constData(), 0600), 0);

    QProcess child;
    // Run as a separate process because a failure ends the program, which would take the test run
    // with it.
    child.start(QCoreApplication::applicationFilePath(), {"--child", kind, file});
    QVERIFY(child.waitForFinished(30000));
    // Checked first, because the exit code means nothing after a crash.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), message);
    // The path is built again because `file` may now name something else.
    QCOMPARE(readFile(path("51.dll")), stored);
}

void TestVideoPackage::anotherCopysLock_data() {
    QTest::addColumn<bool>("player");
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<ToggleResult>("result");
    // The toggle waits about a second for a lock: a 300 ms hold ends within that, a 5000 ms one
    // does not.
    QTest::newRow("its toggle, done within the wait") << false << 300 << ToggleResult::Done;
    QTest::newRow("its toggle, past the wait") << false << 5000 << ToggleResult::NotFound;
    QTest::newRow("its player") << true << 5000 << ToggleResult::NotFound;
}

void TestVideoPackage::anotherCopysLock() {
    QFETCH(bool, player);
    QFETCH(int, holdMs);
    QFETCH(ToggleResult, result);
    const QByteArray plain = plainPackage();
    const QString file = path("51.dll");
    QVERIFY(writeFile(file, storedFrom(plain)));
    OtherCopy other(file, player, holdMs);
    QVERIFY(other.locked());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(norvel::video::toggleVideoPackage(QFile::encodeName(file).constData(),
                                               VideoPackageState::Playable),
             result);
    const qint64 waited = clock.elapsed();
    if (result == ToggleResult::Done) {
        // The limit is below the 300 ms hold because the hold began slightly before the clock
        // started.
        QVERIFY2(waited >= 200, qPrintable(QString::number(waited)));
        QCOMPARE(readFile(file), plain);
    } else {
        // About a second, not the other copy's whole hold.
        QVERIFY2(waited >= 900 && waited < 3000, qPrintable(QString::number(waited)));
        QCOMPARE(readFile(file), storedFrom(plain));
    }
}

void TestVideoPackage::storingTheList_data() {
    QTest::addColumn<int>("played");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("one unit absent, never played") << 0 << "1" << 0 << QString();
    QTest::newRow("two units absent, never played") << 0 << "36" << 0 << QString();
    QTest::newRow("another unit played") << 2 << "1" << 0 << QString();
    // An absent unit is passed over unless this run made it playable; then its loss is reported
    // and the exit code is 1.
    QTest::newRow("played, then gone") << 1 << "1" << 1 << QStringLiteral("没找到文件");
}

void TestVideoPackage::storingTheList() {
    QFETCH(int, played);
    QFETCH(QString, missing);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Every unit starts playable, as a run that ended without storing leaves them.
    QVERIFY(QDir(m_dir->path()).mkdir("BK"));
    const QByteArray plain = plainPackage();
    for (const char* package : norvel::video::kUnitPackages)
        QVERIFY(writeFile(m_dir->filePath(QString::fromLatin1(package)), plain));

    QProcess child;
    // The package paths are relative, so the child finds these files only from this folder.
    child.setWorkingDirectory(m_dir->path());
    child.start(QCoreApplication::applicationFilePath(),
                {"--store", QString::number(played), missing});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), exitCode);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), message);
    if (exitCode != 0)
        return;
    // Storing went on past every absent unit.
    for (int unit = 1; unit <= norvel::video::kUnitCount; ++unit) {
        const QString file =
            m_dir->filePath(QString::fromLatin1(norvel::video::kUnitPackages[unit - 1]));
        // Matching by digit works because `missing` lists single-digit units: "36" contains "3"
        // and "6".
        if (missing.contains(QString::number(unit)))
            QVERIFY(!QFile::exists(file));
        else
            QCOMPARE(readFile(file), storedFrom(plain));
    }
}

int main(int argc, char** argv) {
    // Handled before QTest sees the arguments, which it would try to read as its own options. Each
    // child mode creates its own QApplication, and only one may exist in a process.
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--store") == 0)
        return runStoreChild(argc, argv);
    QApplication app(argc, argv);
    TestVideoPackage test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_video_package.moc"
