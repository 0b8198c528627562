// X11PresentQueue: see X11PresentQueue.h.
//
// Targeting the next blank. The caller usually knows it: the blank its wait returned at, plus one.
// Otherwise the queue keeps a model of the blank counter from its completions
// (the MSC and UST of the latest one, and the period over all of them) and asks, at the moment of
// submitting, for the blank after the one that has begun: sent right after the retrace device saw
// blank m, that is m + 1, so the plane is on screen one period after its tick, copied during the
// blank. The target is fixed on our side, so a server that is slow to read the request (a busy
// machine) still puts the plane on the blank it was meant for. Until the model exists (the first
// planes, or after a long pause), the request says "the next blank" (divisor 1, remainder 0) and
// the server decides which that is.
#include "platform/x11/X11PresentQueue.h"

#include "platform/present/PlaneLog.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/present.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include "platform/clock/MonotonicCounter.h"
#include "platform/present/PresentQueueRules.h"
#include "platform/x11/X11BoundedWait.h"

namespace present {

namespace {

using clocks::MonotonicCounter;

bool hasZPixmap32(xcb_setup_t const* setup, uint8_t depth)
{
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32;
    }
    return false;
}

}

std::unique_ptr<X11PresentQueue> X11PresentQueue::create(uint32_t window, std::string const& display, std::string* reason)
{
    auto refuse = [reason](xcb_connection_t* connection, char const* text) {
        if (reason)
            *reason = text;
        if (connection)
            xcb_disconnect(connection);
        return std::unique_ptr<X11PresentQueue>();
    };
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    if (xcb_connection_has_error(connection))
        return refuse(connection, "cannot open the X display");
    xcb_prefetch_extension_data(connection, &xcb_present_id);
    xcb_prefetch_extension_data(connection, &xcb_shm_id);

    auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry)
        return refuse(connection, "the window does not exist");
    uint8_t const depth = geometry->depth;
    std::free(geometry);
    if ((depth != 24 && depth != 32) || !hasZPixmap32(xcb_get_setup(connection), depth))
        return refuse(connection, "the window's pixels are not 32-bit words");

    xcb_query_extension_reply_t const* present = xcb_get_extension_data(connection, &xcb_present_id);
    xcb_query_extension_reply_t const* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!present || !present->present || !shm || !shm->present)
        return refuse(connection, "the server lacks Present or MIT-SHM");
    auto* version = xcb_present_query_version_reply(connection, xcb_present_query_version(connection, 1, 2), nullptr);
    std::free(version);
    auto* shmVersion = xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
    bool const sharedPixmaps = shmVersion && shmVersion->shared_pixmaps && shmVersion->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
    std::free(shmVersion);
    if (!version || !sharedPixmaps)
        return refuse(connection, "the server offers no shared-memory pixmaps to present");

    std::unique_ptr<X11PresentQueue> queue(new X11PresentQueue(connection, window, depth));
    queue->m_eventId = xcb_generate_id(connection);
    xcb_generic_error_t* error = xcb_request_check(connection,
        xcb_present_select_input_checked(
            connection, queue->m_eventId, window, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY | XCB_PRESENT_EVENT_MASK_IDLE_NOTIFY));
    if (error) {
        std::free(error);
        if (reason)
            *reason = "cannot select Present events on the window";
        return nullptr;
    }
    queue->m_events = xcb_register_for_special_xge(connection, &xcb_present_id, queue->m_eventId, nullptr);
    if (!queue->m_events) {
        if (reason)
            *reason = "cannot receive Present events";
        return nullptr;
    }
    return queue;
}

X11PresentQueue::X11PresentQueue(xcb_connection_t* connection, uint32_t window, uint8_t depth)
    : m_connection(connection)
    , m_window(window)
    , m_depth(depth)
{
}

X11PresentQueue::~X11PresentQueue()
{
    freePixmaps();
    if (m_events)
        xcb_unregister_for_special_event(m_connection, m_events);
    xcb_disconnect(m_connection);
}

