// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/x11_desktop.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <xcb/xcb.h>

namespace norvel {

namespace {

// Null on any Qt platform but xcb, so callers must check it. The connection belongs to Qt and is
// never closed here.
xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name) {
    // The 0 (only_if_exists) has the server create a missing atom, so XCB_ATOM_NONE means the
    // request failed. The reply is the caller's to free, and free accepts null.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

int defaultScreenNumber() {
    // Qt connects to $DISPLAY (the command line cannot name another display).
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    // A null name makes xcb read $DISPLAY: ":0.1" gives screen 1, ":0" gives 0. A return of 0
    // means it could not be parsed.
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        screen = 0;
    std::free(host);
    return screen;
}

} // namespace

bool desktopShowsOpacity() {
    xcb_connection_t* c = x11Connection();
    if (!c)
        return false;
    const xcb_atom_t selection =
        internAtom(c, "_NET_WM_CM_S" + std::to_string(defaultScreenNumber()));
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    // The atom exists even with no compositor running, so only an owner window counts.
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

void skipTaskbar(QWidget* window) {
    xcb_connection_t* c = x11Connection();
    if (!c || !window)
        return;
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t hints[] = {internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                internAtom(c, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || hints[0] == XCB_ATOM_NONE || hints[1] == XCB_ATOM_NONE)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Appending keeps any states already in the property; replacing would drop them.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 2, hints);
    xcb_flush(c);
}

void syncDisplay() {
    xcb_connection_t* c = x11Connection();
    if (!c)
        return;
    // The server handles a connection's requests in order, so this reply proves the earlier ones
    // are done; the focus itself is discarded.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace norvel
