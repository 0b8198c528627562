// PlanesAhead: see PlanesAhead.h.
#include "platform/present/PlanesAhead.h"

#include <algorithm>

namespace present {

namespace {

// Further ahead than this, the last target cannot have come from the same blank counter (the
// window moved to a display that counts from elsewhere): the queue starts again.
constexpr uint64_t kFurthestBelievable = 2 * PlanesAhead::kDepth;

}

uint64_t PlanesAhead::room(uint64_t current) const
{
    if (m_last == 0 || current == 0)
        return 0;
    if (m_last <= current)
        return kDepth;
    uint64_t const queued = m_last - current;
    return queued >= kDepth ? 0 : kDepth - queued;
}

uint64_t PlanesAhead::place(uint64_t current, PlaneDue due)
{
    if (current == 0) {
        if (m_last != 0)
            ++m_last;
        return m_last;
    }
    uint64_t next = current + kDepth - 1;
    if (m_last != 0 && m_last <= current + kFurthestBelievable)
        next = std::max(m_last + 1, current + 1);
    if (due == PlaneDue::OnTime)
        next = std::max(next, current + kDepth - 1);
    m_last = next;
    return next;
}

}
