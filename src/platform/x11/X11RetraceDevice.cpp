// X11RetraceDevice: see X11RetraceDevice.h.
//
// Waiting for a blank. NotifyMSC asks the server for a CompleteNotify event at a given MSC. WAIT
// asks for the next MSC after the server's count (divisor 1, remainder 0) and returns at its
// notification, even when the tick comes just after a blank. The plane that follows is for the
// blank after that one, and it reaches the server right after a notification: a whole frame
// before the count steps on a real display, half of one under a server whose count steps between
// its notifications (Xvfb's fake blanks count round(time / interval)). A WAIT that returned at
// once for a blank that had already begun would leave the plane racing the count's next step;
// when it lost, the server moved the plane a blank later and the next plane replaced it: one blank
// without a plane and one with two. A tick that comes just after a blank therefore waits almost a
// period; the clock's schedule absorbs that, the next tick comes late by as much instead of being
// skipped. Events whose MSC does not grow or whose UST is 0 (a blanked screen sends those) are not
// blanks: the request is made again for the next MSC, within the same bound.
//
// With a presenter that queues planes ahead, a WAIT asks instead for the blank at which its queue
// has room (divisor 0: at that MSC or at once when it has passed); the plane then goes for a blank
// several ahead, so the race above cannot arise.
#include "platform/x11/X11RetraceDevice.h"

#include <algorithm>
#include <xcb/present.h>
#include <xcb/xcb.h>

#include "platform/clock/MonotonicCounter.h"
#include "platform/retrace/BlankNotification.h"
#include "platform/x11/X11BoundedWait.h"

namespace retrace {

namespace {

using clocks::MonotonicCounter;

}

X11RetraceDevice::X11RetraceDevice(
    uint32_t window, std::string display, std::optional<RetraceRegistration> registration, PresentOffer offer)
    : m_window(window)
    , m_display(std::move(display))
    , m_registration(std::move(registration))
    , m_offer(offer)
{
}

X11RetraceDevice::~X11RetraceDevice()
{
    std::lock_guard lock { m_mutex };
    disconnectLocked();
}

int32_t X11RetraceDevice::open(std::string const& path)
{
    std::lock_guard lock { m_mutex };
    if (path != kRetraceDevicePath || m_handle != -1 || !m_registration || !m_registration->exists())
        return -1;
    if (!connectLocked())
        return -1;
    m_handle = m_nextHandle++;
    return m_handle;
}

void X11RetraceDevice::close(int32_t handle)
{
    // Waits for a WAIT still running on the clock thread before the connection goes.
    std::lock_guard lock { m_mutex };
    if (handle == -1 || handle != m_handle)
        return;
    disconnectLocked();
    m_handle = -1;
}

bool X11RetraceDevice::control(int32_t handle, uint32_t code, void const*, uint32_t, void* out, uint32_t outSize)
{
    std::lock_guard lock { m_mutex };
    if (handle == -1 || handle != m_handle || m_presentVersion == 0)
        return false;
    auto answer = [&](uint32_t value) {
        if (!out || outSize < sizeof value)
            return false;
        *static_cast<uint32_t*>(out) = value;
        return true;
    };
    Blank blank;
    switch (code) {
    case IOCTL_RETRACE_QUERY:
        return answer(m_presentVersion);
    case IOCTL_RETRACE_TEST: {
        // Where the counter stands now, then one blank later.
        if (!waitLocked(Target::Now, blank))
            return false;
        uint64_t const before = blank.msc;
        bool const grew = waitLocked(Target::Next, blank) && blank.msc > before;
        return answer(grew ? 1 : 0);
    }
    case IOCTL_RETRACE_WAIT:
        m_lastWaitOk = waitLocked(Target::NextForPlane, blank, m_room ? m_room->blankToWaitFor() : 0);
        return m_lastWaitOk;
    default:
        return false;
    }
}

X11RetraceDevice::Blank X11RetraceDevice::lastBlank() const
{
    std::lock_guard lock { m_mutex };
    return m_last;
}

present::WaitedBlank X11RetraceDevice::lastWaitedBlank() const
{
    std::lock_guard lock { m_mutex };
    if (!m_haveLast || !m_lastFromWait || !m_lastWaitOk)
        return {};
    return { m_last.msc, m_last.returnedNs };
}

int64_t X11RetraceDevice::waitBoundNs() const
{
    std::lock_guard lock { m_mutex };
    return m_periodNs > 0 ? std::min(2 * m_periodNs, kLongestWaitNs) : kLongestWaitNs;
}

bool X11RetraceDevice::connectLocked()
{
    m_connection = xcb_connect(m_display.empty() ? nullptr : m_display.c_str(), nullptr);
    if (xcb_connection_has_error(m_connection)) {
        disconnectLocked();
        return false;
    }
    xcb_prefetch_extension_data(m_connection, &xcb_present_id);
    xcb_generic_error_t* error = nullptr;
    auto* geometry = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_window), &error);
    std::free(error);
    if (!geometry) {
        disconnectLocked();
        return false;
    }
    std::free(geometry);

    m_presentVersion = 0;
    xcb_query_extension_reply_t const* present = xcb_get_extension_data(m_connection, &xcb_present_id);
    if (m_offer == PresentOffer::Withheld || !present || !present->present)
        return true;
    auto* version = xcb_present_query_version_reply(m_connection, xcb_present_query_version(m_connection, 1, 2), nullptr);
    if (!version)
        return true;
    uint32_t const offered = version->major_version * 256 + version->minor_version;
    std::free(version);

    m_eventId = xcb_generate_id(m_connection);
    error = xcb_request_check(
        m_connection, xcb_present_select_input_checked(m_connection, m_eventId, m_window, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY));
    if (error) {
        std::free(error);
        return true;
    }
    m_events = xcb_register_for_special_xge(m_connection, &xcb_present_id, m_eventId, nullptr);
    if (m_events)
        m_presentVersion = offered;
    return true;
}

