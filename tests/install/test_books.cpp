// SPDX-License-Identifier: GPL-3.0-or-later
// The books the launcher knows for every pupil: the program's own folder of
// books and the local administrator's, searched in that order.

#include "launcher/books.h"
#include "launcher/install_layout.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace norvel::launch;

// Checks how book folders are searched, using real directories in a temporary folder made anew for
// each row. One pair of slots makes books under several roots and compares the whole list that
// knownBooks gives, order included. The other hands findInstallLayout a launcher folder with or
// without a viewer above it and expects the same both times: two roots, the local one last, and
// the demo book under the first.
class TestBooks : public QObject {
    Q_OBJECT
private slots:
    void installedBooksFromEveryRoot_data();
    void installedBooksFromEveryRoot();
    void layoutSearchesTheLocalBooksLast_data();
    void layoutSearchesTheLocalBooksLast();
};

void TestBooks::installedBooksFromEveryRoot_data() {
    // Folders "root/book" made under two roots a and b; "x/" is a folder
    // without BK/. Listed: "book@root" in the order the launcher gives them.
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("roots");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("one root") << QStringList{"a/demo", "a/school", "a/x/"} << QStringList{"a"}
                              << QStringList{"demo@a", "school@a"};
    QTest::newRow("the local books after the program's")
        << QStringList{"a/demo", "b/mine"} << QStringList{"a", "b"}
        << QStringList{"demo@a", "mine@b"};
    // b/school repeats a name already listed from a, so b adds only its other book.
    QTest::newRow("a name of the first root hides the second's")
        << QStringList{"a/school", "b/school", "b/other"} << QStringList{"a", "b"}
        << QStringList{"school@a", "other@b"};
    QTest::newRow("one folder for both (installed under /usr/local)")
        << QStringList{"a/demo"} << QStringList{"a", "a"} << QStringList{"demo@a"};
    // No folder is made for "missing": a root that does not exist must add nothing and leave the
    // other root's books listed.
    QTest::newRow("no local books")
        << QStringList{"a/demo"} << QStringList{"a", "missing"} << QStringList{"demo@a"};
}

void TestBooks::installedBooksFromEveryRoot() {
    QFETCH(QStringList, folders);
    QFETCH(QStringList, roots);
    QFETCH(QStringList, listed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The prefix is cut off by its length below, so base has to be spelled as it is in bookDir;
    // symlinks in the temporary path are resolved here.
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    for (const QString& folder : folders)
        QVERIFY(QDir(base).mkpath(folder.endsWith('/') ? folder : folder + "/BK"));
    std::vector<std::string> paths;
    for (const QString& root : roots)
        paths.push_back((base + "/" + root).toStdString());
    QStringList seen;
    // The test makes nothing at base/own, so each book listed has to come from the roots.
    for (const KnownBook& book : knownBooks(paths, (base + "/own").toStdString())) {
        QVERIFY(book.installed);
        // For base/a/demo this leaves a/demo, which splits into the name demo and the root a; the
        // 1 skips the slash.
        const QString folder = QString::fromStdString(book.bookDir).mid(base.size() + 1);
        QCOMPARE(QString::fromStdString(book.name), folder.section('/', 1));
        seen << QString::fromStdString(book.name) + "@" + folder.section('/', 0, 0);
    }
    QCOMPARE(seen, listed);
}

void TestBooks::layoutSearchesTheLocalBooksLast_data() {
    QTest::addColumn<bool>("buildTree");
    QTest::newRow("installed") << false;
    QTest::newRow("build tree") << true;
}

void TestBooks::layoutSearchesTheLocalBooksLast() {
    QFETCH(bool, buildTree);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath("launcher"));
    if (buildTree) {
        // The build tree's viewer lies above the launcher's folder.
        QFile viewer(dir.filePath("norvel"));
        QVERIFY(viewer.open(QIODevice::WriteOnly));
        QVERIFY(viewer.setPermissions(viewer.permissions() | QFile::ExeOwner));
    }
    const InstallLayout layout = findInstallLayout(dir.filePath("launcher").toStdString());
    // A failed QCOMPARE leaves the function, so back() and front() below are not reached with an
    // empty list.
    QCOMPARE(layout.booksRoots.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(layout.booksRoots.back()),
             QString("/usr/local/share/norvel/books"));
    QCOMPARE(QString::fromStdString(layout.demoBook),
             QString::fromStdString(layout.booksRoots.front() + "/demo"));
}

QTEST_GUILESS_MAIN(TestBooks)
#include "test_books.moc"
