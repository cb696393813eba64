// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture enlarged by the X server instead of by us: the picture's rows
// are written at their own size into shared memory (MIT-SHM) and the server
// scales them bilinearly into a child window of ours with RENDER (a picture
// transform, the "bilinear" filter, one Composite). On a machine whose X
// server draws RENDER on the graphics chip (the modesetting driver's glamor)
// the enlargement costs neither our process nor the processor.
//
// The child window covers only the picture; it takes no input (clicks,
// keys and the pointer go to the window below, as if it were not there) and
// repaints itself when it is uncovered. Only on Qt's xcb platform and a
// local server with RENDER 0.10 and shared pixmaps; create() is null
// everywhere else, and the caller paints the picture itself.

#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>

class X11VideoOutput {
public:
    // Writes `size` rows of pixels (B, G, R, 255 in memory), `stride` bytes apart.
    using WriteRows = std::function<bool(std::uint8_t* rows, std::ptrdiff_t stride)>;

    // Null unless the display can take it (see above).
    static std::unique_ptr<X11VideoOutput> create();
    ~X11VideoOutput();
    X11VideoOutput(const X11VideoOutput&) = delete;
    X11VideoOutput& operator=(const X11VideoOutput&) = delete;

    // Shows a picture of `size` pixels scaled into `area` of the X window
    // `parent` (in its pixels). False, with nothing shown, when the server
    // refuses a step or `write` fails; the caller then paints it itself.
    bool show(std::uint32_t parent, const QRect& area, QSize size, const WriteRows& write);
    // Takes the picture off the screen (the next show() puts one back).
    void hide();

private:
    struct Impl;
    explicit X11VideoOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};
