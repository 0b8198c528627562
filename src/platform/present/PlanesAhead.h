// PlanesAhead: which vertical blank each plane of retrace mode goes for, when planes are queued
// several blanks ahead of the screen.
//
// A plane handed to the server only for the very next blank is lost whenever the program is held
// up for a blank (the machine takes the processor away, the process is stopped): the blank comes
// and the plane is not there. The planes of a simulator are known in advance, so they can be
// queued: planes go for blanks up to kDepth ahead of the screen, and a pause shorter than the
// queue costs the screen nothing.
//
// Each plane has a due blank: the one that had begun when its tick was due. The rules:
// - A plane goes kDepth - 1 blanks after its due blank, so the planes keep the clock's pace: a
//   clock slower than the blanks (a lower rate, or one a few parts per million below the
//   display's) leaves a blank without a new plane where it falls a whole period behind, exactly
//   as it would without the queue.
// - A plane never goes sooner than the blank after the last one queued, nor for a blank that has
//   begun. A plane held up (a tick delivered late, or made up for a deadline the clock skipped)
//   still has the due blank of its deadline, so it fills the next blank instead of leaving a gap:
//   the planes a pause kept back catch up, in order, each for a blank of its own.
// - The first plane, and the first after the blank counter jumped back, go kDepth - 1 blanks
//   after the one that has begun.
//
// The wait before a plane is for the blank at which the queue has room again (blankToWaitFor), so a
// clock faster than the blanks fills the queue to kDepth planes and then follows the blanks one for
// one instead of running further ahead.
#pragma once

#include <cstdint>

namespace present {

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

    // The blank for the next plane, `current` having begun and `due` having begun when the plane's
    // tick was due (0 or later than `current`: the plane is due now), and remembers it. `current`
    // 0 (not known): the blank after the last one queued, or 0 (the next blank) before the first.
    uint64_t place(uint64_t current, uint64_t due);

private:
    uint64_t m_last { 0 };
};

}
