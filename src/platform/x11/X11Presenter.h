// X11Presenter: puts finished planes into an existing X window through a connection of its own.
//
// The window belongs to someone else (normally the native window of the drawing widget); this class
// owns only its xcb connection, one graphics context on that window and, while the server offers
// MIT-SHM, one shared segment sized for the image. Because the connection is private, present() may
// run on the clock thread without ever touching the GUI toolkit's connection. Where MIT-SHM is
// missing or a segment cannot be attached (remote display, some containers) it puts the image with
// plain PutImage requests instead.
//
// Callers place images in the coordinate space of the panel that holds the window; the window's
// origin in that space is given once, so a put at (x, y) lands at (x - originX, y - originY) of the
// window. Those coordinates and the images are logical pixels; on a high-density screen the window
// has `scale` device pixels per logical pixel, and every plane is scaled up as it is written into the
// shared segment (PlaneBlit), so the picture fills the window whatever the scale.
#pragma once

#include "platform/present/BlankSource.h"
#include "platform/present/PlaneBlit.h"
#include "platform/present/PlaneLog.h"
#include "platform/present/PlaneRoom.h"
#include "platform/present/PlanesAhead.h"
#include "platform/present/Presenter.h"
#include "platform/x11/X11PresentQueue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace present {

class X11Presenter final : public Presenter, public PlaneRoom {
public:
    // What create() may use. PlainPutOnly forces the fallback even where MIT-SHM works.
    enum class Transport { SharedMemoryIfAvailable, PlainPutOnly };
    // What the presenter currently uses: SharedMemory can turn into PlainPut for good when a
    // segment cannot be attached.
    enum class Path { SharedMemory, PlainPut };

    // Opens `display` (empty: $DISPLAY) and prepares to draw into `window`, whose top-left corner
    // sits at (originX, originY) of the callers' coordinate space. Returns null, with the reason in
    // `*reason` when given, when the display cannot be opened, the window does not exist or its
    // depth is neither 24 nor 32. `scale` is the window's device pixels per logical pixel.
    static std::unique_ptr<X11Presenter> create(uint32_t window, int originX, int originY, std::string const& display = {},
        Transport transport = Transport::SharedMemoryIfAvailable, double scale = 1.0, std::string* reason = nullptr);

    ~X11Presenter() override;
    X11Presenter(X11Presenter const&) = delete;
    X11Presenter& operator=(X11Presenter const&) = delete;

    // Writes `image` AND `mask` into the window at (x - originX, y - originY), flipping its bottom-up
    // rows and scaling it to device pixels, straight into the shared segment the server reads.
    // On the shared-memory path the server copies after this returns, so a put that fails (the
    // window is gone) is reported by finish() and repaint(), and by the first present() after the
    // server has said so (presents do not wait for it); the plain path reports it at once. Returns false once the connection is broken.
    bool present(raster::Surface const& image, uint32_t mask, int x, int y) override;

    // Puts the last presented image again at the same place (an expose while the clock is stopped).
    // Returns false when nothing was presented yet or the put is known to have failed.
    bool repaint() override;

    // Waits until the server has finished the last put and returns whether it succeeded. Tests and
    // screen grabs use it; the tick path never needs it.
    bool finish() override;

    Path path() const { return m_path; }

    // NextBlank hands each plane to the server for a vertical blank a few ahead of the screen
    // (X11PresentQueue, made on first use; PlanesAhead decides which); where that cannot be done,
    // planes are put at once, as with Immediate. Going back to Immediate, the first plane waits
    // until the planes still queued have reached the screen, so none of them lands after it.
    void setTiming(Timing timing) override;
    void setNextPlaneDeadline(int64_t deadlineNs) override { m_nextDeadlineNs = deadlineNs; }
    uint64_t roomAhead() const override;
    // For the retrace device's wait before a plane: the blank at which the queue has room.
    uint64_t blankToWaitFor() const override;
    // Takes the blank the next plane would go for and leaves it without one, as a plane lost on its
    // way would; returns that blank (0 where planes do not go for blanks, or it is not known). For
    // tests that show how a lost plane is counted; on the presenting thread.
    uint64_t loseNextPlane();
    // The blanks that got no new plane, one, or more, since planes first went for the blank.
    X11PresentQueue::BlankCounts blankCounts() const;
    // The same for the display check: nothing until planes first went for the blank.
    std::optional<PlaneCounts> planeCounts() const override;
    PlaneLog const* planeLog() const override { return m_planeLog.get(); }
    // The queue's completions go to `log` from now on (see X11PresentQueue::setCompletionLog).
    // Call before switching to NextBlank.
    void setCompletionLog(std::vector<X11PresentQueue::Completion>* log) { m_completionLog = log; }
    // The retrace device whose waits precede the planes: the blank the last wait returned at is
    // the one that has begun when the next plane is placed. Without one, the queue's model of the
    // blank counter tells.
    void setBlankSource(BlankSource const* source) { m_blankSource = source; }

private:
    std::optional<bool> presentAtNextBlank(raster::Surface const& image, uint32_t mask, ByteOrder order);
    std::optional<bool> repaintAtNextBlank();
    uint64_t blankBegun(int64_t atNs = 0) const;
    bool queuingAhead() const;
    enum class PixelOrder { ServerMatchesMemory, ServerIsMsbFirst };

