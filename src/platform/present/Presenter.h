// Presenter: where a finished plane goes. The canvas holds one as its target and hands it, on every
// presentation, the full-colour picture and the mask of the plane to show; the presenter writes
// `image AND mask` straight into the memory its target reads. A masked tick thus touches the frame
// once, instead of masking into the back buffer and copying that again.
//
// present() is called from the clock thread while the clock runs and from the window thread while
// it is stopped, never from both at once; an implementation needs no lock of its own for that.
#pragma once

#include "platform/raster/Surface.h"

#include <cstdint>
#include <optional>

namespace present {

class PlaneLog;

// Keeps every channel: the full-colour picture.
inline constexpr uint32_t kFullColour = 0x00FFFFFF;

// When a presented image reaches the screen: as soon as the server gets it, or at the display's
// next vertical blank, so that it never tears (retrace mode).
enum class Timing { Immediate, NextBlank };

// How many new planes each vertical blank got, since planes first went for the blank: none, exactly
// one (what retrace mode is for), or two or more.
struct PlaneCounts {
    uint64_t none { 0 };
    uint64_t one { 0 };
    uint64_t more { 0 };
};

class Presenter {
public:
    virtual ~Presenter() = default;

    // Switches the timing of the following present() calls. Called from the window thread while
    // present() may run on the clock thread; a presenter with only one timing ignores it.
    virtual void setTiming(Timing) { }

    // Shows `image` with every pixel ANDed with `mask` (0x00RRGGBB), its top-left corner at (x, y)
    // of the target. Returns whether the copy reached the target.
    virtual bool present(raster::Surface const& image, uint32_t mask, int x, int y) = 0;

    // When the tick of the next present()'s plane was due (CLOCK_MONOTONIC ns; 0: now). A
    // presenter that queues planes ahead of the screen places a plane by its tick's deadline, so a
    // late one, or one made up for a skipped deadline, fills the next blank instead of leaving a
    // gap; others ignore it.
    virtual void setNextPlaneDeadline(int64_t) { }
    // How many more planes would go into the queue ahead of the screen at once, without waiting
    // for a blank; 0 where planes are not queued ahead. The tick makes up skipped deadlines only
    // as far as this goes.
    virtual uint64_t roomAhead() const { return 0; }

    // Shows the last image again, for a target that lost its content (an exposed window) while
    // nothing presents. Only called while present() is not being called.
    virtual bool repaint() { return false; }

    // Returns once the target holds everything presented so far, so that someone reading the
    // target back (the capture) sees it. Same thread rule as repaint().
    virtual bool finish() { return true; }

    // The counts of planes per blank, readable from any thread while planes go on; nothing where
    // this presenter hands no planes to the blank, or has not yet.
    virtual std::optional<PlaneCounts> planeCounts() const { return std::nullopt; }
    // The log of planes that reached the screen at a blank (retrace mode), for one reader on the
    // window thread; null where this presenter keeps none.
    virtual PlaneLog const* planeLog() const { return nullptr; }
};

}
