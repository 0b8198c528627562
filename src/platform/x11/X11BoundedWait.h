// X11BoundedWait: the one way our own xcb connections wait for the server. The present queue and
// the retrace device both wait on the clock thread for Present events of a special-event queue, and
// both must give up by a deadline: a blanked monitor, an unmapped window or a server that has gone
// must never hold that thread. So the loop that waits, gives up at its deadline and clears out
// stray events lives here once; each caller picks its own deadline.
//
// Each Present event goes to `handle`, which answers true when it is the one the wait was for; the
// wait then ends at once and later events stay queued for the next one. Anything on the ordinary
// queue is read and dropped: those are errors of our unchecked requests (a window that went away),
// and the deadline, not an error, decides how long a wait lasts. Every event is freed here.
#pragma once

#include "platform/clock/MonotonicCounter.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <xcb/xcb.h>

namespace x11 {

// Reads what the server has sent and, until `deadlineNs` (MonotonicCounter::nowNs()) passes, waits
// for more. True as soon as `handle` accepts an event or, after reading everything that arrived,
// `done()` holds; false at the deadline or when the connection has broken. A deadline already past
// only reads what is there.
template <typename Handle, typename Done>
bool boundedWait(xcb_connection_t* connection, xcb_special_event_t* events, int64_t deadlineNs, Handle handle, Done done)
{
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_special_event(connection, events)) {
            bool const accepted = handle(event);
            std::free(event);
            if (accepted)
                return true;
        }
        while (xcb_generic_event_t* other = xcb_poll_for_event(connection))
            std::free(other);
        if (done())
            return true;
        if (xcb_connection_has_error(connection))
            return false;
        int64_t const remaining = deadlineNs - clocks::MonotonicCounter::nowNs();
        if (remaining <= 0)
            return false;
        pollfd socket { xcb_get_file_descriptor(connection), POLLIN, 0 };
        timespec const timeout { time_t(remaining / 1'000'000'000), long(remaining % 1'000'000'000) };
        ppoll(&socket, 1, &timeout, nullptr);
    }
}

// The same for a wait that only `handle` can end.
template <typename Handle> bool boundedWait(xcb_connection_t* connection, xcb_special_event_t* events, int64_t deadlineNs, Handle handle)
{
    return boundedWait(connection, events, deadlineNs, handle, [] { return false; });
}

}
