// SPDX-License-Identifier: GPL-3.0-or-later
// The video surface on a real X server, where the server enlarges the
// picture: the frame lands in the picture's place with its proportions and
// black bars, its colours as written, comes back by itself when a window
// over it goes (a paused picture gets no new frame), and leaves the screen
// with clearFrame. The test starts its own Xvfb and runs itself again on it.

#include "tests/e2e/x_session.h"
#include "widgets/video_surface.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <xcb/xcb.h>

using norvel::e2e::pollUntil;
using norvel::e2e::XServer;

namespace {

constexpr QSize kFrame(64, 48);
// Left half red, right half blue, a green line across the middle rows.
void writePattern(uchar* rows, qsizetype stride) {
    for (int y = 0; y < kFrame.height(); ++y)
        for (int x = 0; x < kFrame.width(); ++x) {
            uchar* p = rows + stride * y + x * 4;
            const bool middle = y == kFrame.height() / 2 - 1 || y == kFrame.height() / 2;
            const QRgb c = middle ? qRgb(0, 255, 0)
                                  : (x < kFrame.width() / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
            p[0] = static_cast<uchar>(qBlue(c));
            p[1] = static_cast<uchar>(qGreen(c));
            p[2] = static_cast<uchar>(qRed(c));
            p[3] = 255;
        }
}

CVideoSurface::Frame patternFrame() {
    CVideoSurface::Frame frame;
    frame.size = kFrame;
    frame.paintInto = [](uchar* rows, qsizetype stride, int) {
        writePattern(rows, stride);
        return true;
    };
    return frame; // no image: only the server can show it
}

// The whole screen as the server holds it (RGB32), read on a connection of its own.
QImage shot() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QImage screen;
    if (c != nullptr && xcb_connection_has_error(c) == 0) {
        const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const int w = root->width_in_pixels;
        const int h = root->height_in_pixels;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root->root, 0, 0, w, h, ~0u), nullptr);
        if (reply != nullptr && root->root_depth == 24 &&
            xcb_get_image_data_length(reply) >= w * h * 4)
            screen = QImage(xcb_get_image_data(reply), w, h, w * 4, QImage::Format_RGB32).copy();
        std::free(reply);
    }
    xcb_disconnect(c);
    return screen;
}

// A window with no frame at `geometry`, filled with `fill` where it is valid.
void placeWindow(QWidget& window, const QRect& geometry, const QColor& fill = QColor()) {
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setGeometry(geometry);
    if (!fill.isValid())
        return;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, fill);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

bool near(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) <= 24 && qAbs(qGreen(a) - qGreen(b)) <= 24 &&
           qAbs(qBlue(a) - qBlue(b)) <= 24;
}

} // namespace

class TestVideoSurfaceX11 : public QObject {
    Q_OBJECT
private slots:
    void scaledByTheServer_data();
    void scaledByTheServer();
    void backWhenUncovered();
    void clearFrameTakesItOff();
};

void TestVideoSurfaceX11::scaledByTheServer_data() {
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("picture"); // where the 4:3 frame goes in it
    QTest::newRow("bars left and right") << QSize(600, 300) << QRect(100, 0, 400, 300);
    QTest::newRow("bars above and below") << QSize(320, 400) << QRect(0, 80, 320, 240);
    QTest::newRow("shrunk") << QSize(32, 24) << QRect(0, 0, 32, 24);
}