uint32_t* X11PresentQueue::acquire(int width, int height, int& strideInPixels)
{
    if (xcb_connection_has_error(m_connection) || width <= 0 || height <= 0 || width > std::numeric_limits<uint16_t>::max()
        || height > std::numeric_limits<uint16_t>::max())
        return nullptr;
    if ((width != m_width || height != m_height) && !makePixmaps(width, height))
        return nullptr;
    auto findIdle = [this] {
        bool idle[kPixmaps];
        for (int i = 0; i < kPixmaps; ++i)
            idle[i] = m_pixmaps[i].idle;
        return choosePixmap(idle, m_next, m_lastSubmitted);
    };
    pump([] { return false; }, 0);
    int found = findIdle();
    if (found < 0 && pump([&] { return findIdle() >= 0; }, MonotonicCounter::nowNs() + kLongestWaitNs))
        found = findIdle();
    if (found < 0)
        return nullptr;
    m_acquired = found;
    m_next = (found + 1) % kPixmaps;
    strideInPixels = width;
    return static_cast<uint32_t*>(m_pixmaps[found].memory);
}

bool X11PresentQueue::submit(int x, int y, uint64_t targetMsc)
{
    if (m_acquired < 0)
        return false;
    int const index = m_acquired;
    m_acquired = -1;
    m_lastSubmitted = index;
    m_lastX = x;
    m_lastY = y;
    pump([] { return false; }, 0);
    return presentPixmap(m_pixmaps[index], x, y, targetMsc != 0 ? targetMsc : nextBlank());
}

bool X11PresentQueue::resubmit()
{
    if (m_lastSubmitted < 0 || xcb_connection_has_error(m_connection))
        return false;
    return presentPixmap(m_pixmaps[m_lastSubmitted], m_lastX, m_lastY, 0);
}

uint64_t X11PresentQueue::nextBlank() const
{
    if (!m_haveLatest)
        return 0;
    return blankAfterTheOneBegun(m_latest.msc, m_latest.ustUs, m_periodUs, double(MonotonicCounter::nowNs()) / 1000.0);
}

uint64_t X11PresentQueue::blankBegun(int64_t atNs) const
{
    if (!m_haveLatest || !(m_periodUs > 0))
        return 0;
    double const sinceUs = double(atNs) / 1000.0 - double(m_latest.ustUs);
    if (sinceUs < -1e6 || sinceUs > 1e6)
        return 0;
    int64_t const begun = int64_t(m_latest.msc) + int64_t(std::floor(sinceUs / m_periodUs));
    return begun > 0 ? uint64_t(begun) : 0;
}

bool X11PresentQueue::finish()
{
    return pump([this] { return m_completedSerial == m_serial; }, MonotonicCounter::nowNs() + kLongestFinishNs);
}

X11PresentQueue::BlankCounts X11PresentQueue::counts() const
{
    return { m_none.load(std::memory_order_relaxed), m_one.load(std::memory_order_relaxed), m_more.load(std::memory_order_relaxed) };
}

// `targetMsc` 0: the first blank after the server reads the request.
bool X11PresentQueue::presentPixmap(Pixmap& pixmap, int x, int y, uint64_t targetMsc)
{
    pixmap.idle = false;
    ++m_serial;
    xcb_present_pixmap(m_connection, m_window, pixmap.id, m_serial, 0, 0, int16_t(x), int16_t(y), 0, 0, 0, XCB_PRESENT_OPTION_NONE,
        targetMsc, targetMsc == 0 ? 1 : 0, 0, 0, nullptr);
    return xcb_flush(m_connection) > 0;
}

