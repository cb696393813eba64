// SPDX-License-Identifier: GPL-3.0-or-later
// The splash under the offscreen platform: where it shows, what it shows, and
// that it goes away by itself once an event loop runs, fading or not.

#include "app/splash_wnd.h"
#include "platform/own_resources.h"
#include "logic/package/resource_ids.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QtTest>

class TestSplash : public QObject {
    Q_OBJECT
private slots:
    void showsBitmapCentredAboveAllWithoutTaskbarEntry();
    void closesOnceTheLoopRunsAfterTheStartPause_data();
    void closesOnceTheLoopRunsAfterTheStartPause();
    void closesByItsTimerWithoutEndingTheRunningLoop();
};

void TestSplash::showsBitmapCentredAboveAllWithoutTaskbarEntry() {
    QPointer<CSplashWnd> splash = new CSplashWnd(false);
    QVERIFY(splash->isVisible());
    QCOMPARE(splash->size(), QSize(800, 441));
    // The offscreen screen is 800 x 800 with no panel: centred, the 441 rows
    // leave 359 free, 179 above (the odd one goes below).
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
    QCOMPARE(splash->geometry(), QRect(0, 179, 800, 441));
    // A tool window is what the window manager keeps off the taskbar.
    QCOMPARE(splash->windowType(), Qt::Tool);
    QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash->testAttribute(Qt::WA_DeleteOnClose));

    const QImage shown = splash->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage bitmap = norvel::loadBitmap(norvel::res::kBitmapSplash);
    QVERIFY2(!bitmap.isNull(), "bitmap 140 missing from the resources");
    QCOMPARE(shown, bitmap.convertToFormat(QImage::Format_RGB32)); // one to one
    delete splash.data();
}

void TestSplash::closesOnceTheLoopRunsAfterTheStartPause_data() {
    QTest::addColumn<bool>("fade");
    QTest::newRow("no compositor: no fade") << false;
    QTest::newRow("compositor: fade in and out") << true;
}

void TestSplash::closesOnceTheLoopRunsAfterTheStartPause() {
    QFETCH(bool, fade);
    QElapsedTimer clock;
    clock.start();
    QPointer<CSplashWnd> splash = new CSplashWnd(fade);
    if (fade) {
        QVERIFY(clock.elapsed() >= CSplashWnd::kFadeMs); // the fade-in is over on return
        QCOMPARE(splash->windowOpacity(), 1.0);
    }
    QVERIFY(splash->isVisible());
    // Start-up blocks the thread; without a loop nothing closes the splash.
    QThread::msleep(2500);
    QVERIFY(splash && splash->isVisible());

    // The first loop finds the timer overdue.
    clock.restart();
    QTRY_VERIFY_WITH_TIMEOUT(!splash || splash->windowOpacity() < 1.0 || !splash->isVisible(),
                             1000);
    if (fade) {
        QVERIFY(splash && splash->isVisible()); // fading out, still on screen
        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 3000);
        QVERIFY(clock.elapsed() >= CSplashWnd::kFadeMs - 100);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 1000); // closed and deleted
    }
    QVERIFY(clock.elapsed() < 3000);
}

void TestSplash::closesByItsTimerWithoutEndingTheRunningLoop() {
    QElapsedTimer clock;
    clock.start(); // the timer runs from the window's creation
    QPointer<CSplashWnd> splash = new CSplashWnd(false);
    // Stands in for the main window's modal loop: it must outlive the splash.
    QEventLoop loop;
    qint64 closedAt = -1;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (!splash && closedAt < 0)
            closedAt = clock.elapsed();
    });
    poll.start(10);
    QTimer::singleShot(3500, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY2(clock.elapsed() >= 3500, "the splash's close ended the running loop");
    // Qt's coarse timers may fire up to 5 % early.
    QVERIFY2(closedAt >= CSplashWnd::kCloseTimerMs * 95 / 100 - 20,
             qPrintable(QString::number(closedAt)));
    QVERIFY(closedAt < CSplashWnd::kCloseTimerMs + 1000);
}

QTEST_MAIN(TestSplash)
#include "test_splash.moc"
