// SPDX-License-Identifier: GPL-3.0-or-later
// The module registry: counting by file identity, letting go of the file at
// the last release, broken files refused, packages rewritten underneath, and
// the executable's own resources.

#include "logic/book/book.h"
#include "content/page_image.h"
#include "platform/module.h"
#include "logic/package/pe_writer.h"
#include "platform/sound.h"
#include "tests/support/platform_log.h"
#include "tests/support/marker_wav.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes packages into temporary directories, opens them through the module registry and checks
// the load count, the handles and the resources that come out. The packages are built in memory by
// package and contentPackage. held watches from outside the registry, through the lists in /proc;
// these name files by canonical path, which is why writeFile returns that form, or an empty string
// when it cannot open the file. The registry's state outlasts a single test, so a test that loads
// a module also frees it.
QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return QFileInfo(path).canonicalFilePath();
}

// One resource in two languages with different bytes, so the text that comes back tells which was
// chosen. The neutral one is given second, so that merely taking the first given would be noticed.
QByteArray package() {
    const auto dll = norvel::pe::buildResourceDll(
        {{"WAVE", 14000, 1033, {'e', 'n'}}, {"WAVE", 14000, 0, {'n', 'e', 'u'}}});
    return QByteArray(reinterpret_cast<const char*>(dll.data()),
                      static_cast<qsizetype>(dll.size()));
}

// What refusesWhatIsNoPackage puts at the path. The values travel as int in the data table.
enum Kind { Missing, File, Directory, Fifo };

// Whether the process holds the file, open or mapped.
bool held(const QString& canonicalPath) {
    QFile maps("/proc/self/maps");
    // A mapping stays after its descriptor is closed, so the descriptors alone would not tell. The
    // path ends its line in the list; the space before and the newline after keep it from matching
    // part of a longer path.
    if (maps.open(QIODevice::ReadOnly) &&
        maps.readAll().contains((" " + canonicalPath + "\n").toLocal8Bit()))
        return true;
    // Each entry here is a link from a descriptor's number to what it has open.
    const QDir fds("/proc/self/fd");
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        if (QFile::symLinkTarget(fds.filePath(fd)) == canonicalPath)
            return true;
    return false;
}

// A failed lookup becomes a visible text, so that QCOMPARE prints it and it differs from a
// resource of no bytes.
QByteArray text(const std::optional<std::vector<std::uint8_t>>& bytes) {
    return bytes ? QByteArray(reinterpret_cast<const char*>(bytes->data()),
                              static_cast<qsizetype>(bytes->size()))
                 : QByteArray("<missing>");
}

// A page picture and a sentence, as a spread's packages hold them.
QByteArray contentPackage(QColor colour) {
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    const auto dll =
        norvel::pe::buildResourceDll({{norvel::book::kPictureType, norvel::book::pictureId(1), 1033,
                                       std::vector<std::uint8_t>(jpeg.begin(), jpeg.end())},
                                      {norvel::book::kSoundType, norvel::book::sentenceSoundId(0),
                                       1033, norvel::test::markerWavFrames(1234, 22050, 22050)}});
    return QByteArray(reinterpret_cast<const char*>(dll.data()),
                      static_cast<qsizetype>(dll.size()));
}

// Whether the spread's picture and its first sentence come out of the package.
bool readsPictureAndSound(HMODULE module) {
    QImage image;
    norvel::LoadPageImage(image, module, norvel::book::pictureId(1));
    norvel::playSound(module, norvel::book::sentenceSoundId(0));
    // The last request in the log is the one playSound has just made, so this must follow that
    // call directly.
    const bool played = norvel::soundRequests().back().kind == norvel::SoundRequest::Played;
    // Stopped before returning, since the callers go on to rewrite the file or free the module.
    norvel::stopSound();
    return !image.isNull() && played;
}

} // namespace

class TestModule : public QObject {
    Q_OBJECT

private slots:
    void countsOpensAndLetsGoAtTheLast();
    void sameFileThroughTwoPathsIsOneModule();
    void refusesWhatIsNoPackage_data();
    void refusesWhatIsNoPackage();
    void releasedHandlesAreHarmless();
    void packageRewrittenWhileLoadedReadsAsDamaged_data();
    void packageRewrittenWhileLoadedReadsAsDamaged();
    void nullModuleIsTheExecutablesOwnResources();
};