void TestVideoSurfaceX11::scaledByTheServer() {
    QFETCH(QSize, area);
    QFETCH(QRect, picture);
    QWidget window;
    placeWindow(window, QRect(QPoint(50, 40), area), Qt::white);
    auto* surface = new CVideoSurface(&window);
    QVERIFY(surface->displayScales());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    surface->showFrame(patternFrame());
    QVERIFY2(surface->displayScales(), "the server refused the frame");
    const QPoint at = window.geometry().topLeft() + picture.topLeft();
    const QPoint redAt = at + QPoint(picture.width() / 4, picture.height() / 4);
    const QPoint blueAt = at + QPoint(picture.width() * 3 / 4, picture.height() * 3 / 4);
    const QPoint greenAt = at + QPoint(picture.width() / 2, picture.height() / 2);
    const QRect inWindow(window.geometry().topLeft(), area);
    // Outside the picture, the first pixel beside it and the window's far corner.
    QList<QPoint> bars;
    if (picture.left() > 0)
        bars << at + QPoint(-1, 0) << inWindow.topRight();
    if (picture.top() > 0)
        bars << at + QPoint(0, -1) << inWindow.bottomLeft();
    QImage screen;
    const auto shown = [&] {
        screen = shot();
        for (const QPoint& bar : bars)
            if (screen.pixel(bar) != qRgb(0, 0, 0))
                return false;
        // The picture's corners are its own.
        return near(screen.pixel(redAt), qRgb(255, 0, 0)) &&
               near(screen.pixel(blueAt), qRgb(0, 0, 255)) &&
               near(screen.pixel(at), qRgb(255, 0, 0)) &&
               near(screen.pixel(at + QPoint(picture.width() - 1, picture.height() - 1)),
                    qRgb(0, 0, 255));
    };
    QVERIFY2(pollUntil(shown, 3000), "the picture or its bars are not where they belong");
    if (picture.height() >= 100)
        QVERIFY(qGreen(screen.pixel(greenAt)) > 100);
}

void TestVideoSurfaceX11::backWhenUncovered() {
    QWidget window;
    placeWindow(window, QRect(40, 40, 400, 300));
    auto* surface = new CVideoSurface(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    surface->showFrame(patternFrame());
    const QPoint red(40 + 100, 40 + 75);
    QVERIFY(pollUntil([&] { return near(shot().pixel(red), qRgb(255, 0, 0)); }, 3000));
    // A window over the picture, then gone: no new frame comes.
    {
        QWidget cover;
        placeWindow(cover, QRect(0, 0, 300, 250), QColor(128, 128, 128));
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        QVERIFY(pollUntil([&] { return near(shot().pixel(red), qRgb(128, 128, 128)); }, 3000));
    }
    QVERIFY2(pollUntil([&] { return near(shot().pixel(red), qRgb(255, 0, 0)); }, 3000),
             "the uncovered picture was not painted again");
}

void TestVideoSurfaceX11::clearFrameTakesItOff() {
    QWidget window;
    placeWindow(window, QRect(40, 40, 400, 300), Qt::white);
    auto* surface = new CVideoSurface(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    surface->showFrame(patternFrame());
    const QPoint red(40 + 100, 40 + 75);
    QVERIFY(pollUntil([&] { return near(shot().pixel(red), qRgb(255, 0, 0)); }, 3000));
    surface->clearFrame();
    QVERIFY2(pollUntil([&] { return shot().pixel(red) == qRgb(255, 255, 255); }, 3000),
             "the picture stayed after clearFrame");
}

int main(int argc, char** argv) {
    // The first run starts the server and runs the test again on it.
    if (qEnvironmentVariableIsEmpty("NORVEL_TEST_ON_X")) {
        QCoreApplication app(argc, argv);
        XServer server;
        if (!server.start()) {
            qWarning("%s", qPrintable(server.error()));
            return 1;
        }
        QProcess again;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NORVEL_TEST_ON_X", server.display());
        env.insert("DISPLAY", server.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        again.setProcessEnvironment(env);
        again.setProcessChannelMode(QProcess::ForwardedChannels);
        again.start(QCoreApplication::applicationFilePath(), app.arguments().mid(1));
        if (!again.waitForFinished(240000)) {
            again.kill();
            again.waitForFinished(3000);
            return 1;
        }
        return again.exitStatus() == QProcess::NormalExit ? again.exitCode() : 1;
    }
    QApplication app(argc, argv);
    TestVideoSurfaceX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_video_surface_x11.moc"
