// X11Presenter: see X11Presenter.h.
//
// Reusing the shared segments safely. The server reads a segment after ShmPutImage has left our
// hands, so the next write into it has to wait until the server is done. We ask for the
// ShmCompletion event on every put (it names its segment) and take in whatever events have arrived at
// each present without waiting. Three segments are used in turn, so a tick blocks on the server only
// when the server is three puts behind: at 280 Hz a single segment made 1-3 % of ticks wait for a
// server that got no processor on a loaded machine, for up to 56 ms, and each such wait cost planes;
// with three the waits over 1 ms fell tenfold. A checked put answered by a round trip would block
// every tick. The price of the deferred completion is that a failed put (the window is gone) is
// reported one call later.
#include "platform/x11/X11Presenter.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace present {

namespace {

// PutImage requests of the plain path stay this small, so the server can serve other clients
// (the GUI toolkit's connection) between the chunks of one image.
constexpr std::size_t kPlainChunkBytes = std::size_t { 256 } * 1024;
constexpr std::size_t kPutImageHeaderBytes = 24;

bool fitsInt16(long long value) { return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max(); }

std::string hex(uint32_t value)
{
    static char const digits[] = "0123456789abcdef";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4)
        text += digits[(value >> shift) & 0xF];
    return text;
}

// The server's ZPixmap layout for `depth`, which we can fill only when it is 32 bits per pixel.
bool hasZPixmap32(xcb_setup_t const* setup, uint8_t depth)
{
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32;
    }
    return false;
}

}

std::unique_ptr<X11Presenter> X11Presenter::create(
    uint32_t window, int originX, int originY, std::string const& display, Transport transport, double scale, std::string* reason)
{
    auto refuse = [reason](std::string text) {
        if (reason)
            *reason = std::move(text);
        return std::unique_ptr<X11Presenter>();
    };

    std::string name = display;
    if (name.empty()) {
        // Read on the window thread while the presenter is made; nothing sets the environment then.
        char const* variable = std::getenv("DISPLAY"); // NOLINT(concurrency-mt-unsafe)
        name = variable ? variable : "";
    }
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return refuse(name.empty() ? "cannot open the X display: DISPLAY is not set" : "cannot open the X display \"" + name + "\"");
    }
    if (transport == Transport::SharedMemoryIfAvailable)
        xcb_prefetch_extension_data(connection, &xcb_shm_id);
    xcb_prefetch_maximum_request_length(connection);

    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), &error);
    if (!geometry) {
        std::free(error);
        xcb_disconnect(connection);
        return refuse("window " + hex(window) + " does not exist on \"" + name + "\"");
    }
    uint8_t depth = geometry->depth;
    std::free(geometry);

    xcb_setup_t const* setup = xcb_get_setup(connection);
    if ((depth != 24 && depth != 32) || !hasZPixmap32(setup, depth)) {
        xcb_disconnect(connection);
        return refuse(
            "window " + hex(window) + " has depth " + std::to_string(depth) + "; only 24 and 32 bits in 32-bit pixels are supported");
    }
    bool serverLsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    bool memoryLsbFirst = std::endian::native == std::endian::little;
    PixelOrder order = serverLsbFirst == memoryLsbFirst ? PixelOrder::ServerMatchesMemory : PixelOrder::ServerIsMsbFirst;

    // PutImage never raises GraphicsExpose, but ShmPutImage's completion is an event, and so would
    // be any exposure: switch the latter off so the only events on this connection are ours.
    uint32_t gc = xcb_generate_id(connection);
    uint32_t const noExposures = 0;
    if (xcb_generic_error_t* gcError
        = xcb_request_check(connection, xcb_create_gc_checked(connection, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures))) {
        std::free(gcError);
        xcb_disconnect(connection);
        return refuse("cannot create a graphics context on window " + hex(window));
    }

    Path path = Path::PlainPut;
    uint8_t completionEvent = 0;
    if (transport == Transport::SharedMemoryIfAvailable) {
        xcb_query_extension_reply_t const* shm = xcb_get_extension_data(connection, &xcb_shm_id);
        if (shm && shm->present) {
            path = Path::SharedMemory;
            completionEvent = uint8_t(shm->first_event + XCB_SHM_COMPLETION);
        }
    }

    std::unique_ptr<X11Presenter> presenter(new X11Presenter(connection, window, gc, depth, originX, originY, order, path, scale));
    presenter->m_completionEvent = completionEvent;
    presenter->m_display = display;
    return presenter;
}