void TestModule::countsOpensAndLetsGoAtTheLast() {
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath("YP1.dll"), package());
    const std::string path = file.toStdString();
    QCOMPARE(norvel::moduleLoadCount(path), 0);
    HMODULE a = norvel::loadModule(path);
    HMODULE b = norvel::loadModule(path);
    HMODULE c = norvel::loadModule(path);
    // Checked before the comparisons, which three null handles would pass as well.
    QVERIFY(a);
    QCOMPARE(b, a);
    QCOMPARE(c, a);
    QCOMPARE(norvel::moduleLoadCount(path), 3);
    QVERIFY(held(file));
    // The neutral language wins over US English.
    QCOMPARE(text(norvel::findResource(a, "wave", 14000)), QByteArray("neu"));
    // All three variables hold the same handle, so these two calls take the count from 3 to 1, and
    // the module must still read through `c`.
    norvel::freeModule(a);
    norvel::freeModule(b);
    QCOMPARE(norvel::moduleLoadCount(path), 1);
    QVERIFY(held(file));
    QCOMPARE(text(norvel::findResource(c, "WAVE", 14000)), QByteArray("neu"));
    norvel::freeModule(c);
    QCOMPARE(norvel::moduleLoadCount(path), 0);
    QVERIFY(!held(file));
}

void TestModule::sameFileThroughTwoPathsIsOneModule() {
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath("BK.dll"), package());
    QVERIFY(QFile::link(file, dir.filePath("alias.dll")));
    // A hard link is a second name for the same file and no link to resolve, so comparing
    // canonical paths would take it for another file.
    QVERIFY(::link(file.toLocal8Bit().constData(),
                   dir.filePath("hard.dll").toLocal8Bit().constData()) == 0);
    // The relative names below need this directory as the current one.
    QVERIFY(QDir::setCurrent(dir.path()));
    HMODULE relative = norvel::loadModule("./BK.dll");
    HMODULE symlinked = norvel::loadModule(dir.filePath("alias.dll").toStdString());
    HMODULE hardLinked = norvel::loadModule("hard.dll");
    QVERIFY(relative);
    QCOMPARE(symlinked, relative);
    QCOMPARE(hardLinked, relative);
    QCOMPARE(norvel::moduleLoadCount(file.toStdString()), 3);
    for (HMODULE m : {relative, symlinked, hardLinked})
        norvel::freeModule(m);
    // Asked by another spelling than the count above, which used the canonical path.
    QCOMPARE(norvel::moduleLoadCount("./BK.dll"), 0);
    QVERIFY(!held(file));
    // The temporary directory is deleted at the end of this scope; without this, later tests would
    // run in a directory that no longer exists.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
}

void TestModule::refusesWhatIsNoPackage_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("kind");
    QTest::newRow("missing") << QByteArray() << int(Missing);
    QTest::newRow("empty") << QByteArray("") << int(File);
    QTest::newRow("text") << QByteArray("<?xml version=\"1.0\"?><book/>") << int(File);
    // 0x180 is 384 bytes: the start of the headers is intact, but the file ends before the
    // resource section at 0x200.
    QTest::newRow("truncated package") << package().left(0x180) << int(File);
    QTest::newRow("a directory") << QByteArray() << int(Directory);
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and here
    // nobody does.
    QTest::newRow("a FIFO, which must not hang the open") << QByteArray() << int(Fifo);
}

