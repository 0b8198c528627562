// ServerWitness: see ServerWitness.h.
//
// Each request's serial is the low 32 bits of the blank it asks for. The server may answer requests
// that fall due together in any order, so the asked blank is recovered from the next one to ask,
// which lies at most kOutstanding blanks beyond it, and a new request goes out for every answer.
// The first request (MSC 0, divisor 0) is answered at once with the current count, from which the
// asking starts.
#include "support/ServerWitness.h"

#include <cstdlib>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <xcb/present.h>
#include <xcb/xcb.h>

namespace benchsupport {

std::unique_ptr<ServerWitness> ServerWitness::start(std::string const& display)
{
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_query_extension_reply_t const* present = xcb_get_extension_data(connection, &xcb_present_id);
    if (!present || !present->present) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::free(xcb_present_query_version_reply(connection, xcb_present_query_version(connection, 1, 2), nullptr));

    // Mapped, in the screen's corner and out of the window manager's hands: an unmapped window's
    // blanks may come from a slow fallback counter instead of the monitor's.
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    uint32_t const window = xcb_generate_id(connection);
    uint32_t const values[] = { 0, 1 };
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(screen->width_in_pixels - 1),
        int16_t(screen->height_in_pixels - 1), 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, window);
    uint32_t const eventId = xcb_generate_id(connection);
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_present_select_input_checked(connection, eventId, window, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY));
    if (error) {
        std::free(error);
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_special_event* events = xcb_register_for_special_xge(connection, &xcb_present_id, eventId, nullptr);
    if (!events) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<ServerWitness> witness(new ServerWitness(connection, events, window));
    witness->m_thread = std::thread([raw = witness.get()] { raw->run(); });
    return witness;
}

ServerWitness::ServerWitness(xcb_connection_t* connection, xcb_special_event* events, uint32_t window)
    : m_connection(connection)
    , m_events(events)
    , m_window(window)
{
    m_answers.reserve(1 << 16);
}

ServerWitness::~ServerWitness()
{
    stop();
    xcb_unregister_for_special_event(m_connection, m_events);
    xcb_disconnect(m_connection);
}

void ServerWitness::stop()
{
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<WitnessAnswer> ServerWitness::answers() const
{
    std::lock_guard lock { m_mutex };
    return m_answers;
}

void ServerWitness::ask(uint64_t msc) { xcb_present_notify_msc(m_connection, m_window, uint32_t(msc), msc, 0, 0); }

void ServerWitness::run()
{
    // Real-time where allowed, so that its requests stay ahead of the blanks while the program
    // under test keeps the cores busy.
    sched_param const priority { sched_get_priority_max(SCHED_FIFO) - 1 };
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);

    bool started = false;
    int outstanding = 0;
    uint64_t next = 0; // the next blank to ask for
    xcb_present_notify_msc(m_connection, m_window, 0, 0, 0, 0);
    xcb_flush(m_connection);
    while (!m_stop.load(std::memory_order_relaxed) && !xcb_connection_has_error(m_connection)) {
        while (xcb_generic_event_t* event = xcb_poll_for_special_event(m_connection, m_events)) {
            auto const* complete = reinterpret_cast<xcb_present_complete_notify_event_t const*>(event);
            bool const notify
                = complete->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY && complete->kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC;
            uint64_t const msc = complete->msc;
            uint64_t const ust = complete->ust;
            uint32_t const serial = complete->serial;
            std::free(event);
            if (!notify)
                continue;
            if (!started) {
                started = true;
                next = msc + 1;
            } else {
                uint64_t const asked = witnessAskedBlank(next, serial);
                --outstanding;
                std::lock_guard lock { m_mutex };
                m_answers.push_back({ asked, msc, ust });
            }
            for (; outstanding < kOutstanding; ++outstanding)
                ask(next++);
            xcb_flush(m_connection);
        }
        // Nothing else is asked on this connection; errors and other events are only cleared out.
        while (xcb_generic_event_t* other = xcb_poll_for_event(m_connection))
            std::free(other);
        pollfd socket { xcb_get_file_descriptor(m_connection), POLLIN, 0 };
        poll(&socket, 1, 20);
    }
}

}
