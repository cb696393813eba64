// SPDX-License-Identifier: GPL-3.0-or-later
// Making a book from pages in the background: the progress, the book put in
// place only when the make has finished, nothing left by a cancelled run.

#include "studio/make_dialog.h"
#include "studio/model/studio_book.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace norvel::studio;

namespace {

// A white page, with a sentence printed on it when `text` is given.
QString writePage(const QString& path, const QString& text) {
    QImage page(620, 880, QImage::Format_RGB32);
    page.fill(Qt::white);
    if (!text.isEmpty()) {
        QPainter p(&page);
        QFont font(QStringLiteral("DejaVu Sans"));
        // A size in pixels keeps the print equally large whatever the screen's resolution.
        font.setPixelSize(40);
        p.setFont(font);
        p.setPen(Qt::black);
        // The point is the left end of the text's baseline, so the letters stand above y = 160.
        p.drawText(QPoint(60, 160), text);
    }
    page.save(path);
    return path;
}

} // namespace

class TestStudioMaking : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Puts the build folder at the front of PATH before packProgram() looks for the packer;
        // the rest of PATH stays usable.
        qputenv("PATH", QByteArray(NORVEL_BINARY_DIR) + ":" + qgetenv("PATH"));
        QVERIFY2(!BookMaking::packProgram().isEmpty(), "build norvel-pack first");
        QVERIFY(m_pages.isValid());
        // Four pages make the two spreads checked later. Only page 2 bears a sentence, so the
        // hotspots found in spread(1) come from it.
        for (int page = 2; page <= 5; ++page)
            m_request.pages << writePage(m_pages.path() + QString("/page-%1.png").arg(page),
                                         page == 2 ? QStringLiteral("Hello, I am Tom.")
                                                   : QString());
    }

    void theBookComesWhenTheMakeHasFinished() {
        QTemporaryDir out;
        MakeRequest request = m_request;
        request.bookDir = out.path() + "/newbook";
        MakeDialog dialog;
        dialog.setRequest(request);
        // The spies are attached before make(), since a signal sent earlier would go unrecorded.
        QSignalSpy made(&dialog, &MakeDialog::bookMade);
        QSignalSpy progress(&dialog.making(), &BookMaking::progress);
        QSignalSpy ended(&dialog.making(), &BookMaking::finished);
        dialog.make();
        // make() returns with the work still running, and BK must not be visible yet.
        QVERIFY(dialog.making().isRunning());
        QVERIFY(!QFileInfo::exists(request.bookDir + "/BK"));
        // wait() runs the event loop that the background work needs to report back, for up to
        // three minutes. The signal's first argument tells success, its third carries the message.
        QVERIFY(ended.wait(180000));
        QVERIFY2(ended.first().at(0).toBool(), qPrintable(ended.first().at(2).toString()));
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().first().toString(), QDir(request.bookDir).absolutePath());
        QVERIFY(!progress.isEmpty());
        // The last report reads 2 of 2, the same number as the book's spreads.
        QCOMPARE(progress.last().at(0).toInt(), 2);
        QCOMPARE(progress.last().at(1).toInt(), 2);
        QVERIFY(!QFileInfo::exists(request.bookDir + "/.BK.making"));
        QVERIFY(QFileInfo::exists(request.bookDir + "/BK-review/sentences.txt"));
        std::string error;
        const auto book = StudioBook::open(request.bookDir.toStdString(), error);
        QVERIFY2(book, error.c_str());
        QCOMPARE(book->spreadCount(), 2);
        QVERIFY(book->spread(1).picture);
        QVERIFY(!book->spread(1).hotspots.empty());
    }

    void aCancelledMakeLeavesNothing() {
        QTemporaryDir out;
        MakeRequest request = m_request;
        request.bookDir = out.path() + "/cancelled";
        BookMaking making;
        QSignalSpy finished(&making, &BookMaking::finished);
        QString error;
        QVERIFY(making.start(request, error));
        making.cancel();
        // The signal has to arrive through the event loop: wait() counts only signals that come
        // after it is called, so one sent from inside cancel() would let it time out.
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().at(0).toBool(), false);
        QVERIFY(finished.first().at(2).toString().startsWith("Cancelled"));
        // Hidden entries are listed too, so a leftover .BK.making would show. A folder that does
        // not exist also lists as empty, so the check holds whether or not the run removed
        // bookDir.
        QCOMPARE(
            QDir(request.bookDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }

    void refusedBeforeItBegins_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("no pages") << "pages";
        QTest::newRow("a book there already") << "book";
        QTest::newRow("no folder") << "folder";
    }
    void refusedBeforeItBegins() {
        QFETCH(QString, what);
        QTemporaryDir out;
        // Each row starts from a request that is otherwise complete and spoils one thing, so the
        // refusal can be traced to it.
        MakeRequest request = m_request;
        request.bookDir = out.path();
        if (what == "pages")
            request.pages.clear();
        else if (what == "book")
            QVERIFY(QDir(out.path()).mkdir("BK"));
        else
            request.bookDir.clear();
        BookMaking making;
        QString error;
        // The refusal comes from start() itself, with a reason and nothing left running, so no
        // signal has to be awaited.
        QVERIFY(!making.start(request, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!making.isRunning());
    }

private:
    // The page images live here for the whole run, because m_request holds only their paths. Tests
    // change their own copy of the request, never this one.
    QTemporaryDir m_pages;
    MakeRequest m_request;
};

// The dialog and the text drawn on the pages need a GUI application, which this main creates.
QTEST_MAIN(TestStudioMaking)
#include "test_studio_making.moc"
