// The xcb helper shared by the X11 tests of the whole program; see XScreen.h.
#include "XScreen.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// posix_spawn hands the program this process's environment through this, DISPLAY included, so the
// program talks to the same X server as the test.
extern char** environ;

namespace x11test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A null display name makes xcb take the server from DISPLAY; on failure xcb still returns a
// connection object in an error state, which ok() reports, and m_root stays 0.
XScreen::XScreen()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(m_connection))
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // Qt sends its answers to pings to the root window for those who select its structure events.
    uint32_t const mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Without this selection the answers to ping(), which arrive at the root window, would never
    // reach this connection.
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

XScreen::~XScreen() { xcb_disconnect(m_connection); }

xcb_window_t XScreen::mapWindow(int x, int y, int width, int height)
{
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    xcb_window_t const window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(x), int16_t(y), uint16_t(width), uint16_t(height),
        0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(m_connection, window);
    // The reply to this request comes only after the server has handled the create and map
    // requests before it, so the window exists on return; the reply itself is freed unread.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return window;
}

xcb_atom_t XScreen::atom(char const* name)
{
    // only_if_exists is 0, so an unknown name is interned rather than answered with XCB_ATOM_NONE;
    // NONE comes back only when the request fails.
    auto reply = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

std::string XScreen::property(xcb_window_t window, xcb_atom_t atom, xcb_atom_t type)
{
    // The length is in 32-bit units, so up to 4 MiB is read in one request; delete is 0, so
    // reading leaves the property in place. A property of another type than `type` comes back with
    // no value, hence empty.
    auto reply = xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, atom, type, 0, 1 << 20), nullptr);
    std::string value;
    if (reply) {
        value.assign(static_cast<char const*>(xcb_get_property_value(reply)), std::size_t(xcb_get_property_value_length(reply)));
        free(reply);
    }
    return value;
}

std::vector<uint32_t> XScreen::property32(xcb_window_t window, char const* name)
{
    auto reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr);
    std::vector<uint32_t> words;
    // The value length counts 8-, 16- or 32-bit items by format; only format 32 is accepted, and
    // any other format gives an empty vector.
    if (reply && reply->format == 32) {
        auto const* data = static_cast<uint32_t const*>(xcb_get_property_value(reply));
        words.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return words;
}

// Depth-first search in the order the server lists children, stopping at the first exact WM_NAME
// match; an unviewable child is skipped with its whole subtree, and with Depth::TopLevel only the
// root's children themselves are compared.
xcb_window_t XScreen::findBelow(xcb_window_t parent, std::string const& name, Depth depth)
{
    auto tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent), nullptr);
    if (!tree)
        return 0;
    xcb_window_t found = 0;
    xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        auto attributes = xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
        bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        if (!viewable)
            continue;
        if (windowName(children[i]) == name)
            found = children[i];
        else if (depth == Depth::Any)
            found = findBelow(children[i], name, depth);
    }
    free(tree);
    return found;
}

xcb_window_t XScreen::waitForWindow(std::string const& name, std::chrono::milliseconds timeout, Depth depth)
{
    xcb_window_t window = 0;
    // The first search runs at once, the next ones every 20 ms; a zero timeout gives a deadline
    // already reached, so no search runs and 0 is returned.
    for (auto deadline = Clock::now() + timeout; !window && Clock::now() < deadline; std::this_thread::sleep_for(20ms))
        window = findBelow(m_root, name, depth);
    return window;
}

xcb_window_t XScreen::topLevel(xcb_window_t window)
{
    // Example: a client window inside a frame that sits on the root gives the frame; a window
    // whose tree query fails is taken as a child of the root and returned.
    for (;;) {
        auto tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        xcb_window_t parent = tree ? tree->parent : m_root;
        free(tree);
        if (parent == m_root || parent == XCB_NONE)
            return window;
        window = parent;
    }
}