X11Presenter::X11Presenter(xcb_connection_t* connection, uint32_t window, uint32_t gc, uint8_t depth, int originX, int originY,
    PixelOrder order, Path path, double scale)
    : m_connection(connection)
    , m_window(window)
    , m_gc(gc)
    , m_depth(depth)
    , m_originX(originX)
    , m_originY(originY)
    , m_order(order)
    , m_alpha(depth == 32 ? 0xFF000000u : 0)
    , m_path(path)
    , m_scale(scale > 0 ? scale : 1.0)
{
}

X11Presenter::~X11Presenter()
{
    // The server may still be reading the segments; let it finish before they go away.
    waitFor(-1);
    releaseSegments();
    xcb_free_gc(m_connection, m_gc);
    xcb_flush(m_connection);
    xcb_disconnect(m_connection);
}

bool X11Presenter::present(raster::Surface const& image, uint32_t mask, int x, int y)
{
    if (xcb_connection_has_error(m_connection))
        return false;
    m_blit.configure(image.width(), image.height(), m_scale);
    long long logicalX = static_cast<long long>(x) - m_originX;
    long long logicalY = static_cast<long long>(y) - m_originY;
    if (!fitsInt16(logicalX) || !fitsInt16(logicalY))
        return false;
    long long windowX = m_blit.toDevice(int(logicalX));
    long long windowY = m_blit.toDevice(int(logicalY));
    if (!fitsInt16(windowX) || !fitsInt16(windowY) || m_blit.deviceWidth() > std::numeric_limits<uint16_t>::max()
        || m_blit.deviceHeight() > std::numeric_limits<uint16_t>::max())
        return false;

    // What the server has said since the last present: completions free segments, errors report
    // failed puts.
    bool earlierPutOk = drainEvents() && m_lastPutOk;
    m_lastWidth = m_blit.deviceWidth();
    m_lastHeight = m_blit.deviceHeight();
    m_lastX = int16_t(windowX);
    m_lastY = int16_t(windowY);
    ByteOrder const order = m_order == PixelOrder::ServerMatchesMemory ? ByteOrder::Native : ByteOrder::Swapped;
    if (std::optional<bool> queued = presentAtNextBlank(image, mask, order))
        return *queued && earlierPutOk;

    if (m_path == Path::SharedMemory) {
        if (ensureSegments(m_blit.devicePixels() * 4)) {
            int const next = (m_current + 1) % kSegments;
            if (!waitFor(next))
                return false;
            m_blit.write(image, mask, m_alpha, order, static_cast<uint32_t*>(m_segments[next].memory), std::size_t(m_lastWidth));
            return putShared(next) && earlierPutOk;
        }
        // The server would not attach a segment (or we could not make one): it will not start
        // working later, so stay on the plain path from now on.
        releaseSegments();
        m_path = Path::PlainPut;
    }
    m_plainImage.resize(m_blit.devicePixels());
    m_blit.write(image, mask, m_alpha, order, m_plainImage.data(), std::size_t(m_lastWidth));
    return putPlain() && earlierPutOk;
}

bool X11Presenter::repaint()
{
    if (xcb_connection_has_error(m_connection) || m_lastWidth == 0)
        return false;
    if (std::optional<bool> again = repaintAtNextBlank())
        return *again;
    bool earlierPutOk = waitFor(-1) && m_lastPutOk;
    return putLast() && earlierPutOk;
}

bool X11Presenter::finish()
{
    if (m_queue)
        m_queue->finish();
    waitFor(-1);
    return m_lastPutOk && !xcb_connection_has_error(m_connection);
}

bool X11Presenter::putLast()
{
    if (m_path == Path::SharedMemory && m_current >= 0 && m_segments[m_current].memory)
        return putShared(m_current);
    if (m_plainImage.size() == std::size_t(m_lastWidth) * std::size_t(m_lastHeight))
        return putPlain();
    return false;
}

bool X11Presenter::putShared(int segment)
{
    Segment& used = m_segments[segment];
    xcb_void_cookie_t cookie = xcb_shm_put_image(m_connection, m_window, m_gc, uint16_t(m_lastWidth), uint16_t(m_lastHeight), 0, 0,
        uint16_t(m_lastWidth), uint16_t(m_lastHeight), m_lastX, m_lastY, m_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, used.id, 0);
    used.pending = true;
    used.sequence = cookie.sequence;
    m_current = segment;
    m_lastPutOk = true; // until the server says otherwise
    return xcb_flush(m_connection) > 0;
}

