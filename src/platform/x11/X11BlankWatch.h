// X11BlankWatch: the blank watch of an X11 display. On an xcb connection and a thread of its own it
// keeps a chain of Present NotifyMSC requests on one window (the drawing area's) outstanding for the
// next kOutstanding blanks, asks for one more with every answer, and keeps the answers' counts and
// times until the window thread takes them. Nothing here touches the clock, the canvas, the
// presenter or the toolkit's connection, and it runs whether or not retrace mode is on.
//
// Every client that selected CompleteNotify on a window gets the notifications of every request on
// it, so the retrace device and the presenter see this watch's answers and it sees theirs. The
// watch's serials all have the top bit set (kSerialMark), which the retrace device's counting serials
// never reach, and each side takes only its own: the device matches its serial, the presenter takes
// only pixmap completions, and this watch only serials with the mark. Answers that repeat a blank or
// carry time 0 (a blanked screen) are not kept; when no answer comes for a second (a window that
// went away, a server that paused) the chain is started afresh.
#pragma once

#include "platform/display/BlankWatch.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct xcb_connection_t;
struct xcb_special_event;

namespace display {

class X11BlankWatch final : public BlankWatch {
public:
    static constexpr int kOutstanding = 4;
    static constexpr uint32_t kSerialMark = 0x8000'0000;
    static constexpr int64_t kRestartAfterNs = 1'000'000'000;
    // Blanks kept for the window thread, at most; older ones go first when it does not take them.
    static constexpr size_t kPendingLimit = size_t(1) << 16;

    // Connects to `display` (empty: $DISPLAY) and starts watching `window`; null when the server
    // cannot be reached, offers no Present extension or does not know the window.
    static std::unique_ptr<X11BlankWatch> Start(uint32_t window, std::string const& display = {});
    ~X11BlankWatch() override;
    X11BlankWatch(X11BlankWatch const&) = delete;
    X11BlankWatch& operator=(X11BlankWatch const&) = delete;

    bool Watching() const override { return true; }
    void TakeBlanks(std::vector<BlankStamp>& into) override;

private:
    X11BlankWatch(xcb_connection_t* connection, xcb_special_event* events, uint32_t window);
    void Run();
    // Asks for the blank at `msc`; `msc` 0 asks for the current count at once.
    void Ask(uint64_t msc);
    void Answer(uint64_t msc, uint64_t ustUs);

    xcb_connection_t* m_connection;
    xcb_special_event* m_events;
    uint32_t m_window;
    std::atomic<bool> m_stop { false };
    // The watch thread's own: where the chain stands.
    uint32_t m_serial { 0 };
    uint64_t m_nextAsk { 0 };
    std::optional<uint64_t> m_lastMsc;
    // Handed from the watch thread to the window thread under the lock.
    std::mutex m_mutex;
    std::vector<BlankStamp> m_pending;
    std::thread m_thread;
};

}
