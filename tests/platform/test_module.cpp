// The module registry: counting by file identity, unmapping at the last
// release, broken files refused, and the executable's own resources.

#include "platform/module.h"
#include "platform/pe_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return QFileInfo(path).canonicalFilePath();
}

QByteArray package() {
    const auto dll = norvel::pe::buildResourceDll(
        {{"WAVE", 14000, 1033, {'e', 'n'}}, {"WAVE", 14000, 0, {'n', 'e', 'u'}}});
    return QByteArray(reinterpret_cast<const char*>(dll.data()),
                      static_cast<qsizetype>(dll.size()));
}

enum Kind { Missing, File, Directory, Fifo };

bool mapped(const QString& canonicalPath) {
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains((" " + canonicalPath + "\n").toLocal8Bit());
}

QByteArray text(std::optional<std::span<const std::uint8_t>> bytes) {
    return bytes ? QByteArray(reinterpret_cast<const char*>(bytes->data()),
                              static_cast<qsizetype>(bytes->size()))
                 : QByteArray("<missing>");
}

} // namespace

class TestModule : public QObject {
    Q_OBJECT

private slots:
    void countsOpensAndUnmapsAtTheLast();
    void sameFileThroughTwoPathsIsOneModule();
    void refusesWhatIsNoPackage_data();
    void refusesWhatIsNoPackage();
    void releasedHandlesAreHarmless();
    void nullModuleIsTheExecutablesOwnResources();
};

void TestModule::countsOpensAndUnmapsAtTheLast() {
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath("YP1.dll"), package());
    const std::string path = file.toStdString();
    QCOMPARE(norvel::moduleLoadCount(path), 0);
    HMODULE a = norvel::loadModule(path);
    HMODULE b = norvel::loadModule(path);
    HMODULE c = norvel::loadModule(path);
    QVERIFY(a);
    QCOMPARE(b, a);
    QCOMPARE(c, a);
    QCOMPARE(norvel::moduleLoadCount(path), 3);
    QVERIFY(mapped(file));
    // The neutral language wins over US English.
    QCOMPARE(text(norvel::findResource(a, "wave", 14000)), QByteArray("neu"));
    norvel::freeModule(a);
    norvel::freeModule(b);
    QCOMPARE(norvel::moduleLoadCount(path), 1);
    QVERIFY(mapped(file));
    QCOMPARE(text(norvel::findResource(c, "WAVE", 14000)), QByteArray("neu"));
    norvel::freeModule(c);
    QCOMPARE(norvel::moduleLoadCount(path), 0);
    QVERIFY(!mapped(file));
}

void TestModule::sameFileThroughTwoPathsIsOneModule() {
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath("BK.dll"), package());
    QVERIFY(QFile::link(file, dir.filePath("alias.dll")));
    QVERIFY(::link(file.toLocal8Bit().constData(),
                   dir.filePath("hard.dll").toLocal8Bit().constData()) == 0);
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
    QCOMPARE(norvel::moduleLoadCount("./BK.dll"), 0);
    QVERIFY(!mapped(file));
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
}

void TestModule::refusesWhatIsNoPackage_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("kind");
    QTest::newRow("missing") << QByteArray() << int(Missing);
    QTest::newRow("empty") << QByteArray("") << int(File);
    QTest::newRow("text") << QByteArray("<?xml version=\"1.0\"?><book/>") << int(File);
    QTest::newRow("truncated package") << package().left(0x180) << int(File);
    QTest::newRow("a directory") << QByteArray() << int(Directory);
    QTest::newRow("a FIFO, which must not hang the open") << QByteArray() << int(Fifo);
}

void TestModule::refusesWhatIsNoPackage() {
    QFETCH(QByteArray, contents);
    QFETCH(int, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.dll");
    if (kind == Directory)
        QVERIFY(QDir().mkdir(path));
    else if (kind == Fifo)
        QVERIFY(::mkfifo(path.toLocal8Bit().constData(), 0600) == 0);
    else if (kind == File)
        QVERIFY(!writeFile(path, contents).isEmpty());
    QCOMPARE(norvel::loadModule(path.toStdString()), nullptr);
    QCOMPARE(norvel::moduleLoadCount(path.toStdString()), 0);
    QVERIFY(!mapped(QFileInfo(path).absoluteFilePath()));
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
    HMODULE again = norvel::loadModule(path);
    QVERIFY(again);
    QCOMPARE(norvel::moduleLoadCount(path), 1);
    norvel::freeModule(again);
}

void TestModule::nullModuleIsTheExecutablesOwnResources() {
    // This test carries ":/res/TESTDATA/7" itself (see pe.cmake).
    auto first = norvel::findResource(nullptr, "testdata", 7);
    QCOMPARE(text(first), QByteArray("own resource\n"));
    auto second = norvel::findResource(nullptr, "TESTDATA", 7);
    QVERIFY(second);
    QCOMPARE(second->data(), first->data()); // kept alive, not read afresh
    QVERIFY(!norvel::findResource(nullptr, "TESTDATA", 8));
    QVERIFY(!norvel::findResource(nullptr, "JPG", 11000));
}

QTEST_GUILESS_MAIN(TestModule)
#include "test_module.moc"
