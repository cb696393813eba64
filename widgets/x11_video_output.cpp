// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/x11_video_output.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSysInfo>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <utility>
#include <vector>
#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace {

// Puts video pictures on screen by letting the X server do the scaling. create() checks that the
// display can do it and gathers the RENDER formats. show() then has the caller write pixels into
// one of two shared-memory buffers, sizes and maps a child window, and composites the buffer into
// it. The buffers alternate, so the one last shown stays intact for repaints, which the native
// event filter starts on Expose. An X id of 0 means "not created" throughout, and cleanup relies
// on that.
constexpr char kFilter[] = "bilinear";

// Owns a reply that xcb allocated with malloc and frees it at the end of the scope. A null reply,
// which is how xcb reports failure, tests false. Don't copy one: both copies would free the same
// reply.
template <typename Reply> struct Freed {
    Reply* reply;
    ~Freed() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

// Waits for the server's verdict on a checked request, which costs a round trip. That is why it is
// used for setting up windows and buffers and not for the requests sent with each picture.
bool succeeded(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    std::free(error);
    return error == nullptr;
}

// Converts to RENDER's 16.16 fixed point, rounded to nearest: 0.5 becomes 32768 and 1.0 becomes
// 65536.
xcb_render_fixed_t fixed(double value) {
    return static_cast<xcb_render_fixed_t>(std::lround(value * 65536.0));
}

// Shared memory the server reads as a pixmap of ours.
struct Buffer {
    // Set as the last step of allocate(), so a buffer that failed halfway keeps the invalid
    // default size. That never equals the non-empty size show() asks for, and the next show()
    // tries again.
    QSize size;
    int shmId = -1;
    std::uint8_t* pixels = nullptr;
    xcb_shm_seg_t segment = 0;
    xcb_pixmap_t pixmap = 0;
    xcb_render_picture_t picture = 0;
    // A request sent after the last Composite that read this buffer: once
    // its reply is in, the server has read it and it may be written again.
    bool readPending = false;
    xcb_get_input_focus_cookie_t read{};
};

} // namespace

// Holds the X resources and doubles as the event filter. The connection belongs to Qt, so it is
// used here but never closed. Requests join Qt's own on that connection, and errors left unclaimed
// would end up among its events.
struct X11VideoOutput::Impl : QAbstractNativeEventFilter {
    xcb_connection_t* c = nullptr;
    xcb_render_pictformat_t rgb24 = 0;
    std::vector<std::pair<xcb_visualid_t, xcb_render_pictformat_t>> visualFormats;

    xcb_window_t parent = 0;
    xcb_window_t window = 0;
    xcb_render_picture_t windowPicture = 0;
    QRect area;
    bool mapped = false;
    Buffer buffers[2];
    int next = 0;   // the buffer the next picture goes into
    int shown = -1; // the buffer on the screen

    ~Impl() override {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
        for (Buffer& buffer : buffers)
            release(buffer);
        destroyWindow();
        xcb_flush(c);
    }

    // The server may already have destroyed the window with its parent: an
    // error then is expected, and nobody waits for it.
    void discard(xcb_void_cookie_t cookie) { xcb_discard_reply(c, cookie.sequence); }

    // Leaves the state as if no window had ever been made. The cleared area makes the next show()
    // send the geometry again, and shown = -1 keeps the filter from repainting. The buffers are
    // not touched.
    void destroyWindow() {
        if (windowPicture != 0)
            discard(xcb_render_free_picture_checked(c, windowPicture));
        if (window != 0)
            discard(xcb_destroy_window_checked(c, window));
        windowPicture = 0;
        window = 0;
        parent = 0;
        mapped = false;
        area = QRect();
        shown = -1;
    }

    void waitRead(Buffer& buffer) {
        if (!buffer.readPending)
            return;
        // Blocks until the reply arrives. The server handles one connection's requests in order,
        // so this reply cannot overtake the Composite sent before it.
        std::free(xcb_get_input_focus_reply(c, buffer.read, nullptr));
        buffer.readPending = false;
    }

