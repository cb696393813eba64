// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance guard: one holder at a time across processes, and a
// lock file that is only ever placed in a folder that is really the user's.

#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using norvel::InstanceGuard;
using norvel::SingleInstanceLock;

namespace {

// Tries the lock from a child process, as a second copy of the program would.
InstanceGuard acquireInChild(const std::string& runtimeDir, const std::string& base,
                             const std::string& cacheFolder = {}) {
    // The child's result comes back as its exit status. The enum value is cast to int for _exit
    // and read with WEXITSTATUS, which carries only the low 8 bits, so the values of InstanceGuard
    // must stay within 0 to 255.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // _exit ends the child without running destructors, so its copies of the caller's
        // QTemporaryDir objects do not delete folders the parent still uses. The lock is let go by
        // the end of the process, not by release().
        SingleInstanceLock lock;
        ::_exit(static_cast<int>(lock.acquireIn(runtimeDir, base, "gun", cacheFolder)));
    }
    // Waiting for the child to end also means that a lock it did get is gone before the caller's
    // next step.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return static_cast<InstanceGuard>(WEXITSTATUS(status));
}

// Uses lstat, so a link is described itself and not its target. A path that is not there gives 0,
// which fails every comparison made here. The mask 07777 keeps the set-id and sticky bits, so a
// stray one fails the comparison too.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Converts to the bytes the file system calls take, so the lock and the Qt checks mean the same
// path.
std::string s(const QString& q) {
    return QFile::encodeName(q).toStdString();
}

} // namespace

// Lets the enum be a column type for addColumn and QFETCH. It has to stand at global scope, before
// the first use.
Q_DECLARE_METATYPE(InstanceGuard)

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondCopyIsRefusedUntilTheFirstReleases();
    void envRuntimeDirIsUsed();
    // Qt Test runs a slot ending in _data first to fill the table, then the slot of the same name
    // once per row. It is matched by name, so rename both together.
    void untrustedRuntimeDirFallsBackToPerUserFolder_data();
    void untrustedRuntimeDirFallsBackToPerUserFolder();
    void perUserFolderIsCreatedPrivate();
    void perUserFolderThatIsNotOursIsRefused_data();
    void perUserFolderThatIsNotOursIsRefused();
    void plantedLockFileIsNotFollowed_data();
    void plantedLockFileIsNotFollowed();
};

void TestSingleInstance::secondCopyIsRefusedUntilTheFirstReleases() {
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    SingleInstanceLock first;
    // The base folder does not exist, so there is no fallback place and Acquired must come from
    // the runtime folder.
    QCOMPARE(first.acquireIn(s(runtime.path()), "/nonexistent"), InstanceGuard::Acquired);
    QVERIFY(QFile::exists(runtime.filePath("gun")));
    QCOMPARE(acquireInChild(s(runtime.path()), "/nonexistent"), InstanceGuard::AlreadyRunning);
    // The refused copy changed nothing: the first still holds the lock.
    QCOMPARE(acquireInChild(s(runtime.path()), "/nonexistent"), InstanceGuard::AlreadyRunning);
    first.release();
    QCOMPARE(acquireInChild(s(runtime.path()), "/nonexistent"), InstanceGuard::Acquired);
    // A lock taken by a process that has ended is gone with it.
    QCOMPARE(first.acquireIn(s(runtime.path()), "/nonexistent"), InstanceGuard::Acquired);
}

void TestSingleInstance::envRuntimeDirIsUsed() {
    QTemporaryDir runtime;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    SingleInstanceLock lock;
    const InstanceGuard result = lock.acquire();
    // The saved value goes back before the first check, because a failing QCOMPARE returns at once
    // and would leave later tests with this folder.
    qputenv("XDG_RUNTIME_DIR", saved);
    QCOMPARE(result, InstanceGuard::Acquired);
    QCOMPARE(QString::fromStdString(lock.folder()), runtime.path());
    QVERIFY(QFile::exists(runtime.filePath("gun")));
    QCOMPARE(modeOf(runtime.filePath("gun")), mode_t(0600));
}