bool XScreen::origin(xcb_window_t window, int& x, int& y)
{
    // Translating (0, 0) of the window gives the root coordinates of its inside corner, within any
    // border.
    auto reply = xcb_translate_coordinates_reply(m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
    if (!reply)
        return false;
    x = reply->dst_x;
    y = reply->dst_y;
    free(reply);
    return true;
}

bool XScreen::size(xcb_window_t window, int& width, int& height)
{
    auto reply = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    if (!reply)
        return false;
    width = reply->width;
    height = reply->height;
    free(reply);
    return true;
}

Rect XScreen::rect(xcb_window_t window)
{
    Rect result;
    // Both requests are needed, and either failing leaves the Rect all zero.
    auto geometry = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    auto origin = xcb_translate_coordinates_reply(m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
    if (geometry && origin)
        result = { origin->dst_x, origin->dst_y, geometry->width, geometry->height };
    free(geometry);
    free(origin);
    return result;
}

bool XScreen::focusWithin(xcb_window_t window)
{
    auto focus = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
    if (!focus)
        return false;
    xcb_window_t at = focus->focus;
    free(focus);
    // Walks from the focused window up through its parents; focus on no window or on the root ends
    // at false.
    while (at != XCB_NONE && at != m_root) {
        if (at == window)
            return true;
        auto tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, at), nullptr);
        if (!tree)
            return false;
        at = tree->parent;
        free(tree);
    }
    return false;
}

std::vector<uint32_t> XScreen::grab(int x, int y, int width, int height)
{
    // Every plane is asked for (mask ~0), in Z format so each pixel is one packed value.
    auto reply = xcb_get_image_reply(m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(x), int16_t(y), uint16_t(width), uint16_t(height), ~0u),
        nullptr);
    std::vector<uint32_t> pixels;
    if (!reply)
        return pixels;
    std::size_t const count = std::size_t(width) * std::size_t(height);
    // 32 bits a pixel on the tests' 24-bit screen; anything shorter is not read past its end.
    if (std::size_t(xcb_get_image_data_length(reply)) >= count * sizeof(uint32_t)) {
        auto const* data = reinterpret_cast<uint32_t const*>(xcb_get_image_data(reply));
        pixels.assign(data, data + count);
        for (uint32_t& p : pixels)
            p &= 0xFFFFFF;
    }
    free(reply);
    return pixels;
}

void XScreen::askToClose(xcb_window_t window)
{
    xcb_atom_t protocols = atom("WM_PROTOCOLS");
    xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With no event mask the server sends the event to the client that created `window`, that is
    // the program.
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char const*>(&event));
    xcb_flush(m_connection);
}

bool XScreen::ping(xcb_window_t window, Clock::time_point deadline)
{
    xcb_atom_t const protocols = atom("WM_PROTOCOLS");
    xcb_atom_t const pingAtom = atom("_NET_WM_PING");
    // Each ping gets a fresh id, so a late answer to an earlier ping that timed out is not taken
    // for this one.
    uint32_t const id = ++m_lastPing;
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = pingAtom;
    event.data.data32[1] = id;
    event.data.data32[2] = window;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char const*>(&event));
    xcb_flush(m_connection);
    // Polling rather than waiting keeps the deadline; every event that is not this answer is read
    // and dropped.
    while (Clock::now() < deadline) {
        xcb_generic_event_t* received = xcb_poll_for_event(m_connection);
        if (!received) {
            if (xcb_connection_has_error(m_connection))
                return false;
            std::this_thread::sleep_for(2ms);
            continue;
        }
        bool answered = false;
        // The answer arrives as a sent event, whose high bit is masked off before comparing the
        // type.
        if ((received->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
            auto const* message = reinterpret_cast<xcb_client_message_event_t const*>(received);
            answered = message->type == protocols && message->data.data32[0] == pingAtom && message->data.data32[1] == id;
        }
        free(received);
        if (answered)
            return true;
    }
    return false;
}

bool XScreen::settle(xcb_window_t window, std::chrono::milliseconds timeout)
{
    auto const deadline = Clock::now() + timeout;
    // Both pings share one deadline, so the whole settle fits within `timeout`.
    return ping(window, deadline) && ping(window, deadline);
}

void sendKeys(xcb_window_t window, char const* keys)
{
    // `keys` goes in unquoted, so the shell splits "space Escape" into two key names.
    std::string command = "xdotool windowfocus --sync " + std::to_string(window) + " key " + keys;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void key(XScreen& screen, xcb_window_t window, char const* keys)
{
    sendKeys(window, keys);
    ASSERT_TRUE(screen.settle(window)) << "the program did not answer after " << keys;
}

int spawnProgram(std::string const& path, pid_t& pid)
{
    std::string program = path;
    // argv needs a non-const char*, hence the copy; argv[0] is the path itself.
    char* argv[] = { program.data(), nullptr };
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
}

void endProgram(pid_t& pid, int signal)
{
    // WNOHANG answers 0 only while the child still runs; a child that already exited is reaped
    // here and gets no signal. With pid -1 afterwards, a second call does nothing.
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, signal);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

}