    // Copes with a buffer at any stage of allocate(), since each step is undone only if its field
    // is set. It waits for the server's read first, then takes things down in reverse order of
    // creation, and the final reset makes a second call harmless.
    void release(Buffer& buffer) {
        waitRead(buffer);
        if (buffer.picture != 0)
            xcb_render_free_picture(c, buffer.picture);
        if (buffer.pixmap != 0)
            xcb_free_pixmap(c, buffer.pixmap);
        if (buffer.segment != 0)
            xcb_shm_detach(c, buffer.segment);
        if (buffer.pixels != nullptr)
            ::shmdt(buffer.pixels);
        if (buffer.shmId >= 0)
            ::shmctl(buffer.shmId, IPC_RMID, nullptr);
        buffer = Buffer();
    }

    // Replaces whatever the buffer held with a segment, a pixmap on it and a picture on that
    // pixmap. It needs an existing window, because the pixmap is created for that window's screen.
    // On failure the buffer is left empty.
    bool allocate(Buffer& buffer, QSize size) {
        release(buffer);
        // The cast comes first so that the product is computed in size_t. At 1280 x 720 this gives
        // 3686400 bytes, but the largest size show() accepts would overflow an int.
        const std::size_t bytes = static_cast<std::size_t>(size.width()) * 4 * size.height();
        buffer.shmId = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (buffer.shmId < 0)
            return false;
        void* at = ::shmat(buffer.shmId, nullptr, 0);
        // shmat() reports failure with the address -1, not with null.
        if (at == reinterpret_cast<void*>(-1)) {
            release(buffer);
            return false;
        }
        buffer.pixels = static_cast<std::uint8_t*>(at);
        buffer.segment = xcb_generate_id(c);
        // Writable for the server, as a pixmap on it must be (it only reads
        // it); a server on another machine refuses it.
        if (!succeeded(c, xcb_shm_attach_checked(c, buffer.segment,
                                                 static_cast<std::uint32_t>(buffer.shmId), 0))) {
            // The server never took this id, so it is cleared before release(), which would
            // otherwise send a detach for it. The pixmap and the picture below follow the same
            // pattern.
            buffer.segment = 0;
            release(buffer);
            return false;
        }
        // Gone with the last detach: ours and the server's.
        ::shmctl(buffer.shmId, IPC_RMID, nullptr);
        // The segment is already marked for removal, so release() must not try to remove it again.
        buffer.shmId = -1;
        buffer.pixmap = xcb_generate_id(c);
        if (!succeeded(c, xcb_shm_create_pixmap_checked(
                              c, buffer.pixmap, window, static_cast<std::uint16_t>(size.width()),
                              static_cast<std::uint16_t>(size.height()), 24, buffer.segment, 0))) {
            buffer.pixmap = 0;
            release(buffer);
            return false;
        }
        buffer.picture = xcb_generate_id(c);
        // Pad: the filter reads the edge pixels past the edge, not black.
        const std::uint32_t repeat = XCB_RENDER_REPEAT_PAD;
        if (!succeeded(c, xcb_render_create_picture_checked(c, buffer.picture, buffer.pixmap, rgb24,
                                                            XCB_RENDER_CP_REPEAT, &repeat))) {
            buffer.picture = 0;
            release(buffer);
            return false;
        }
        // The length leaves out the terminating zero: 8 bytes for "bilinear".
        xcb_render_set_picture_filter(c, buffer.picture, sizeof kFilter - 1, kFilter, 0, nullptr);
        buffer.size = size;
        return true;
    }

    xcb_render_pictformat_t formatOf(xcb_visualid_t visual) const {
        for (const auto& [id, format] : visualFormats)
            if (id == visual)
                return format;
        return 0;
    }

