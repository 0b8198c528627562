// EllipseCache: lookup, replacement and filling of the row tables. See EllipseCache.h.
#include "platform/raster/EllipseCache.h"

#include "platform/raster/EllipseRows.h"
#include "platform/raster/Painter.h"

#include <algorithm>

namespace raster {

// A negative height counts as 0, so the storage is never sized from a negative number.
EllipseCache::EllipseCache(int height)
    : m_height(std::max(height, 0))
{
}

EllipseCache::Rows const& EllipseCache::rows(Rect box, int inset)
{
    ++m_clock;
    Slot* victim = &m_slots[0];
    // One pass both looks for an exact (box, inset) match and picks the least recently used slot.
    // An unfilled slot has `used` 0 while every filled one has at least 1, so empty slots are
    // taken first.
    for (Slot& slot : m_slots) {
        if (slot.filled && slot.inset == inset && slot.left == box.left && slot.top == box.top && slot.right == box.right
            && slot.bottom == box.bottom) {
            slot.used = m_clock;
            return slot.rows;
        }
        if (slot.used < victim->used)
            victim = &slot;
    }
    if (m_storage.empty())
        m_storage.resize(std::size_t(kSlots) * std::size_t(m_height) + 1); // + 1: never empty again
    EllipseRows ellipse(box, inset);
    Slot& slot = *victim;
    slot.left = box.left;
    slot.top = box.top;
    slot.right = box.right;
    slot.bottom = box.bottom;
    slot.inset = inset;
    slot.filled = true;
    slot.used = m_clock;
    Rows& rows = slot.rows;
    rows.m_spans = m_storage.data() + (victim - m_slots) * std::ptrdiff_t(m_height);
    // Rows are clamped to the target. An ellipse reaching rows -3 to 700 on a 600-row target keeps
    // [0, 600), and its table starts at row 0.
    rows.m_top = ellipse.empty() ? 0 : std::clamp<int64_t>(ellipse.top(), 0, m_height);
    rows.m_bottom = ellipse.empty() ? 0 : std::clamp<int64_t>(ellipse.bottom(), rows.m_top, m_height);
    for (int64_t y = rows.m_top; y < rows.m_bottom; ++y) {
        int64_t x0 = 0, x1 = 0;
        bool any = ellipse.span(y, x0, x1);
        // A row inside the range with no pixels stores {0, 0}, which span() reports as false.
        rows.m_spans[y - rows.m_top] = any ? Rows::Span { int32_t(x0), int32_t(x1) } : Rows::Span { 0, 0 };
    }
    return slot.rows;
}

}
