// X11PresentQueue: hands finished planes to the X server for the window's next vertical blank,
// through the Present extension, and counts how many planes each blank got.
//
// A plain put lands wherever the monitor's scan-out happens to be, so on a real display the top
// of the window can show one plane and the bottom the next. PresentPixmap instead leaves the copy
// to the server, which does it at the blank. The planes travel in pixmaps made on MIT-SHM
// segments (a few, used in turn): the caller writes a plane straight into an idle pixmap's shared
// memory, and a pixmap is written again only after the server has said, with IdleNotify, that it
// no longer reads it.
//
// CompleteNotify tells at which blank (MSC) each plane reached the screen. From those the queue
// counts the blanks that got no new plane, exactly one, and more than one (a plane that the server
// skipped because a later one was due at the same blank counts towards its blank). Counting starts
// with the first plane that completes; a stopped clock counts as blanks without a new plane.
//
// It owns an xcb connection of its own, so the Present events it selects never mix with another
// connection's. All calls but counts() come from the thread that presents; counts() may be read
// from any thread.
#pragma once

#include "platform/present/PlanesAhead.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct xcb_connection_t;
struct xcb_special_event;

namespace present {

class PlaneLog;

class X11PresentQueue {
public:
    struct BlankCounts {
        uint64_t none { 0 }; // blanks that got no new plane
        uint64_t one { 0 };
        uint64_t more { 0 };
    };
    // One plane that reached the screen (or was skipped), as the server reported it.
    struct Completion {
        uint64_t msc { 0 };
        uint64_t ustUs { 0 };
        bool skipped { false };
    };

    // Enough for a full queue of planes ahead, the plane on screen and the one being written.
    static constexpr int kPixmaps = int(PlanesAhead::kDepth) + 2;
    // The longest wait for a pixmap to become idle.
    static constexpr int64_t kLongestWaitNs = 100'000'000;
    // The longest wait for every queued plane to complete: a full queue ahead, and the plane on
    // screen, at a refresh as slow as 24 Hz.
    static constexpr int64_t kLongestFinishNs = 300'000'000;

    // Opens `display` (empty: $DISPLAY) for `window`. Returns null, with the reason in `*reason`
    // when given, when the server lacks Present or MIT-SHM pixmaps, or the window cannot take
    // 32-bit pixels.
    static std::unique_ptr<X11PresentQueue> create(uint32_t window, std::string const& display = {}, std::string* reason = nullptr);
    ~X11PresentQueue();
    X11PresentQueue(X11PresentQueue const&) = delete;
    X11PresentQueue& operator=(X11PresentQueue const&) = delete;

    // The shared memory of an idle pixmap for a width x height plane: top-down rows of
    // `strideInPixels` words in the server's pixel format. Null when no pixmap became idle within
    // kLongestWaitNs, memory could not be shared, or the connection is broken.
    uint32_t* acquire(int width, int height, int& strideInPixels);
    // Presents the pixmap last acquired at (x, y) of the window, at blank `targetMsc`, or, when
    // that is 0, at the blank after the one that has begun. Returns false when there is nothing
    // acquired or the connection is broken.
    bool submit(int x, int y, uint64_t targetMsc = 0);
    // Presents the last submitted plane again (the window lost its content while nothing presents).
    bool resubmit();
    // Waits, at most kLongestFinishNs, until every submitted plane has completed.
    bool finish();

    BlankCounts counts() const;
    // The blank that had begun at `atNs` (CLOCK_MONOTONIC) by the model of the blank counter, on
    // the conservative side (a blank counts as begun only once it is due); 0 when the model does
    // not know.
    uint64_t blankBegun(int64_t atNs) const;
    // The period of the blanks as the completions show it, in microseconds; 0 until known.
    double periodUs() const { return m_periodUs; }
    // Starts the counts again from the next plane submitted: planes submitted before, which may
    // still complete, count for nothing, and the plane log gets a break. For retrace mode going on
    // again, so the blanks while it was off do not count as blanks without a plane.
    void restartCounting();
    // Every completion from now on is appended to `log` (null: none), which must have room
    // reserved, so the presenting thread never allocates. For measurements.
    void setCompletionLog(std::vector<Completion>* log) { m_log = log; }
    // Every plane that reaches the screen from now on is appended to `log` (null: none), which the
    // window thread reads while planes go on.
    void setPlaneLog(PlaneLog* log) { m_planeLog = log; }

private:
    struct Pixmap {
        uint32_t id { 0 };
        uint32_t segment { 0 };
        void* memory { nullptr };
        bool idle { true };
    };

    X11PresentQueue(xcb_connection_t* connection, uint32_t window, uint8_t depth);
    bool makePixmaps(int width, int height);
    void freePixmaps();
    // Reads what the server has sent; with a deadline (CLOCK_MONOTONIC ns), waits for more until
    // `done` holds or the deadline passes.
    template <typename Done> bool pump(Done done, int64_t deadlineNs);
    void handle(void* event);
    void count(uint64_t msc);
    void model(uint64_t msc, uint64_t ustUs);
    uint64_t nextBlank() const;
    bool presentPixmap(Pixmap& pixmap, int x, int y, uint64_t targetMsc);

    xcb_connection_t* m_connection;
    uint32_t m_window;
    uint8_t m_depth;
    uint32_t m_eventId { 0 };
    xcb_special_event* m_events { nullptr };

    Pixmap m_pixmaps[kPixmaps];
    int m_width { 0 };
    int m_height { 0 };
    int m_next { 0 }; // where the search for an idle pixmap starts
    int m_acquired { -1 };
    int m_lastSubmitted { -1 };
    int m_lastX { 0 };
    int m_lastY { 0 };
    uint32_t m_serial { 0 };
    uint32_t m_completedSerial { 0 };

    bool m_counting { false };
    uint32_t m_countFromSerial { 0 }; // while skipping: completions of planes before this one count for nothing
    bool m_skippingOlder { false };
    uint64_t m_blankMsc { 0 }; // the blank whose planes are being counted
    uint64_t m_planesAtBlank { 0 };
    std::atomic<uint64_t> m_none { 0 };
    std::atomic<uint64_t> m_one { 0 };
    std::atomic<uint64_t> m_more { 0 };
    std::vector<Completion>* m_log { nullptr };
    PlaneLog* m_planeLog { nullptr };

    // The blank counter as the completions show it: the first and the latest blank, the period.
    static constexpr uint64_t kBlanksBeforePeriodIsKnown = 8;
    bool m_haveFirst { false };
    bool m_haveLatest { false };
    Completion m_first;
    Completion m_latest;
    double m_periodUs { 0 };
};

}