    // Starts afresh under another parent. Both buffers are dropped too, so show() has to allocate
    // against the new window. The window begins unmapped at 1 x 1, and show() gives it its real
    // geometry.
    bool makeWindow(xcb_window_t newParent) {
        destroyWindow();
        for (Buffer& buffer : buffers)
            release(buffer);
        Freed<xcb_get_window_attributes_reply_t> attributes{
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, newParent), nullptr)};
        if (!attributes)
            return false;
        // The child copies its visual from the parent, so its picture needs the format that
        // belongs to the parent's visual. An unknown visual gives 0 and the window is refused.
        const xcb_render_pictformat_t format = formatOf(attributes->visual);
        if (format == 0)
            return false;
        window = xcb_generate_id(c);
        // No background: an uncovered part keeps what was there until the
        // picture is composited again (at once, on its Expose). Only
        // exposures are selected, so the pointer's and the keys' events go
        // on to the window below.
        const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, XCB_EVENT_MASK_EXPOSURE};
        if (!succeeded(c,
                       xcb_create_window_checked(
                           c, XCB_COPY_FROM_PARENT, window, newParent, 0, 0, 1, 1, 0,
                           XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                           XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values))) {
            window = 0;
            return false;
        }
        parent = newParent;
        windowPicture = xcb_generate_id(c);
        if (!succeeded(c, xcb_render_create_picture_checked(c, windowPicture, window, format, 0,
                                                            nullptr))) {
            windowPicture = 0;
            destroyWindow();
            return false;
        }
        return true;
    }

    // Draws one buffer over the whole window and leaves a marker request behind it for waitRead().
    // The buffer must be allocated and the area non-empty, since the scale divides by it.
    void composite(int index) {
        Buffer& buffer = buffers[index];
        // Where the window's pixel centres fall in the picture.
        const xcb_render_transform_t scale = {
            fixed(static_cast<double>(buffer.size.width()) / area.width()),
            0,
            0,
            0,
            fixed(static_cast<double>(buffer.size.height()) / area.height()),
            0,
            0,
            0,
            fixed(1.0)};
        xcb_render_set_picture_transform(c, buffer.picture, scale);
        xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, buffer.picture, XCB_RENDER_PICTURE_NONE,
                             windowPicture, 0, 0, 0, 0, 0, 0,
                             static_cast<std::uint16_t>(area.width()),
                             static_cast<std::uint16_t>(area.height()));
        // A repaint can composite a buffer whose earlier marker is still unread. The newer marker
        // covers both reads, so the older reply is dropped instead of piling up in xcb.
        if (buffer.readPending)
            xcb_discard_reply(c, buffer.read.sequence);
        buffer.read = xcb_get_input_focus(c);
        buffer.readPending = true;
        xcb_flush(c);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (window == 0 || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only says that another client sent the event, so it is masked off before
        // comparing.
        if ((event->response_type & 0x7f) != XCB_EXPOSE)
            return false;
        const auto* expose = static_cast<const xcb_expose_event_t*>(message);
        if (expose->window != window)
            return false;
        // One uncovering can arrive as several Expose events, with count telling how many still
        // follow. Since composite() redraws the whole window, acting on the last one is enough.
        if (expose->count == 0 && shown >= 0 && mapped)
            composite(shown);
        return true;
    }
};

