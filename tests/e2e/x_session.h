// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// End-to-end test helpers: a private X server (Xvfb on a display number it
// picks itself), programs run against it, xdotool, and screenshots of the
// whole screen read straight from the server. Every wait is bounded and every
// process started here is killed when its owner goes.

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

struct xcb_connection_t;

namespace norvel::e2e {

class XServer {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    explicit XServer(QSize screen = QSize(kWidth, kHeight)) : m_screen(screen) {}
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts Xvfb with -displayfd; false (with the reason in error()) when it
    // does not come up within the timeout.
    bool start(int timeoutMs = 15000);
    QString display() const { return m_display; }
    QString error() const { return m_error; }

    // The whole screen as the server holds it (RGB32); null on failure.
    QImage grab() const;

    // Runs xdotool on this display; its standard output, trimmed ("" on failure).
    QString xdotool(const QStringList& args, int timeoutMs = 10000) const;
    // Ids of the mapped windows whose name matches the regular expression.
    QStringList findWindows(const QString& nameRegex) const;
    // Polls for a window until timeoutMs; its id or "".
    QString waitForWindow(const QString& nameRegex, int timeoutMs) const;
    // Position on screen and size; invalid when the window is gone.
    QRect windowGeometry(const QString& window) const;
    void click(const QString& window, int x, int y) const;
    // Gives the window the input focus, then types the key (XTEST).
    void key(const QString& window, const QString& keyName) const;

    // Mapped children of the root window with the given size (xcb ids).
    QList<quint32> mappedWindowsSized(QSize size) const;
    // The window's _NET_WM_WINDOW_OPACITY, 0xffffffff being opaque; -1 when
    // the window has none (also opaque), -2 when it cannot be read.
    qint64 windowOpacity(quint32 window) const;

private:
    QSize m_screen;
    QProcess m_server;
    QString m_display;
    QString m_error;
};

// Owns the compositing manager selection _NET_WM_CM_S0 while it lives, so a
// program on the display takes window opacity for shown (Xvfb draws every
// window opaque all the same).
class CompositorStandIn {
public:
    explicit CompositorStandIn(const XServer& server);
    ~CompositorStandIn();
    CompositorStandIn(const CompositorStandIn&) = delete;
    CompositorStandIn& operator=(const CompositorStandIn&) = delete;
    bool owns() const { return m_owns; }

private:
    xcb_connection_t* m_connection = nullptr;
    bool m_owns = false;
};

// A program run on the X server with its own environment; killed on destruction.
class Program {
public:
    Program(const XServer& server, const QString& runtimeDir);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Extra or replaced environment variables for the next start.
    void setEnv(const QString& name, const QString& value) { m_env.insert(name, value); }
    bool start(const QString& program, const QStringList& args, const QString& workingDir);
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Waits for the end; true when it ended by itself within the time.
    bool waitForExit(int timeoutMs);
    qint64 processId() const { return m_process.processId(); }
    int exitCode() const { return m_process.exitCode(); }
    bool exitedNormally() const { return m_process.exitStatus() == QProcess::NormalExit; }
    QString output() const { return m_output; }
    void kill();

private:
    QProcess m_process;
    QProcessEnvironment m_env;
    QString m_output;
};

// Makes `path` (and its parents) a runtime folder as the session's own is:
// the user's alone (0700), so that the program's lock goes there. False when
// it cannot be made.
bool makePrivateRuntimeDir(const QString& path);

// Calls probe until it returns true or timeoutMs have passed, pumping the
// event loop in between; the last result.
bool pollUntil(const std::function<bool()>& probe, int timeoutMs, int intervalMs = 50);

// Share of the pixels of `expected` that `shot` shows at `at` within `tolerance`.
double matchingShare(const QImage& shot, QPoint at, const QImage& expected, int tolerance = 0);

} // namespace norvel::e2e
