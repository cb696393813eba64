// SPDX-License-Identifier: GPL-3.0-or-later
// The installed program as a school runs it: the launcher from a staged
// install tree (copied, so each case may change it), a fresh home folder, the
// viewer started by the launcher in a real X server. Unit One is played and
// closed; afterwards every installed file is byte for byte what it was and
// the pupil's own copy of the package is stored again. Screenshots land in
// <build>/e2e-shots/.

#include "content/page_image.h"
#include "logic/book/book.h"
#include "logic/package/video_package_format.h"
#include "platform/module.h"
#include "tests/e2e/x_session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using norvel::e2e::makePrivateRuntimeDir;
using norvel::e2e::pollUntil;
using norvel::e2e::Program;
using norvel::e2e::XServer;
namespace video = norvel::video;

namespace {

const QString kStage = QStringLiteral(NORVEL_BINARY_DIR "/install-stage");
const QString kMainTitle = QStringLiteral("^Mivora$");
const QString kDialogTitle = QStringLiteral("^Mivora动画$");
const QString kBoxTitle = QStringLiteral("^norvel$");
constexpr QSize kFullHd(1920, 1080);
// What the launcher chooses for it: the largest factor in hundredths that fits
// the board's 723 rows into 1080.
constexpr double kChosenScale = 1.49;
// Logical positions on the board and in the animation dialog.
constexpr QPointF kAnimationSign(21 + 31, 427 + 14);
constexpr QPointF kUnitOne(717 + 67, 50 + 25);
const QRectF kCanvas(130, 104, norvel::book::kCanvasWidth, norvel::book::kCanvasHeight);
const QRectF kPageBox(663, 677, 45, 33);
constexpr int kStartMs = 30000;

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under `root` with the hash of its bytes.
QMap<QString, QByteArray> treeHashes(const QString& root) {
    QMap<QString, QByteArray> hashes;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        hashes.insert(QDir(root).relativeFilePath(path),
                      QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256));
    }
    return hashes;
}

bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

int difference(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// How much neighbouring pixels of `area` in `image` differ: a picture drawn
// from fewer pixels than it covers has softer edges and a lower value.
double sharpness(const QImage& image, const QRect& area) {
    qint64 sum = 0;
    for (int y = area.top(); y < area.bottom(); ++y)
        for (int x = area.left(); x < area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            sum += difference(p, image.pixel(x + 1, y)) + difference(p, image.pixel(x, y + 1));
        }
    return double(sum) / (double(area.width()) * area.height());
}

void keepShot(const QImage& shot, const QString& name) {
    const QString dir = QStringLiteral(NORVEL_BINARY_DIR "/e2e-shots");
    QDir().mkpath(dir);
    shot.save(dir + '/' + name + ".png");
}

} // namespace

class TestE2eLauncher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void freshHomeThenChangedPackage();
    void readOnlyBook();
    void killedSessionCopyIsReplaced();
    void boardFillsTheScreen();
    void unreadableBook_data();
    void unreadableBook();

private:
    QString launcher() const { return m_tree->filePath("bin/norvel"); }
    QString bookPackage() const { return m_tree->filePath("share/norvel/books/demo/BK/51.dll"); }
    QString ownPackage() const {
        return m_home->filePath(".local/share/norvel/books/demo/BK/51.dll");
    }
    // The launcher with NORVEL_SCALE set to `scaleVariable` ("" lets it choose).
    std::unique_ptr<Program> launch(const QStringList& args = {},
                                    const QString& scaleVariable = {});
    // Starts the program, checks that a second start is refused, opens the
    // animations and plays Unit One until the pupil's copy is playable; null
    // on any failure. `scale` is the factor the board is expected at.
    std::unique_ptr<Program> openUnitOne(const QString& scaleVariable, double scale,
                                         QString* dialog);
    bool ownCopyPlayable() const;
    // The same, then closes the dialog and ends the program with Escape.
    void playUnitOneAndEnd(const QString& scaleVariable = {}, double scale = kChosenScale);

    std::unique_ptr<QTemporaryDir> m_tree;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<XServer> m_x;
};

void TestE2eLauncher::initTestCase() {
    QVERIFY2(QFile::exists(kStage + "/bin/norvel"), "run the install_tree test first");
}

void TestE2eLauncher::init() {
    m_tree = std::make_unique<QTemporaryDir>();
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tree->isValid() && m_home->isValid());
    QVERIFY(run("cp", {"-a", kStage + "/.", m_tree->path()}));
    QVERIFY(makePrivateRuntimeDir(m_home->filePath("run")));
    m_x = std::make_unique<XServer>(kFullHd);
    QVERIFY2(m_x->start(), qPrintable(m_x->error()));
}

void TestE2eLauncher::cleanup() {
    m_x.reset();
    // A read-only tree has to become writable again to go.
    run("chmod", {"-R", "u+w", m_tree->path()});
    m_tree.reset();
    m_home.reset();
}