void TestSingleInstance::untrustedRuntimeDirFallsBackToPerUserFolder_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("unset") << "unset";
    QTest::newRow("relative") << "relative";
    QTest::newRow("missing") << "missing";
    QTest::newRow("a file") << "file";
    QTest::newRow("writable by others") << "open";
}

void TestSingleInstance::untrustedRuntimeDirFallsBackToPerUserFolder() {
    QFETCH(QString, kind);
    QTemporaryDir tmp;
    // The "unset" row matches no branch below and leaves the string as constructed.
    std::string runtime;
    if (kind == "relative")
        runtime = "relative/run";
    else if (kind == "missing")
        runtime = s(tmp.filePath("missing"));
    else if (kind == "file") {
        QFile f(tmp.filePath("file"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        runtime = s(f.fileName());
    } else if (kind == "open") {
        // The folder exists and is the user's own, so only its write bits for others can rule it
        // out. chmod sets 0777 exactly, where the mode given to mkdir would be cut by the umask.
        QVERIFY(QDir(tmp.path()).mkdir("open"));
        ::chmod(QFile::encodeName(tmp.filePath("open")).constData(), 0777);
        runtime = s(tmp.filePath("open"));
    }
    const QString base = tmp.filePath("base");
    QVERIFY(QDir().mkdir(base));
    SingleInstanceLock lock;
    QCOMPARE(lock.acquireIn(runtime, s(base)), InstanceGuard::Acquired);
    // Acquired alone does not tell which place was used; the folder does.
    QCOMPARE(lock.folder(), norvel::fallbackLockFolder(s(base)));
    QVERIFY(QFile::exists(QString::fromStdString(lock.folder()) + "/gun"));
    if (kind == "open")
        QVERIFY(!QFile::exists(tmp.filePath("open/gun")));
}

void TestSingleInstance::perUserFolderIsCreatedPrivate() {
    QTemporaryDir base;
    const QString folder = QString::fromStdString(norvel::fallbackLockFolder(s(base.path())));
    // The effective user id is part of the name, so users sharing a base folder get separate
    // places: id 1000 gives "norvel-1000".
    QCOMPARE(QFileInfo(folder).fileName(), QString("norvel-%1").arg(::geteuid()));
    // Even a umask that would leave the folder and file unusable.
    const mode_t savedMask = ::umask(0777);
    // The umask holds for the whole process, so it covers just the acquiring and is restored
    // before any check can return early.
    SingleInstanceLock lock;
    const InstanceGuard result = lock.acquireIn("", s(base.path()));
    ::umask(savedMask);
    QCOMPARE(result, InstanceGuard::Acquired);
    // Under umask 0777 a folder created with mode 0700 comes out as 0700 & ~0777 = 0. The exact
    // modes here are reached only when the lock sets them itself after creating.
    QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(modeOf(folder + "/gun"), mode_t(0600));
    QCOMPARE(acquireInChild("", s(base.path())), InstanceGuard::AlreadyRunning);
    lock.release();
    QCOMPARE(acquireInChild("", s(base.path())), InstanceGuard::Acquired);
}

// Each row pairs something wrong with the per-user folder with a state of the cache folder. The
// lock is acquired only where the cache folder is "ours" or "missing".
void TestSingleInstance::perUserFolderThatIsNotOursIsRefused_data() {
    QTest::addColumn<QString>("kind");
    // The user's cache folder: "none", "missing" (made), "ours", or "linked"
    // (its "norvel" is a link to a folder of ours).
    QTest::addColumn<QString>("cache");
    QTest::addColumn<InstanceGuard>("result");
    const auto unavailable = InstanceGuard::Unavailable, acquired = InstanceGuard::Acquired;
    QTest::newRow("symlink to a folder of ours") << "link"
                                                 << "none" << unavailable;
    QTest::newRow("folder open to the group") << "0750"
                                              << "none" << unavailable;
    QTest::newRow("a plain file") << "file"
                                  << "none" << unavailable;
    QTest::newRow("another user's folder, no cache folder") << "other"
                                                            << "none" << unavailable;
    QTest::newRow("another user's folder: the cache folder instead") << "other"
                                                                     << "ours" << acquired;
    QTest::newRow("a symlink: the cache folder, made if missing") << "link"
                                                                  << "missing" << acquired;
    QTest::newRow("the cache folder's own place is a symlink") << "other"
                                                               << "linked" << unavailable;
}

void TestSingleInstance::perUserFolderThatIsNotOursIsRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, cache);
    QFETCH(InstanceGuard, result);
    QTemporaryDir base;
    const QString folder = QString::fromStdString(norvel::fallbackLockFolder(s(base.path())));
    // A private folder of the user's own, so a link to it can be refused only for being a link.
    const QString target = base.filePath("elsewhere");
    QVERIFY(QDir().mkdir(target));
    ::chmod(QFile::encodeName(target).constData(), 0700);
    if (kind == "link") {
        QVERIFY(QFile::link(target, folder));
    } else if (kind == "0750") {
        QVERIFY(QDir().mkdir(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0750);
    } else if (kind == "other") {
        // Made first by someone else, who left it as the user would make it.
        QVERIFY(QDir().mkdir(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        // Needs root, whose id 0 makes the new owner 1; otherwise this row is skipped. Root could
        // still write into the folder, so a refusal has to come from looking at the owner.
        if (::chown(QFile::encodeName(folder).constData(), ::geteuid() + 1, ::getegid()) != 0)
            QSKIP("changing a folder's owner needs root");
    } else {
        // The remaining kind, "file": a plain file takes the folder's name.
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir home;
    const QString cacheFolder = home.filePath(".cache");
    const QString cacheLock = QString::fromStdString(norvel::cacheLockFolder(s(cacheFolder)));
    if (cache == "ours" || cache == "linked")
        QVERIFY(QDir().mkdir(cacheFolder));
    // The link lies inside the cache folder, so that must have been made first.
    if (cache == "linked")
        QVERIFY(QFile::link(target, cacheLock));

    SingleInstanceLock lock;
    QCOMPARE(lock.acquireIn("", s(base.path()), "gun", cache == "none" ? "" : s(cacheFolder)),
             result);
    QCOMPARE(lock.held(), result == InstanceGuard::Acquired);
    // Holds for every row, acquired or not: no lock file was left in the refused folder or through
    // a link to the target.
    QVERIFY(!QFile::exists(target + "/gun"));
    QVERIFY(!QFile::exists(folder + "/gun"));
    if (kind == "0750")
        QCOMPARE(modeOf(folder), mode_t(0750)); // left as found
    if (result == InstanceGuard::Acquired) {
        QCOMPARE(QString::fromStdString(lock.folder()), cacheLock);
        QCOMPARE(modeOf(cacheLock), mode_t(0700));
        QVERIFY(QFile::exists(cacheLock + "/gun"));
        if (cache == "missing")
            QCOMPARE(modeOf(cacheFolder), mode_t(0700));
        // A second copy finds the same place and is refused.
        QCOMPARE(acquireInChild("", s(base.path()), s(cacheFolder)), InstanceGuard::AlreadyRunning);
    }
}

void TestSingleInstance::plantedLockFileIsNotFollowed_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("symlink") << "link";
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("folder") << "dir";
}

// Something else already has the lock file's name. Each kind must end in Unavailable and not
// AlreadyRunning, since no other copy holds a lock.
void TestSingleInstance::plantedLockFileIsNotFollowed() {
    QFETCH(QString, kind);
    QTemporaryDir runtime;
    QTemporaryDir other;
    const QString gun = runtime.filePath("gun");
    const QString victim = other.filePath("victim");
    // The link's target does not exist, so an open that followed the link and created the file
    // would make "victim" appear, which the last check would notice. A FIFO without a reader would
    // block a plain open for writing.
    if (kind == "link")
        QVERIFY(QFile::link(victim, gun));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(gun).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkdir(gun));
    SingleInstanceLock lock;
    QCOMPARE(lock.acquireIn(s(runtime.path()), "/nonexistent"), InstanceGuard::Unavailable);
    QVERIFY(!lock.held());
    QVERIFY(!QFile::exists(victim));
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
