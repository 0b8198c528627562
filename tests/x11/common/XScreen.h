// XScreen: the xcb helper shared by the X11 tests that drive the whole `korale` program. It owns
// the connection to the X server and answers what those tests ask of it: where a named window is
// (among the root's children or at any depth), its origin, size and properties, the root window's
// pixels, and a polite request to close. Beside it: real key events through xdotool, and starting
// and ending the program.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace x11test {

// A rectangle on the root window.
struct Rect {
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };
};

class XScreen {
public:
    // Where a named window is looked for: among the root's children only, or at any depth (a window
    // manager puts the program's window inside its frame).
    enum class Depth { TopLevel, Any };

    XScreen();
    ~XScreen();
    XScreen(XScreen const&) = delete;
    XScreen& operator=(XScreen const&) = delete;

    bool ok() const { return !xcb_connection_has_error(m_connection); }
    xcb_window_t root() const { return m_root; }

    // A plain window of the test's own on the root, mapped, and known to the server when this
    // returns (a round trip), for tests that watch or probe a window rather than the program's.
    xcb_window_t mapWindow(int x, int y, int width, int height);

    xcb_atom_t atom(char const* name);

    // A property of the window, as its bytes; empty when it has none.
    std::string property(xcb_window_t window, xcb_atom_t atom, xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY);
    // A 32-bit property of the window, as its words; empty when it has none or another format.
    std::vector<uint32_t> property32(xcb_window_t window, char const* name);
    std::string windowName(xcb_window_t window) { return property(window, XCB_ATOM_WM_NAME); }

    // The viewable window named `name`, or 0.
    xcb_window_t findTopLevel(std::string const& name) { return findBelow(m_root, name, Depth::TopLevel); }
    xcb_window_t find(std::string const& name) { return findBelow(m_root, name, Depth::Any); }
    // The same, asked again every 20 ms until the window appears or `timeout` passes.
    xcb_window_t waitForWindow(std::string const& name, std::chrono::milliseconds timeout, Depth depth = Depth::TopLevel);

    // The child of the root that holds `window`: the window manager's frame, or the window itself.
    xcb_window_t topLevel(xcb_window_t window);

    // The window's client origin on the root window.
    bool origin(xcb_window_t window, int& x, int& y);
    // The window's size, without its border or a frame.
    bool size(xcb_window_t window, int& width, int& height);
    // The window's rectangle on the root, without its border; all zero when the window is gone.
    Rect rect(xcb_window_t window);

    // Whether the keyboard focus is on `window` or one of its descendants.
    bool focusWithin(xcb_window_t window);

    // Pixels 0x00RRGGBB of a rectangle of the root window, top-down; empty when the server gives
    // fewer than asked for.
    std::vector<uint32_t> grab(int x, int y, int width, int height);
    std::vector<uint32_t> grab(Rect r) { return grab(r.x, r.y, r.width, r.height); }

    // WM_DELETE_WINDOW, as the close button of a window manager sends it.
    void askToClose(xcb_window_t window);

    // Returns once the program that owns `window` has handled every event the server sent it
    // before this call (a key included, with the command it runs), or false after `timeout`. Two
    // _NET_WM_PING round trips: Qt answers a ping while it reads its events and delivers the
    // input it read with them right after, so the answer to a second ping, sent once the first
    // came back, proves the earlier input was delivered.
    bool settle(xcb_window_t window, std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    xcb_window_t findBelow(xcb_window_t parent, std::string const& name, Depth depth);
    bool ping(xcb_window_t window, std::chrono::steady_clock::time_point deadline);

    xcb_connection_t* m_connection { nullptr };
    xcb_window_t m_root { 0 };
    uint32_t m_lastPing { 0 };
};

// Asks `done` every 10 ms until it answers true or `timeout` passes; returns its last answer.
template <typename Condition> bool waitUntil(Condition done, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    for (auto deadline = std::chrono::steady_clock::now() + timeout;; std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
    }
}

// Real key events through XTEST (`keys` as xdotool names them), to `window`, which gets the input
// focus first: without a window manager nothing else gives it.
void sendKeys(xcb_window_t window, char const* keys);
// The same, then waits until the program has handled them (XScreen::settle); not for keys that
// close `window`, which then answers nothing.
void key(XScreen& screen, xcb_window_t window, char const* keys);

// Starts the program at `path` with no arguments and this process's environment; returns what
// posix_spawn returns (0 when it started).
int spawnProgram(std::string const& path, pid_t& pid);

// Sends `signal` to the program if it still runs, then reaps it; `pid` becomes -1.
void endProgram(pid_t& pid, int signal);

}