    X11Presenter(xcb_connection_t* connection, uint32_t window, uint32_t gc, uint8_t depth, int originX, int originY, PixelOrder order,
        Path path, double scale);

    bool putLast();
    bool putShared(int segment);
    bool putPlain();
    // Takes in what the server has said so far, without waiting (drain) or until `segment` is free
    // (waitFor, -1: until every segment is); returns false once the connection is broken.
    bool drainEvents();
    bool waitFor(int segment);
    void handle(void const* event); // an xcb_generic_event_t
    bool anyPending() const;
    bool ensureSegments(std::size_t bytes);
    void releaseSegments();

    xcb_connection_t* m_connection;
    uint32_t m_window;
    uint32_t m_gc;
    uint8_t m_depth;
    int m_originX;
    int m_originY;
    PixelOrder m_order;
    uint32_t m_alpha; // 0xFF000000 for a depth-32 window so it is opaque under a compositor
    Path m_path;
    double m_scale;
    PlaneBlit m_blit;
    uint8_t m_completionEvent { 0 };

    // The shared segments, used in turn: the server copies from one while the next tick writes the
    // next. Each put asks for its completion; a segment is written again only after the server has
    // let go of it, so a tick waits for the server only when it is three puts behind.
    static constexpr int kSegments = 3;
    struct Segment {
        uint32_t id { 0 };
        void* memory { nullptr };
        bool pending { false }; // a put from it that the server has not completed yet
        unsigned int sequence { 0 }; // that put's request, whose error replaces the completion
    };
    Segment m_segments[kSegments];
    std::size_t m_segmentBytes { 0 };
    int m_current { -1 }; // the segment of the last put
    // Whether the last put reached the window, as far as the server has told us yet.
    bool m_lastPutOk { true };

    // The plain path keeps the converted image here, for the chunks and for repaint(), and the
    // sequence numbers of a put's checked chunks; both keep their storage from tick to tick.
    std::vector<uint32_t> m_plainImage;
    std::vector<unsigned int> m_plainChunkSequences;

    // What the last present() drew and where, for repaint().
    int m_lastWidth { 0 };
    int m_lastHeight { 0 };
    int16_t m_lastX { 0 };
    int16_t m_lastY { 0 };

    // Presenting at the next blank (X11PresenterTiming.cpp). The queue is made and used only by
    // the presenting thread; once made it stays, so its counts can be read from any thread.
    std::string m_display;
    std::atomic<Timing> m_timing { Timing::Immediate };
    // Set when the timing goes to the next blank again; the presenting thread restarts the queue's
    // counts before its next plane, so the counts and the plane log start with the mode.
    std::atomic<bool> m_restartCounts { false };
    std::unique_ptr<X11PresentQueue> m_queue;
    std::atomic<X11PresentQueue const*> m_countedQueue { nullptr };
    bool m_queueRefused { false };
    bool m_lastWentToQueue { false };
    std::vector<X11PresentQueue::Completion>* m_completionLog { nullptr };
    // The planes that reached the screen in retrace mode, for the display check.
    std::unique_ptr<PlaneLog> m_planeLog { std::make_unique<PlaneLog>() };
    BlankSource const* m_blankSource { nullptr };
    // Which blank each queued plane goes for, and when the next plane's tick was due; both only on
    // the presenting thread.
    PlanesAhead m_ahead;
    int64_t m_nextDeadlineNs { 0 };
};

}
