// X11BlankWatch: see X11BlankWatch.h.
//
// The chain starts with a request for MSC 0 with divisor 0, which the server answers at once with
// its current count; from there the next kOutstanding blanks are asked for, and every answer asks for
// the blank after the furthest one asked. When the watch thread was late, a request for a blank
// already past is answered at once with the current count: the count then jumps, which the refresh
// fit takes in its stride.
#include "platform/x11/X11BlankWatch.h"

#include "platform/clock/MonotonicCounter.h"
#include "platform/retrace/BlankNotification.h"
#include "platform/x11/X11BoundedWait.h"

#include <algorithm>
#include <cstdlib>
#include <xcb/present.h>
#include <xcb/xcb.h>

namespace display {

namespace {

using clocks::MonotonicCounter;

// How long one wait of the thread lasts before it looks whether it should stop.
constexpr int64_t kWaitSliceNs = 50'000'000;

}

std::unique_ptr<X11BlankWatch> X11BlankWatch::Start(uint32_t window, std::string const& display)
{
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    auto fail = [&] {
        xcb_disconnect(connection);
        return nullptr;
    };
    if (xcb_connection_has_error(connection))
        return fail();
    xcb_query_extension_reply_t const* present = xcb_get_extension_data(connection, &xcb_present_id);
    if (!present || !present->present)
        return fail();
    std::free(xcb_present_query_version_reply(connection, xcb_present_query_version(connection, 1, 2), nullptr));
    uint32_t const eventId = xcb_generate_id(connection);
    if (xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_present_select_input_checked(connection, eventId, window, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY))) {
        std::free(error);
        return fail();
    }
    xcb_special_event* events = xcb_register_for_special_xge(connection, &xcb_present_id, eventId, nullptr);
    if (!events)
        return fail();
    std::unique_ptr<X11BlankWatch> watch(new X11BlankWatch(connection, events, window));
    watch->m_thread = std::thread([raw = watch.get()] { raw->Run(); });
    return watch;
}

X11BlankWatch::X11BlankWatch(xcb_connection_t* connection, xcb_special_event* events, uint32_t window)
    : m_connection(connection)
    , m_events(events)
    , m_window(window)
{
}

X11BlankWatch::~X11BlankWatch()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    xcb_unregister_for_special_event(m_connection, m_events);
    xcb_disconnect(m_connection);
}

void X11BlankWatch::TakeBlanks(std::vector<BlankStamp>& into)
{
    std::lock_guard lock { m_mutex };
    into.insert(into.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
}

void X11BlankWatch::Ask(uint64_t msc)
{
    m_serial = kSerialMark | ((m_serial + 1) & ~kSerialMark);
    xcb_present_notify_msc(m_connection, m_window, m_serial, msc, 0, 0);
}

void X11BlankWatch::Answer(uint64_t msc, uint64_t ustUs)
{
    if (retrace::isNewBlank(msc, ustUs, m_lastMsc)) {
        m_lastMsc = msc;
        std::lock_guard lock { m_mutex };
        if (m_pending.size() >= kPendingLimit)
            m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(kPendingLimit / 4));
        m_pending.push_back({ msc, ustUs });
    }
    if (m_nextAsk == 0) {
        // The answer to the first request: ask for the next blanks.
        m_nextAsk = msc + 1;
        for (int i = 0; i < kOutstanding; ++i)
            Ask(m_nextAsk++);
    } else {
        m_nextAsk = std::max(m_nextAsk, msc + 1);
        Ask(m_nextAsk++);
    }
    xcb_flush(m_connection);
}

void X11BlankWatch::Run()
{
    int64_t lastAnswerNs = MonotonicCounter::nowNs();
    Ask(0);
    xcb_flush(m_connection);
    auto const take = [this, &lastAnswerNs](xcb_generic_event_t* event) {
        auto const* complete = reinterpret_cast<xcb_present_complete_notify_event_t const*>(event);
        if (complete->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY && complete->kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC
            && (complete->serial & kSerialMark) != 0) {
            lastAnswerNs = MonotonicCounter::nowNs();
            Answer(complete->msc, complete->ust);
        }
        return false; // every event is read; the slice's end decides
    };
    while (!m_stop && !xcb_connection_has_error(m_connection)) {
        x11::boundedWait(m_connection, m_events, MonotonicCounter::nowNs() + kWaitSliceNs, take);
        if (MonotonicCounter::nowNs() - lastAnswerNs > kRestartAfterNs) {
            m_nextAsk = 0;
            lastAnswerNs = MonotonicCounter::nowNs();
            Ask(0);
            xcb_flush(m_connection);
        }
    }
}

}
