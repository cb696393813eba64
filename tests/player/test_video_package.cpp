// The video package toggle: the detector, the state changes as one table, the
// results of the ways it can fail, and the messages and exit code of those
// failures, each in a child process (the test binary run again with --child).

#include "package_fixtures.h"
#include "player/set_video_package_state.h"
#include "player/utf16_text.h"
#include "player/video_package.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace norvel::test;
using norvel::video::ToggleResult;
using norvel::video::VideoPackageState;

Q_DECLARE_METATYPE(ToggleResult)

namespace {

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
    explicit LockHolder(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~LockHolder() {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd;
};

// The child: shows the failure, prints the box's text and dismisses it.
int runChild(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString kind = QString::fromLocal8Bit(argv[2]);
    if (kind == "nomem")
        norvel::video::setMapFunctionForTest(&mapNoMemory);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::fputs(box->text().toUtf8().constData(), stdout);
            std::fflush(stdout);
            box->accept();
        }
    });
    poll.start(10);
    norvel::video::SetVideoPackageState(argv[3], VideoPackageState::Playable, nullptr);
    return 0; // not reached on a failure
}

} // namespace

class TestVideoPackage : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { norvel::video::setMapFunctionForTest(nullptr); }

    void detector_data();
    void detector();
    void toggle_data();
    void toggle();
    void results_data();
    void results();
    void failureEndsTheProcess_data();
    void failureEndsTheProcess();

private:
    QString path(const char* name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    std::unique_ptr<QTemporaryDir> m_dir; // a fresh folder for every case
};

void TestVideoPackage::detector_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("text");
    const QByteArray head = plainPackage(256);
    QTest::newRow("little-endian mark") << QByteArray("\xFF\xFE\x01\x02", 4) << true;
    QTest::newRow("big-endian mark") << QByteArray("\xFE\xFF", 2) << true;
    QTest::newRow("ASCII little endian") << utf16Text(256) << true;
    QTest::newRow("ASCII big endian") << utf16Text(256, true) << true;
    QTest::newRow("odd trailing byte ignored") << utf16Text(256) + 'x' << true;
    QTest::newRow("MP4 head") << head << false;
    QTest::newRow("stored MP4 head") << storedFrom(head) << false;
    QTest::newRow("UTF-8 text") << QByteArray("Hello, world!\r\n").repeated(20) << false;
    QTest::newRow("zeros") << QByteArray(256, '\0') << false;
    QTest::newRow("one byte") << QByteArray("A") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QByteArray mixed = utf16Text(128) + utf16Text(128, true);
    QTest::newRow("byte orders mixed") << mixed << false;
    QByteArray control = utf16Text(256);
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
    QTest::newRow("playable twice") << stored << QList<int>{0, 0} << plain;
    QTest::newRow("playable to stored") << plain << QList<int>{1} << stored;
    QTest::newRow("stored twice") << plain << QList<int>{1, 1} << stored;
    QTest::newRow("stored, never played") << stored << QList<int>{1} << stored;
    QTest::newRow("round trip") << stored << QList<int>{0, 1} << stored;
    QTest::newRow("round trip from plain") << plain << QList<int>{1, 0} << plain;
    QTest::newRow("text, to playable") << text << QList<int>{0} << text;
    QTest::newRow("text, to stored") << text << QList<int>{1} << text;
    QTest::newRow("marked text, both ways") << bomText << QList<int>{0, 1} << bomText;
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
    QTest::newRow("other marker, to playable") << odd << QList<int>{0} << oddPlayed;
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
    QTest::newRow("missing") << "missing" << ToggleResult::NotFound;
    QTest::newRow("symbolic link") << "link" << ToggleResult::NotFound;
    QTest::newRow("locked by another holder") << "locked" << ToggleResult::NotFound;
    QTest::newRow("read-only") << "readonly" << ToggleResult::NotFound;
    QTest::newRow("directory") << "directory" << ToggleResult::NotFound;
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
    std::unique_ptr<LockHolder> lock;
    if (kind == "missing") {
        file = path("none.dll");
    } else if (kind == "link") {
        file = path("link.dll");
        QVERIFY(QFile::link(target, file));
    } else if (kind == "locked") {
        lock = std::make_unique<LockHolder>(target);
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
    QCOMPARE(readFile(target), stored);
}

void TestVideoPackage::failureEndsTheProcess_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing" << QStringLiteral("没找到文件");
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
    child.start(QCoreApplication::applicationFilePath(), {"--child", kind, file});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), message);
    QCOMPARE(readFile(path("51.dll")), stored);
}

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestVideoPackage test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_video_package.moc"
