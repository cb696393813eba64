// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the splash needs to know of the X11 desktop it runs on. On any other
// platform (offscreen, Wayland) these answer "no" or do nothing.

class QWidget;

namespace norvel {

// True when a compositing manager owns _NET_WM_CM_S<screen>, so that window
// opacity is actually shown; without one an opacity below 1 is either ignored
// or, once a compositor starts, leaves the window see-through.
bool desktopShowsOpacity();

// Asks taskbars and pagers to leave the window out (_NET_WM_STATE_SKIP_*).
// Call after the native window exists and before it is shown; Qt merges its
// own states into these when it maps the window.
void skipTaskbar(QWidget* window);

// Sends what Qt has queued for the X server and waits until the server has
// handled it, so a painted window is on screen before the thread blocks.
void syncDisplay();

} // namespace norvel