std::unique_ptr<X11VideoOutput> X11VideoOutput::create() {
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c == nullptr || xcb_connection_has_error(c))
        return nullptr;
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Our rows as the server reads them: 32 bits a pixel, blue first, no padding.
    bool rowsMatch = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    // Without this flag, a server that lists no depth 24 format at all would pass on its byte
    // order alone.
    bool depth24 = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == 24) {
            depth24 = true;
            rowsMatch = rowsMatch && it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
        }
    if (!rowsMatch || !depth24)
        return nullptr;
    const xcb_query_extension_reply_t* render = xcb_get_extension_data(c, &xcb_render_id);
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (render == nullptr || !render->present || shm == nullptr || !shm->present)
        return nullptr;
    Freed<xcb_render_query_version_reply_t> renderVersion{xcb_render_query_version_reply(
        c, xcb_render_query_version(c, XCB_RENDER_MAJOR_VERSION, XCB_RENDER_MINOR_VERSION),
        nullptr)};
    // 0.10: the pad repeat.
    if (!renderVersion || (renderVersion->major_version == 0 && renderVersion->minor_version < 10))
        return nullptr;
    Freed<xcb_shm_query_version_reply_t> shmVersion{
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr)};
    // Having the extension is not enough: a server may offer MIT-SHM without shared pixmaps, and
    // the rows are packed pixels, which is the Z format.
    if (!shmVersion || !shmVersion->shared_pixmaps ||
        shmVersion->pixmap_format != XCB_IMAGE_FORMAT_Z_PIXMAP)
        return nullptr;
    Freed<xcb_render_query_pict_formats_reply_t> formats{
        xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr)};
    if (!formats)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    // Set before any further return, because the destructor of Impl flushes this connection.
    impl->c = c;
    for (auto it = xcb_render_query_pict_formats_formats_iterator(formats.reply); it.rem;
         xcb_render_pictforminfo_next(&it)) {
        const xcb_render_pictforminfo_t& f = *it.data;
        if (f.type == XCB_RENDER_PICT_TYPE_DIRECT && f.depth == 24 && f.direct.red_shift == 16 &&
            f.direct.red_mask == 0xff && f.direct.green_shift == 8 && f.direct.green_mask == 0xff &&
            f.direct.blue_shift == 0 && f.direct.blue_mask == 0xff && f.direct.alpha_mask == 0)
            impl->rgb24 = f.id;
    }
    // Collects the visuals of every screen and depth, so that makeWindow() can look up the format
    // of whatever parent it is given.
    for (auto screen = xcb_render_query_pict_formats_screens_iterator(formats.reply); screen.rem;
         xcb_render_pictscreen_next(&screen))
        for (auto depth = xcb_render_pictscreen_depths_iterator(screen.data); depth.rem;
             xcb_render_pictdepth_next(&depth))
            for (auto visual = xcb_render_pictdepth_visuals_iterator(depth.data); visual.rem;
                 xcb_render_pictvisual_next(&visual))
                impl->visualFormats.emplace_back(visual.data->visual, visual.data->format);
    if (impl->rgb24 == 0)
        return nullptr;
    QCoreApplication::instance()->installNativeEventFilter(impl.get());
    return std::unique_ptr<X11VideoOutput>(new X11VideoOutput(std::move(impl)));
}

X11VideoOutput::X11VideoOutput(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete Impl.
X11VideoOutput::~X11VideoOutput() = default;

bool X11VideoOutput::show(std::uint32_t parent, const QRect& area, QSize size,
                          const WriteRows& write) {
    // X carries positions as signed 16-bit numbers, and the limit also keeps the scale within
    // 16.16: the extreme, 32767 to 1, still fits.
    if (parent == 0 || area.isEmpty() || size.isEmpty() || area.width() > 0x7fff ||
        area.height() > 0x7fff || size.width() > 0x7fff || size.height() > 0x7fff)
        return false;
    if ((parent != m->parent || m->window == 0) && !m->makeWindow(parent))
        return false;
    Buffer& buffer = m->buffers[m->next];
    if (buffer.size != size && !m->allocate(buffer, size))
        return false;
    // Never written while the server may still be reading it.
    m->waitRead(buffer);
    // The write comes before any change to geometry or mapping, so if it fails in an existing
    // window, the picture already there stays as it was. Rows are tightly packed: 1280 pixels give
    // a stride of 5120 bytes.
    if (!write(buffer.pixels, static_cast<std::ptrdiff_t>(size.width()) * 4))
        return false;
    if (area != m->area) {
        const std::uint32_t geometry[] = {
            static_cast<std::uint32_t>(area.x()), static_cast<std::uint32_t>(area.y()),
            static_cast<std::uint32_t>(area.width()), static_cast<std::uint32_t>(area.height())};
        xcb_configure_window(m->c, m->window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             geometry);
        m->area = area;
    }
    if (!m->mapped) {
        xcb_map_window(m->c, m->window);
        m->mapped = true;
    }
    // From here repaints use the new picture, and the other buffer is the next to be written. The
    // two may differ in size for a while, as composite() scales by each buffer's own.
    m->shown = m->next;
    m->next = 1 - m->next;
    m->composite(m->shown);
    return true;
}

// Keeps the window, its geometry and the buffers, so the next show() for the same parent only has
// to map it again. Clearing mapped also stops late Expose events from compositing.
void X11VideoOutput::hide() {
    if (m->window == 0 || !m->mapped)
        return;
    xcb_unmap_window(m->c, m->window);
    m->mapped = false;
    // xcb queues requests, so without the flush the picture could linger on the screen.
    xcb_flush(m->c);
}
