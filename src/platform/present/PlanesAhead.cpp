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

uint64_t PlanesAhead::place(uint64_t current, uint64_t due)
{
    if (current == 0) {
        if (m_last != 0)
            ++m_last;
        return m_last;
    }
    if (due == 0 || due > current)
        due = current;
    if (m_last == 0 || m_last > current + kFurthestBelievable)
        m_last = current + kDepth - 1;
    else
        m_last = std::max({ m_last + 1, current + 1, due + kDepth - 1 });
    return m_last;
}

}
