// PlanesAhead: which vertical blank each plane of retrace mode goes for, when planes are queued
// several blanks ahead of the screen.
//
// A plane handed to the server only for the very next blank is lost whenever the program is held
// up for a blank (the machine takes the processor away, the process is stopped): the blank comes
// and the plane is not there. The planes of a simulator are known in advance, so they can be
// queued: after a plane goes for blank b, the queue holds planes for every blank up to b, kDepth
// of them ahead of the screen, and a pause shorter than the queue costs the screen nothing.
//
// The rules, for the blank `current` that has begun when a plane is placed:
// - Each plane goes for the blank after the last one queued, so a pause that delays the planes
//   delays none of the blanks they go for: the planes it kept back catch up, in order.
// - A plane made on time goes no sooner than kDepth - 1 blanks ahead. A clock slower than the
//   blanks (a lower rate, or a rate a few parts per million below the display's) would otherwise
//   use up the queue a plane at a time; instead it leaves a blank without a new plane where it
//   falls behind by a whole period, exactly as it would without the queue.
// - A plane made late (a tick delivered late, or one made up for a deadline the clock skipped)
//   never leaves a gap: it fills the next blank that is still to come.
// - The first plane, and the first after the blank counter jumped, go kDepth - 1 blanks ahead.
//
// The wait before a plane is for the blank at which the queue has room again (blankToWaitFor), so a
// clock faster than the blanks fills the queue to kDepth planes and then follows the blanks one for
// one instead of running further ahead.
#pragma once

#include <cstdint>

namespace present {

// Whether a plane is made when its tick was due, or later than that.
enum class PlaneDue : uint8_t { OnTime, Late };

class PlanesAhead {
public:
    static constexpr uint64_t kDepth = 5;

    // Forgets the queue: the next plane is a first one.
    void reset() { m_last = 0; }

    // The blank the last plane went for; 0 before the first.
    uint64_t lastTarget() const { return m_last; }

    // The blank whose beginning leaves the queue room for one more plane: the wait before a plane
    // returns at it, at once when it has begun. 0 before the first plane: the next blank.
    uint64_t blankToWaitFor() const { return m_last == 0 ? 0 : (m_last >= kDepth ? m_last + 1 - kDepth : 1); }

    // How many planes the queue can take without waiting, the blank `current` having begun; 0
    // before the first plane or when the blank is not known (0).
    uint64_t room(uint64_t current) const;

    // The blank for the next plane, `current` having begun, and remembers it. `current` 0 (not
    // known): the blank after the last one queued, or 0 (the next blank) before the first.
    uint64_t place(uint64_t current, PlaneDue due);

private:
    uint64_t m_last { 0 };
};

}
