// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/e2e/x_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace norvel::e2e {

// An already existing folder passes mkpath too, and setPermissions then replaces its whole mode,
// so group and others lose any access they had. The result is mode 0700, which the XDG rules
// demand of a runtime folder.
bool makePrivateRuntimeDir(const QString& path) {
    return QDir().mkpath(path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The probe runs before the clock is read, so it is tried at least once even with a timeout of 0,
// and a success that comes late still counts. The time limit is not exact: a slow probe or the
// last pause can run past it.
bool pollUntil(const std::function<bool()>& probe, int timeoutMs, int intervalMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (probe())
            return true;
        if (clock.elapsed() >= timeoutMs)
            return false;
        // processEvents returns as soon as no events are left, so the sleep is what keeps the loop
        // from spinning. Events are handled here because the probes may depend on Qt objects in
        // this thread.
        QCoreApplication::processEvents(QEventLoop::AllEvents, intervalMs);
        QThread::msleep(static_cast<unsigned long>(intervalMs));
    }
}

namespace {

// The 0 for only_if_exists makes the server create the atom if nobody has used the name yet.
// Waiting for the reply makes this a round trip; a failed one gives XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Ties one xcb connection to a scope, so the early returns of its users cannot leak it.
// xcb_connect reports failure through a connection in error state rather than null, so ok() must
// be asked before screen() or root(), and even a failed connection is disconnected.
struct Connection {
    explicit Connection(const QString& display)
        : c(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {}
    ~Connection() {
        if (c)
            xcb_disconnect(c);
    }
    bool ok() const { return c && !xcb_connection_has_error(c); }
    // The display's one screen.
    const xcb_screen_t* screen() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data; }
    xcb_window_t root() const { return screen()->root; }
    xcb_connection_t* c;
};

} // namespace

// Asks the server to end first and forces it only after 3 seconds, waiting each time so that the
// process is gone before its QProcess is destroyed.
XServer::~XServer() {
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(3000)) {
            m_server.kill();
            m_server.waitForFinished(3000);
        }
    }
}

bool XServer::start(int timeoutMs) {
    // Xvfb writes the number of the display it found free to the descriptor
    // named by -displayfd: its standard output here.
    m_server.setProgram(QStringLiteral("Xvfb"));
    m_server.setArguments({"-displayfd", "1", "-screen", "0",
                           QStringLiteral("%1x%2x24").arg(m_screen.width()).arg(m_screen.height()),
                           "-nolisten", "tcp", "-noreset"});
    // Kept apart so that messages on standard error cannot mix with the display number, and can be
    // quoted if the start fails.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start();
    if (!m_server.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("Xvfb did not start: ") + m_server.errorString();
        return false;
    }
    // The number may arrive in pieces, so only the newline marks it complete: "1" could be the
    // start of "12\n". The wait also stops when the server dies, which is why the parse below has
    // to succeed as well. An output of "12\n" gives the display ":12".
    QByteArray out;
    const bool got = pollUntil(
        [&] {
            m_server.waitForReadyRead(20);
            out += m_server.readAllStandardOutput();
            return out.contains('\n') || m_server.state() == QProcess::NotRunning;
        },
        timeoutMs, 1);
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (!got || !ok) {
        m_error = QStringLiteral("Xvfb gave no display number: ") +
                  QString::fromLocal8Bit(m_server.readAllStandardError());
        return false;
    }
    m_display = QStringLiteral(":%1").arg(number);
    return true;
}

// Each call opens its own connection and copies the root window, so the shot holds whatever is on
// screen at that moment. Every failure gives a null image, which callers that poll can treat as
// "not there yet".
QImage XServer::grab() const {
    Connection x(m_display);
    if (!x.ok())
        return {};
    const xcb_screen_t* screen = x.screen();
    if (!screen || screen->root_depth != 24)
        return {};
    const int w = screen->width_in_pixels;
    const int h = screen->height_in_pixels;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        x.c, xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, w, h, ~0u), nullptr);
    if (!reply)
        return {};
    // The QImage built on the reply only borrows its memory, so copy() must take the pixels before
    // the reply is freed. A reply too short for w * h * 4 bytes leaves the shot null.
    QImage shot;
    // 24-bit depth comes as 32 bits per pixel, blue first: Qt's RGB32.
    if (xcb_get_image_data_length(reply) >= w * h * 4)
        shot = QImage(xcb_get_image_data(reply), w, h, w * 4, QImage::Format_RGB32).copy();
    std::free(reply);
    return shot;
}