void X11RetraceDevice::disconnectLocked()
{
    if (!m_connection)
        return;
    if (m_events)
        xcb_unregister_for_special_event(m_connection, m_events);
    xcb_disconnect(m_connection);
    m_connection = nullptr;
    m_events = nullptr;
    m_presentVersion = 0;
    m_haveLast = false;
    m_lastFromWait = false;
    m_last = {};
    m_haveFirstBlank = false;
    m_firstBlank = {};
    m_periodNs = 0;
}

void X11RetraceDevice::measurePeriod(Blank const& blank)
{
    // An event's UST is when the server sent it, which is up to half a period off the blank when
    // the request was already due: one interval says little, so the period is taken over every
    // blank since the first one seen.
    if (!m_haveFirstBlank || blank.msc <= m_firstBlank.msc || blank.ustUs <= m_firstBlank.ustUs) {
        if (!m_haveFirstBlank)
            m_firstBlank = blank;
        m_haveFirstBlank = true;
        return;
    }
    uint64_t const blanks = blank.msc - m_firstBlank.msc;
    if (blanks >= kBlanksBeforePeriodIsKnown)
        m_periodNs = int64_t((blank.ustUs - m_firstBlank.ustUs) * 1000 / blanks);
}

// `roomAt` (not 0): the blank at which the presenter's queue has room; the wait returns when it has
// begun, at once if it already has, and the blank it returns at is the one begun by then.
bool X11RetraceDevice::waitLocked(Target target, Blank& blank, uint64_t roomAt)
{
    int64_t const start = MonotonicCounter::nowNs();
    int64_t const periods = roomAt != 0 ? int64_t(present::PlanesAhead::kDepth) + 1 : 2;
    int64_t const bound = m_periodNs > 0 ? std::min(periods * m_periodNs, kLongestWaitNs) : kLongestWaitNs;
    int64_t const deadline = start + bound;

    auto request = [&](Target what) {
        ++m_serial;
        if (what == Target::Now)
            xcb_present_notify_msc(m_connection, m_window, m_serial, 0, 0, 0);
        else if (roomAt != 0)
            xcb_present_notify_msc(m_connection, m_window, m_serial, roomAt, 0, 0);
        else
            xcb_present_notify_msc(m_connection, m_window, m_serial, 0, 1, 0);
        xcb_flush(m_connection);
    };
    request(target);

    // Errors of the requests above (the window went away) come on the ordinary queue, which the
    // wait clears out: the bound decides.
    auto const take = [&](xcb_generic_event_t* event) {
        auto const* complete = reinterpret_cast<xcb_present_complete_notify_event_t const*>(event);
        bool const ours = complete->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY
            && complete->kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC && complete->serial == m_serial;
        if (!ours)
            return false; // an answer to an earlier request that ran out of time
        uint64_t const msc = complete->msc;
        uint64_t const ust = complete->ust;
        bool const isBlank
            = roomAt != 0 ? msc >= roomAt && ust != 0 : isNewBlank(msc, ust, m_haveLast ? std::optional(m_last.msc) : std::nullopt);
        if (target != Target::Now && !isBlank) {
            roomAt = 0;
            request(Target::Next);
            return false;
        }
        blank = { msc, ust, MonotonicCounter::nowNs() };
        if (target != Target::Now && ust != 0)
            measurePeriod(blank);
        m_last = blank;
        m_haveLast = true;
        m_lastFromWait = target == Target::NextForPlane;
        return true;
    };
    return x11::boundedWait(m_connection, m_events, deadline, take);
}

}