std::unique_ptr<Program> TestE2eLauncher::launch(const QStringList& args,
                                                 const QString& scaleVariable) {
    auto program = std::make_unique<Program>(*m_x, m_home->filePath("run"));
    program->setEnv("HOME", m_home->path());
    program->setEnv("XDG_DATA_HOME", "");
    program->setEnv("NORVEL_SCALE", scaleVariable);
    if (!program->start(launcher(), args, m_home->path()))
        return nullptr;
    return program;
}

std::unique_ptr<Program> TestE2eLauncher::openUnitOne(const QString& scaleVariable, double scale,
                                                      QString* dialog) {
    auto at = [scale](QPointF p) { return (p * scale).toPoint(); };
    auto norvel = launch({}, scaleVariable);
    if (!norvel)
        return nullptr;
    const QString main = m_x->waitForWindow(kMainTitle, kStartMs);
    if (main.isEmpty()) {
        qWarning("%s", qPrintable(norvel->output()));
        return nullptr;
    }
    if (m_x->windowGeometry(main).size() != (QSizeF(1100, 723) * scale).toSize())
        return nullptr;

    // A second start while this one runs is refused and leaves the copy alone.
    {
        auto second = launch({}, scaleVariable);
        const QString box = second ? m_x->waitForWindow(kBoxTitle, 10000) : QString();
        if (box.isEmpty())
            return nullptr;
        m_x->key(box, "Return");
        if (!second->waitForExit(10000) || second->exitCode() != 1 ||
            !second->output().contains("already open"))
            return nullptr;
    }

    m_x->click(main, at(kAnimationSign).x(), at(kAnimationSign).y());
    *dialog = m_x->waitForWindow(kDialogTitle, 10000);
    if (dialog->isEmpty() ||
        !pollUntil([&] { return m_x->findWindows(kMainTitle).isEmpty(); }, 5000))
        return nullptr;
    m_x->click(*dialog, at(kUnitOne).x(), at(kUnitOne).y());
    if (!pollUntil([&] { return ownCopyPlayable(); }, 10000, 100))
        return nullptr;
    return norvel;
}

bool TestE2eLauncher::ownCopyPlayable() const {
    const QByteArray head = readFile(ownPackage()).left(1);
    return head.size() == 1 && quint8(head[0]) == video::kPlayableMarker;
}

void TestE2eLauncher::playUnitOneAndEnd(const QString& scaleVariable, double scale) {
    QString dialog;
    auto norvel = openUnitOne(scaleVariable, scale, &dialog);
    QVERIFY2(norvel, "Unit One did not play from the pupil's copy");
    QTest::qWait(1000);
    keepShot(m_x->grab(), QStringLiteral("launcher-unit-one-at-%1").arg(scale));
    m_x->key(dialog, "Escape");
    QVERIFY(pollUntil([&] { return m_x->findWindows(kDialogTitle).isEmpty(); }, 5000));
    const QString back = m_x->waitForWindow(kMainTitle, 5000);
    QVERIFY(!back.isEmpty());
    m_x->key(back, "Escape");
    QVERIFY2(norvel->waitForExit(10000), "Escape did not end the program");
    QCOMPARE(norvel->exitCode(), 0);
}

void TestE2eLauncher::freshHomeThenChangedPackage() {
    const auto installed = treeHashes(m_tree->path());
    playUnitOneAndEnd();
    QCOMPARE(treeHashes(m_tree->path()), installed);
    QCOMPARE(readFile(ownPackage()), readFile(bookPackage()));
    QVERIFY(!QFileInfo(ownPackage()).isSymLink());

    // An update brings a new Unit One: the next start copies it.
    const QString update = bookPackage() + ".new";
    QVERIFY(QFile::copy(m_tree->filePath("share/norvel/books/demo/BK/52.dll"), update));
    QVERIFY(::rename(QFile::encodeName(update), QFile::encodeName(bookPackage())) == 0);
    const auto updated = treeHashes(m_tree->path());
    playUnitOneAndEnd();
    QCOMPARE(treeHashes(m_tree->path()), updated);
    QCOMPARE(readFile(ownPackage()), readFile(bookPackage()));
}

void TestE2eLauncher::readOnlyBook() {
    // The usual lab install. (The tests may run as root, whom the bits do
    // not stop: the hashes are what shows that nothing wrote to the book.)
    QVERIFY(run("chmod", {"-R", "a-w", m_tree->filePath("share/norvel/books")}));
    const auto installed = treeHashes(m_tree->path());
    // The factor fixed from outside: the board and its hit tests follow it.
    playUnitOneAndEnd("1.2", 1.2);
    QCOMPARE(treeHashes(m_tree->path()), installed);
    QCOMPARE(readFile(ownPackage()), readFile(bookPackage()));
}

void TestE2eLauncher::killedSessionCopyIsReplaced() {
    QString dialog;
    auto norvel = openUnitOne({}, kChosenScale, &dialog);
    QVERIFY2(norvel, "Unit One did not play from the pupil's copy");
    norvel->kill();
    QVERIFY(ownCopyPlayable()); // the session had no chance to store it

    norvel = launch();
    QVERIFY(norvel);
    const QString main = m_x->waitForWindow(kMainTitle, kStartMs);
    QVERIFY2(!main.isEmpty(), qPrintable(norvel->output()));
    QCOMPARE(readFile(ownPackage()), readFile(bookPackage()));
    m_x->key(main, "Escape");
    QVERIFY(norvel->waitForExit(10000));
    QCOMPARE(norvel->exitCode(), 0);
}