// Runs the tool against this server's display, whatever DISPLAY the test itself inherited. A
// missing tool or a timeout gives an empty string, and the exit code is not looked at, so callers
// see failure only as missing output.
QString XServer::xdotool(const QStringList& args, int timeoutMs) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QStringList XServer::findWindows(const QString& nameRegex) const {
    const QString out = xdotool({"search", "--onlyvisible", "--name", nameRegex});
    return out.isEmpty() ? QStringList() : out.split('\n', Qt::SkipEmptyParts);
}

// Gives the first match, or an empty string after the timeout. The name is a regular expression,
// so a caller that wants an exact title must anchor it with ^ and $.
QString XServer::waitForWindow(const QString& nameRegex, int timeoutMs) const {
    QString found;
    pollUntil(
        [&] {
            const QStringList ids = findWindows(nameRegex);
            found = ids.isEmpty() ? QString() : ids.first();
            return !found.isEmpty();
        },
        timeoutMs, 100);
    return found;
}

QRect XServer::windowGeometry(const QString& window) const {
    QRect r;
    // The sizes start at -1 so that a call without usable output yields a null QRect. Lines
    // "X=90", "Y=38", "WIDTH=1100" and "HEIGHT=723" give QRect(90, 38, 1100, 723); other keys are
    // ignored.
    int x = 0, y = 0, w = -1, h = -1;
    for (const QString& line :
         xdotool({"getwindowgeometry", "--shell", window}).split('\n', Qt::SkipEmptyParts)) {
        const QString value = line.section('=', 1);
        if (line.startsWith("X="))
            x = value.toInt();
        else if (line.startsWith("Y="))
            y = value.toInt();
        else if (line.startsWith("WIDTH="))
            w = value.toInt();
        else if (line.startsWith("HEIGHT="))
            h = value.toInt();
    }
    if (w >= 0 && h >= 0)
        r = QRect(x, y, w, h);
    return r;
}

// The position is relative to the window, but the click itself goes to whatever lies under the
// pointer, as a real one would. Sending it with --window would make a synthetic event, which many
// programs ignore.
void XServer::click(const QString& window, int x, int y) const {
    xdotool({"mousemove", "--window", window, QString::number(x), QString::number(y)});
    xdotool({"click", "1"});
}

// The key goes to the window that has the focus, so --sync waits for the focus to move before it
// is pressed.
void XServer::key(const QString& window, const QString& keyName) const {
    xdotool({"windowfocus", "--sync", window});
    xdotool({"key", keyName});
}

// Looks only at direct children of the root, in stacking order from the bottom up, and matches by
// exact size without the border.
QList<quint32> XServer::mappedWindowsSized(QSize size) const {
    QList<quint32> found;
    Connection x(m_display);
    if (!x.ok())
        return found;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(x.c, xcb_query_tree(x.c, x.root()), nullptr);
    if (!tree)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        // A window can vanish after the tree was read. Its replies are then null, so it is
        // skipped, and free accepts the null pointers.
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            x.c, xcb_get_window_attributes(x.c, children[i]), nullptr);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, children[i]), nullptr);
        if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            geometry->width == size.width() && geometry->height == size.height())
            found.append(children[i]);
        std::free(attributes);
        std::free(geometry);
    }
    std::free(tree);
    return found;
}

