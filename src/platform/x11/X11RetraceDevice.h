// X11RetraceDevice: the retrace device of an X11 display. It answers the three requests for one
// window (the drawing area's) from the Present extension of the server that shows it: QUERY gives
// Present's version as major x 256 + minor, TEST waits for one vertical blank and answers whether
// the window's blank counter (MSC) grew, WAIT returns at the next vertical blank.
//
// It keeps an xcb connection of its own while a handle is open, so WAIT can run on the clock
// thread without touching the toolkit's connection or the presenter's. A lock keeps close() from
// tearing the connection down under a WAIT still running on the clock thread.
//
// Every wait is bounded by two refresh periods and never more than 100 ms: a blanked monitor, an
// unmapped window or a server that has gone cannot hold the clock thread. A wait that runs out
// fails, and the plane is shown anyway.
//
// When the presenter queues planes ahead of the screen (a PlaneRoom), a WAIT returns at the blank
// at which its queue has room for the next plane instead, at once when that blank has begun; the
// bound then allows for a full queue.
//
// Like a driver that only opens once installed, it opens only while the registration record
// exists (see RetraceRegistration) and the display and window can be reached. Whether the server
// offers Present is asked at open; a server without it still opens, and QUERY then fails, which is
// how the program learns that the display cannot do this and removes the registration again.
#pragma once

#include "platform/present/BlankSource.h"
#include "platform/present/PlaneRoom.h"
#include "platform/present/PlanesAhead.h"
#include "platform/retrace/RetraceDevice.h"
#include "platform/retrace/RetraceRegistration.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct xcb_connection_t;
struct xcb_special_event;

namespace retrace {

class X11RetraceDevice final : public RetraceDevice, public present::BlankSource {
public:
    // Whether the device takes the server's word on Present, or behaves as on a server without it
    // (Xvfb cannot switch Present off, so tests of the failing probe need this).
    enum class PresentOffer { AsServerSays, Withheld };

    static constexpr int64_t kLongestWaitNs = 100'000'000;

    // `window`: the X window whose blanks count; `display`: empty for $DISPLAY; `registration`:
    // the record that must exist for open() to succeed (none: the device never opens).
    X11RetraceDevice(uint32_t window, std::string display = {},
        std::optional<RetraceRegistration> registration = RetraceRegistration::forUser(), PresentOffer offer = PresentOffer::AsServerSays);
    ~X11RetraceDevice() override;
    X11RetraceDevice(X11RetraceDevice const&) = delete;
    X11RetraceDevice& operator=(X11RetraceDevice const&) = delete;

    int32_t open(std::string const& path) override;
    void close(int32_t handle) override;
    bool control(int32_t handle, uint32_t code, void const* in, uint32_t inSize, void* out, uint32_t outSize) override;

    // The blank the last successful wait returned at: its counter, the server's time of it (UST,
    // microseconds on the server's monotonic clock) and when the wait returned (CLOCK_MONOTONIC ns).
    struct Blank {
        uint64_t msc { 0 };
        uint64_t ustUs { 0 };
        int64_t returnedNs { 0 };
    };
    Blank lastBlank() const;
    // The same, for the presenter that follows each WAIT with a plane for the next blank.
    present::WaitedBlank lastWaitedBlank() const override;
    // The current bound of one wait: two refresh periods as last measured, at most 100 ms.
    int64_t waitBoundNs() const;
    // The presenter whose queue the WAITs before planes wait for room in (null: the next blank).
    // Set before the clock runs; read on the thread that waits.
    void setPlaneRoom(present::PlaneRoom const* room) { m_room = room; }

private:
    // NextForPlane is Next for a WAIT, whose blank the presenter's next plane follows.
    enum class Target { NextForPlane, Next, Now };

    bool connectLocked();
    void disconnectLocked();
    bool waitLocked(Target target, Blank& blank, uint64_t roomAt = 0);
    void measurePeriod(Blank const& blank);

    uint32_t m_window;
    std::string m_display;
    std::optional<RetraceRegistration> m_registration;
    PresentOffer m_offer;

    mutable std::mutex m_mutex;
    int32_t m_handle { -1 };
    int32_t m_nextHandle { 1 };
    xcb_connection_t* m_connection { nullptr };
    xcb_special_event* m_events { nullptr };
    uint32_t m_eventId { 0 };
    uint32_t m_presentVersion { 0 }; // 0: the server does not offer Present (or is not asked)
    uint32_t m_serial { 0 };
    bool m_haveLast { false };
    bool m_lastFromWait { false }; // m_last came from a WAIT (not from the probe's TEST)
    bool m_lastWaitOk { false }; // the latest WAIT returned at a blank (did not run out of time)
    Blank m_last;
    // The refresh period, measured from the first blank seen on this connection.
    static constexpr uint64_t kBlanksBeforePeriodIsKnown = 8;
    bool m_haveFirstBlank { false };
    Blank m_firstBlank;
    int64_t m_periodNs { 0 }; // 0 until enough blanks have been seen
    present::PlaneRoom const* m_room { nullptr };
};

}