void TestModule::refusesWhatIsNoPackage() {
    QFETCH(QByteArray, contents);
    QFETCH(int, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.dll");
    // Missing matches no branch, so nothing is created at the path.
    if (kind == Directory)
        QVERIFY(QDir().mkdir(path));
    else if (kind == Fifo)
        QVERIFY(::mkfifo(path.toLocal8Bit().constData(), 0600) == 0);
    else if (kind == File)
        QVERIFY(!writeFile(path, contents).isEmpty());
    QCOMPARE(norvel::loadModule(path.toStdString()), nullptr);
    QCOMPARE(norvel::moduleLoadCount(path.toStdString()), 0);
    // The absolute path, because canonicalFilePath is empty for a file that does not exist.
    QVERIFY(!held(QFileInfo(path).absoluteFilePath()));
}

void TestModule::releasedHandlesAreHarmless() {
    QTemporaryDir dir;
    const std::string path = writeFile(dir.filePath("YP2.dll"), package()).toStdString();
    HMODULE m = norvel::loadModule(path);
    QVERIFY(m);
    norvel::freeModule(m);
    // Released once too often, or looked up after its release: nothing happens.
    norvel::freeModule(m);
    QVERIFY(!norvel::findResource(m, "WAVE", 14000));
    norvel::freeModule(nullptr);
    QCOMPARE(norvel::moduleLoadCount(path), 0);
    // The surplus releases must not have left the count below zero: a new load starts at 1 again.
    HMODULE again = norvel::loadModule(path);
    QVERIFY(again);
    QCOMPARE(norvel::moduleLoadCount(path), 1);
    norvel::freeModule(again);
}

void TestModule::packageRewrittenWhileLoadedReadsAsDamaged_data() {
    QTest::addColumn<qint64>("newLength"); // 0: a whole other package
    // Keeps the headers and drops everything from the resource section on.
    QTest::newRow("shrunk to its headers") << qint64(0x200);
    QTest::newRow("cut to nothing") << qint64(1);
    QTest::newRow("overwritten by a longer package") << qint64(0);
}

void TestModule::packageRewrittenWhileLoadedReadsAsDamaged() {
    // A teacher copies a new book over the one a pupil's program has loaded:
    // the file changes in place, under the loaded module.
    QFETCH(qint64, newLength);
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath("BK.dll"), contentPackage(Qt::red));
    const std::string path = file.toStdString();
    HMODULE module = norvel::loadModule(path);
    QVERIFY(module);
    // Shows that the package reads before the change, so the later failure comes from the
    // rewriting.
    QVERIFY(readsPictureAndSound(module));

    // resize and write change the file under its existing identity. Replacing it by a rename would
    // leave the loaded module with the old file and test something else.
    QFile inPlace(file);
    if (newLength > 0) {
        QVERIFY(inPlace.resize(newLength));
    } else {
        // ReadWrite keeps the old contents, where WriteOnly alone would first cut the file to
        // nothing.
        QVERIFY(inPlace.open(QIODevice::ReadWrite));
        // The added bytes make the new file longer than the red package, so a check for a
        // shortened file alone would not notice the change.
        const QByteArray longer = contentPackage(Qt::blue) + QByteArray(100000, 'x');
        QCOMPARE(inPlace.write(longer), qint64(longer.size()));
        inPlace.close();
    }
    // The longer file holds a good picture and sound of its own, yet the old handle must not give
    // out both.
    QVERIFY(!readsPictureAndSound(module));
    // Damage does not release the module; it stays counted until its owner frees it.
    QCOMPARE(norvel::moduleLoadCount(path), 1);
    norvel::freeModule(module);

    // Loaded afresh, a package that is whole again reads as it is now.
    QVERIFY(!writeFile(file, contentPackage(Qt::green)).isEmpty());
    module = norvel::loadModule(path);
    QVERIFY(readsPictureAndSound(module));
    norvel::freeModule(module);
}

void TestModule::nullModuleIsTheExecutablesOwnResources() {
    // This test carries ":/res/TESTDATA/7" itself (see pe.cmake).
    auto first = norvel::findResource(nullptr, "testdata", 7);
    QCOMPARE(text(first), QByteArray("own resource\n"));
    auto second = norvel::findResource(nullptr, "TESTDATA", 7);
    // Checked before the comparison, in which two missing resources would look equal.
    QVERIFY(second);
    QCOMPARE(text(second), text(first));
    // An unused id of a type that exists, then a picture that the executable does not carry: both
    // are plain misses.
    QVERIFY(!norvel::findResource(nullptr, "TESTDATA", 8));
    QVERIFY(!norvel::findResource(nullptr, "JPG", 11000));
}

QTEST_GUILESS_MAIN(TestModule)
#include "test_module.moc"