bool X11Presenter::putPlain()
{
    std::size_t rowBytes = std::size_t(m_lastWidth) * 4;
    std::size_t maxRequestBytes = std::size_t(xcb_get_maximum_request_length(m_connection)) * 4;
    std::size_t rowsPerChunk = std::max<std::size_t>(1, kPlainChunkBytes / rowBytes);
    if (kPutImageHeaderBytes + rowsPerChunk * rowBytes > maxRequestBytes)
        rowsPerChunk = maxRequestBytes > kPutImageHeaderBytes ? (maxRequestBytes - kPutImageHeaderBytes) / rowBytes : 0;
    if (rowsPerChunk == 0) {
        m_lastPutOk = false;
        return false;
    }

    // Checked puts: the first check waits one round trip, after which the server has finished
    // every chunk, so a failure is known before we return and the fallback cannot outrun the server.
    m_plainChunkSequences.clear();
    m_plainChunkSequences.reserve(std::size_t(m_lastHeight) / rowsPerChunk + 1);
    for (std::size_t row = 0; row < std::size_t(m_lastHeight); row += rowsPerChunk) {
        std::size_t rows = std::min(rowsPerChunk, std::size_t(m_lastHeight) - row);
        auto const* data = reinterpret_cast<uint8_t const*>(m_plainImage.data() + row * std::size_t(m_lastWidth));
        m_plainChunkSequences.push_back(xcb_put_image_checked(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc,
            uint16_t(m_lastWidth), uint16_t(rows), m_lastX, int16_t(m_lastY + int(row)), 0, m_depth, uint32_t(rows * rowBytes), data)
                                            .sequence);
    }
    bool ok = true;
    for (unsigned int sequence : m_plainChunkSequences) {
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, xcb_void_cookie_t { sequence })) {
            std::free(error);
            ok = false;
        }
    }
    m_lastPutOk = ok && !xcb_connection_has_error(m_connection);
    return m_lastPutOk;
}

// Nothing but our completions and the errors of our unchecked requests arrives here: the connection
// selects no input and the graphics context raises no exposures.
void X11Presenter::handle(void const* received)
{
    auto const* event = static_cast<xcb_generic_event_t const*>(received);
    uint8_t const type = event->response_type & 0x7F;
    if (type == 0) {
        // A failed ShmPutImage sends its error instead of the completion.
        auto const* error = reinterpret_cast<xcb_generic_error_t const*>(event);
        for (Segment& segment : m_segments) {
            if (segment.pending && segment.sequence == error->full_sequence) {
                segment.pending = false;
                m_lastPutOk = false;
            }
        }
    } else if (type == m_completionEvent) {
        auto const* completion = reinterpret_cast<xcb_shm_completion_event_t const*>(event);
        for (Segment& segment : m_segments) {
            if (segment.id == completion->shmseg)
                segment.pending = false;
        }
    }
}

bool X11Presenter::anyPending() const
{
    for (Segment const& segment : m_segments) {
        if (segment.pending)
            return true;
    }
    return false;
}

bool X11Presenter::drainEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        handle(event);
        std::free(event);
    }
    return !xcb_connection_has_error(m_connection);
}

bool X11Presenter::waitFor(int segment)
{
    auto busy = [&] { return segment < 0 ? anyPending() : m_segments[segment].pending; };
    while (busy()) {
        xcb_generic_event_t* event = xcb_wait_for_event(m_connection);
        if (!event) {
            // The connection is gone, and with it every put still in flight.
            for (Segment& s : m_segments)
                s.pending = false;
            m_lastPutOk = false;
            return false;
        }
        handle(event);
        std::free(event);
    }
    return !xcb_connection_has_error(m_connection);
}

bool X11Presenter::ensureSegments(std::size_t bytes)
{
    if (m_segments[0].memory && m_segmentBytes == bytes)
        return true;
    waitFor(-1);
    releaseSegments();
    for (Segment& segment : m_segments) {
        int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0)
            return false;
        void* memory = shmat(id, nullptr, 0);
        if (memory == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return false;
        }
        // The server only reads the segment, so it attaches it read-only. The attach is checked: a
        // remote or sandboxed server refuses here, and that is what sends us to the plain path.
        uint32_t server = xcb_generate_id(m_connection);
        xcb_generic_error_t* error = xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, server, uint32_t(id), 1));
        // Both sides are attached now (or the server never will be): marking the segment removed lets
        // the kernel free it when the last side detaches, even if this process dies.
        shmctl(id, IPC_RMID, nullptr);
        if (error || xcb_connection_has_error(m_connection)) {
            std::free(error);
            shmdt(memory);
            return false;
        }
        segment.id = server;
        segment.memory = memory;
        segment.pending = false;
    }
    m_segmentBytes = bytes;
    m_current = -1;
    return true;
}

void X11Presenter::releaseSegments()
{
    for (Segment& segment : m_segments) {
        if (!segment.memory)
            continue;
        xcb_shm_detach(m_connection, segment.id);
        shmdt(segment.memory);
        segment = {};
    }
    m_segmentBytes = 0;
    m_current = -1;
}

}