// Returns -2 when the server gives no answer, for example because the window is gone, -1 when the
// property is not set, and otherwise 0 to 0xffffffff. The 64-bit type leaves room for the negative
// marks beside the full 32-bit range.
qint64 XServer::windowOpacity(quint32 window) const {
    Connection x(m_display);
    if (!x.ok())
        return -2;
    const xcb_atom_t opacity = internAtom(x.c, "_NET_WM_WINDOW_OPACITY");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x.c, xcb_get_property(x.c, 0, window, opacity, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    qint64 value = -2;
    if (reply) {
        value = -1;
        if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            value = *static_cast<const quint32*>(xcb_get_property_value(reply));
        std::free(reply);
    }
    return value;
}

// Owning the selection _NET_WM_CM_S0 is how a compositor announces itself for screen 0; nothing is
// composited here. The connection stays open as a member because the server drops the window, and
// the selection with it, once the connection closes.
CompositorStandIn::CompositorStandIn(const XServer& server)
    : m_connection(xcb_connect(server.display().toLocal8Bit().constData(), nullptr)) {
    if (!m_connection || xcb_connection_has_error(m_connection))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const xcb_window_t owner = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, owner, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t selection = internAtom(m_connection, "_NET_WM_CM_S0");
    xcb_set_selection_owner(m_connection, owner, selection, XCB_CURRENT_TIME);
    // Reading the owner back confirms the claim, and the round trip ensures the server has handled
    // it before a program is started.
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
    m_owns = reply && reply->owner == owner;
    std::free(reply);
}

CompositorStandIn::~CompositorStandIn() {
    if (m_connection)
        xcb_disconnect(m_connection);
}

// The server must already be started, since its display name is copied here. The runtime folder
// decides which programs share their per-user state: two given the same path can find each other.
Program::Program(const XServer& server, const QString& runtimeDir)
    : m_env(QProcessEnvironment::systemEnvironment()) {
    m_env.insert("DISPLAY", server.display());
    m_env.insert("QT_QPA_PLATFORM", "xcb");
    m_env.insert("SDL_AUDIODRIVER", "dummy");
    m_env.insert("XDG_RUNTIME_DIR", runtimeDir);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

Program::~Program() {
    kill();
}

bool Program::start(const QString& program, const QStringList& args, const QString& workingDir) {
    m_output.clear();
    // The environment is handed over at this point, so variables set later do not reach the
    // running process.
    m_process.setProcessEnvironment(m_env);
    m_process.setWorkingDirectory(workingDir);
    m_process.start(program, args);
    return m_process.waitForStarted(10000);
}

// Waits in slices of 20 ms and gathers output between them, so that it is kept even when the wait
// times out. The read after the loop takes what is still buffered.
bool Program::waitForExit(int timeoutMs) {
    const bool ended = pollUntil(
        [&] {
            m_process.waitForFinished(20);
            m_output += QString::fromLocal8Bit(m_process.readAll());
            return m_process.state() == QProcess::NotRunning;
        },
        timeoutMs, 1);
    m_output += QString::fromLocal8Bit(m_process.readAll());
    return ended;
}

// Waits after the kill so that the process no longer uses its folder or the display when the
// caller tears them down.
void Program::kill() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

// Gives the share of the expected picture's pixels whose red, green and blue each lie within the
// tolerance. Pixels that fall outside the shot count as misses: an 800 pixel wide picture with 400
// columns off the edge reaches 0.5 at most. For 800 x 441, a share above 0.99 needs more than
// 349272 of 352800 pixels.
double matchingShare(const QImage& shot, QPoint at, const QImage& expected, int tolerance) {
    if (shot.isNull() || expected.isNull())
        return 0.0;
    // Brings the expected picture to 32 bits per pixel so its lines can be read as QRgb. The shot
    // is read the same way without conversion, so it must already have such a format, as grab()
    // delivers.
    const QImage want = expected.convertToFormat(QImage::Format_RGB32);
    qint64 same = 0;
    for (int y = 0; y < want.height(); ++y) {
        const int sy = at.y() + y;
        if (sy < 0 || sy >= shot.height())
            continue;
        const auto* w = reinterpret_cast<const QRgb*>(want.constScanLine(y));
        const auto* s = reinterpret_cast<const QRgb*>(shot.constScanLine(sy));
        for (int x = 0; x < want.width(); ++x) {
            const int sx = at.x() + x;
            if (sx < 0 || sx >= shot.width())
                continue;
            if (std::abs(qRed(w[x]) - qRed(s[sx])) <= tolerance &&
                std::abs(qGreen(w[x]) - qGreen(s[sx])) <= tolerance &&
                std::abs(qBlue(w[x]) - qBlue(s[sx])) <= tolerance)
                ++same;
        }
    }
    return static_cast<double>(same) / (static_cast<double>(want.width()) * want.height());
}

} // namespace norvel::e2e