void TestE2eLauncher::boardFillsTheScreen() {
    auto norvel = launch();
    QVERIFY(norvel);
    const QString main = m_x->waitForWindow(kMainTitle, kStartMs);
    QVERIFY2(!main.isEmpty(), qPrintable(norvel->output()));
    const QRect board = m_x->windowGeometry(main);
    QCOMPARE(board.size(), QSize(1639, 1077));
    QVERIFY(QRect(QPoint(), kFullHd).contains(board));

    // The page is drawn from the picture decoded at the board's device size:
    // closer to that than to the canvas-size picture blown up.
    HMODULE pages =
        norvel::loadModule(m_tree->filePath("share/norvel/books/demo/BK/BK.dll").toStdString());
    QVERIFY(pages);
    const QRect canvas(board.topLeft() + (kCanvas.topLeft() * kChosenScale).toPoint(),
                       (kCanvas.size() * kChosenScale).toSize());
    QImage sharp, small;
    QVERIFY(norvel::LoadPageImage(sharp, pages, norvel::book::pictureId(1), canvas.size()));
    QVERIFY(norvel::LoadPageImage(small, pages, norvel::book::pictureId(1)));
    norvel::freeModule(pages);
    const QImage blown =
        small.scaled(canvas.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    const QRect inner = canvas.adjusted(4, 4, -4, -4);
    const QRect local = inner.translated(-canvas.topLeft());
    const double ofSharp = sharpness(sharp.convertToFormat(QImage::Format_RGB32), local);
    const double ofBlown = sharpness(blown, local);
    QImage shot;
    double ofShot = 0;
    pollUntil(
        [&] {
            shot = m_x->grab();
            ofShot = sharpness(shot, inner);
            return ofShot > ofSharp * 0.97;
        },
        10000, 200);
    keepShot(shot, "launcher-1920x1080");
    QVERIFY(ofSharp > ofBlown * 1.05); // the page itself tells the two apart
    // The wooden board has no black pixel outside the page and its black
    // frame, and the page box's digits: none of its pieces leaves a device
    // column or row unpainted at a fractional scale.
    const QRect frame = canvas.adjusted(-12, -12, 12, 12);
    const QRect pageBox(board.topLeft() + (kPageBox.topLeft() * kChosenScale).toPoint(),
                        (kPageBox.size() * kChosenScale).toSize());
    int unpainted = 0;
    for (int y = board.top(); y <= board.bottom(); ++y)
        for (int x = board.left(); x <= board.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (!frame.contains(x, y) && !pageBox.contains(x, y) &&
                qRed(p) + qGreen(p) + qBlue(p) < 12)
                ++unpainted;
        }
    QCOMPARE(unpainted, 0);
    QVERIFY2(ofShot > ofSharp * 0.97,
             qPrintable(QStringLiteral("sharpness on screen %1, of the page at device size %2, "
                                       "blown up from canvas size %3")
                            .arg(ofShot)
                            .arg(ofSharp)
                            .arg(ofBlown)));

    m_x->key(main, "Escape");
    QVERIFY(norvel->waitForExit(10000));
}

void TestE2eLauncher::unreadableBook_data() {
    QTest::addColumn<bool>("terminal");
    QTest::newRow("from the desktop: a box") << false;
    QTest::newRow("in a terminal: standard error") << true;
}

void TestE2eLauncher::unreadableBook() {
    QFETCH(bool, terminal);
    const QString book = m_home->filePath("broken");
    QVERIFY(QDir().mkpath(book + "/BK"));
    std::unique_ptr<Program> norvel;
    if (terminal) {
        // script gives the launcher a terminal and passes its exit code on.
        norvel = std::make_unique<Program>(*m_x, m_home->filePath("run"));
        norvel->setEnv("HOME", m_home->path());
        QVERIFY(norvel->start("script", {"-qec", launcher() + " " + book, "/dev/null"},
                              m_home->path()));
    } else {
        norvel = launch({book});
        QVERIFY(norvel);
        const QString box = m_x->waitForWindow(kBoxTitle, 10000);
        QVERIFY2(!box.isEmpty(), qPrintable(norvel->output()));
        keepShot(m_x->grab(), "launcher-unreadable-book");
        m_x->key(box, "Return");
    }
    QVERIFY(norvel->waitForExit(10000));
    QCOMPARE(norvel->exitCode(), 1);
    QVERIFY2(norvel->output().contains("cannot be read") && norvel->output().contains(book),
             qPrintable(norvel->output()));
    QVERIFY(m_x->findWindows(kBoxTitle).isEmpty());
    QVERIFY(m_x->findWindows(kMainTitle).isEmpty());
}

QTEST_GUILESS_MAIN(TestE2eLauncher)
#include "test_e2e_launcher.moc"