bool X11PresentQueue::makePixmaps(int width, int height)
{
    freePixmaps();
    std::size_t const bytes = std::size_t(width) * std::size_t(height) * 4;
    for (Pixmap& pixmap : m_pixmaps) {
        int const id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0)
            break;
        void* memory = shmat(id, nullptr, 0);
        if (memory == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            break;
        }
        // Attached for writing: the server makes pixmaps only on segments it could write to.
        uint32_t const segment = xcb_generate_id(m_connection);
        xcb_generic_error_t* error = xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, segment, uint32_t(id), 0));
        // Marked for removal now that both sides are attached: the kernel frees it when the last
        // side lets go, even if this process dies.
        shmctl(id, IPC_RMID, nullptr);
        if (error) {
            std::free(error);
            shmdt(memory);
            break;
        }
        uint32_t const pixmapId = xcb_generate_id(m_connection);
        error = xcb_request_check(m_connection,
            xcb_shm_create_pixmap_checked(m_connection, pixmapId, m_window, uint16_t(width), uint16_t(height), m_depth, segment, 0));
        if (error) {
            std::free(error);
            xcb_shm_detach(m_connection, segment);
            shmdt(memory);
            break;
        }
        pixmap = { pixmapId, segment, memory, true };
    }
    if (!m_pixmaps[kPixmaps - 1].memory) {
        freePixmaps();
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

void X11PresentQueue::freePixmaps()
{
    // The server keeps what a queued present still needs; our side can go at once.
    for (Pixmap& pixmap : m_pixmaps) {
        if (!pixmap.memory)
            continue;
        xcb_free_pixmap(m_connection, pixmap.id);
        xcb_shm_detach(m_connection, pixmap.segment);
        shmdt(pixmap.memory);
        pixmap = {};
    }
    xcb_flush(m_connection);
    m_width = m_height = 0;
    m_acquired = m_lastSubmitted = -1;
}

template <typename Done> bool X11PresentQueue::pump(Done done, int64_t deadlineNs)
{
    auto const take = [this](xcb_generic_event_t* event) {
        handle(event);
        return false; // every event is read; `done` decides
    };
    return x11::boundedWait(m_connection, m_events, deadlineNs, take, done);
}

void X11PresentQueue::handle(void* raw)
{
    auto const* generic = static_cast<xcb_ge_generic_event_t const*>(raw);
    if (generic->event_type == XCB_PRESENT_EVENT_IDLE_NOTIFY) {
        auto const* idle = static_cast<xcb_present_idle_notify_event_t const*>(raw);
        for (Pixmap& pixmap : m_pixmaps) {
            if (pixmap.memory && pixmap.id == idle->pixmap)
                pixmap.idle = true;
        }
        return;
    }
    if (generic->event_type != XCB_PRESENT_EVENT_COMPLETE_NOTIFY)
        return;
    auto const* complete = static_cast<xcb_present_complete_notify_event_t const*>(raw);
    if (complete->kind != XCB_PRESENT_COMPLETE_KIND_PIXMAP)
        return;
    m_completedSerial = complete->serial;
    // A plane submitted before the counts restarted counts for nothing (serials wrap, so "before"
    // is the sign of the difference); it still tells where the blank counter is.
    if (m_skippingOlder && int32_t(complete->serial - m_countFromSerial) >= 0)
        m_skippingOlder = false; // completions come in order: every later one is newer too
    bool const counted = !m_skippingOlder;
    if (counted)
        count(complete->msc);
    if (complete->mode != XCB_PRESENT_COMPLETE_MODE_SKIP && complete->ust != 0)
        model(complete->msc, complete->ust);
    if (m_log && m_log->size() < m_log->capacity())
        m_log->push_back({ complete->msc, complete->ust, complete->mode == XCB_PRESENT_COMPLETE_MODE_SKIP });
    if (counted && m_planeLog && complete->mode != XCB_PRESENT_COMPLETE_MODE_SKIP && complete->ust != 0)
        m_planeLog->Append(complete->msc, complete->ust);
}

void X11PresentQueue::model(uint64_t msc, uint64_t ustUs)
{
    if (m_haveLatest && msc <= m_latest.msc)
        return;
    // A completion's UST is when the server sent it, a little off the blank: the period is taken
    // over every blank since the first one seen, where that hardly matters.
    if (!m_haveFirst) {
        m_first = { msc, ustUs, false };
        m_haveFirst = true;
    } else if (msc - m_first.msc >= kBlanksBeforePeriodIsKnown && ustUs > m_first.ustUs) {
        m_periodUs = double(ustUs - m_first.ustUs) / double(msc - m_first.msc);
    }
    m_latest = { msc, ustUs, false };
    m_haveLatest = true;
}

void X11PresentQueue::restartCounting()
{
    m_countFromSerial = m_serial + 1;
    m_skippingOlder = true;
    m_counting = false;
    m_none.store(0, std::memory_order_relaxed);
    m_one.store(0, std::memory_order_relaxed);
    m_more.store(0, std::memory_order_relaxed);
    if (m_planeLog)
        m_planeLog->AppendBreak();
}

void X11PresentQueue::count(uint64_t msc)
{
    if (!m_counting) {
        m_counting = true;
        m_blankMsc = msc;
        m_planesAtBlank = 1;
        return;
    }
    if (msc <= m_blankMsc) {
        ++m_planesAtBlank;
        return;
    }
    if (m_planesAtBlank == 1)
        m_one.fetch_add(1, std::memory_order_relaxed);
    else
        m_more.fetch_add(1, std::memory_order_relaxed);
    m_none.fetch_add(msc - m_blankMsc - 1, std::memory_order_relaxed);
    m_blankMsc = msc;
    m_planesAtBlank = 1;
}

}
