// EllipseCache: the per-row spans of the last few ellipses a painter drew, kept for the next figure
// on the same box.
//
// The wheel draws its wedges and hub on the same boxes tick after tick, and every wedge needs the
// spans of the disc and of its outline's inner edge on every row it touches. Solving a row costs a
// square root and exact corrections (EllipseRows), so the painter solves each (box, inset) once, for
// the rows of its target only, and reads the table afterwards. A few slots, reused least recently
// used first, hold the disc, the hub and their inner edges. The storage for all slots is taken at
// the first lookup, sized by the target's height, which never changes, so no later figure allocates.
#pragma once

#include <cstdint>
#include <vector>

namespace raster {

struct Rect;

class EllipseCache {
public:
    // The pixels of one ellipse row by row, over the target rows it reaches.
    class Rows {
    public:
        bool empty() const { return m_top >= m_bottom; }
        // Rows held: [top, bottom), within the target.
        int64_t top() const { return m_top; }
        int64_t bottom() const { return m_bottom; }
        // The pixels of row y as [x0, x1); false when the row holds none or lies outside [top, bottom).
        bool span(int64_t y, int64_t& x0, int64_t& x1) const
        {
            if (y < m_top || y >= m_bottom)
                return false;
            Span const& s = m_spans[y - m_top];
            x0 = s.begin;
            x1 = s.end;
            return s.begin < s.end;
        }

    private:
        friend class EllipseCache;
        struct Span {
            int32_t begin; // clamped coordinates fit 32 bits
            int32_t end;
        };
        Span* m_spans { nullptr };
        int64_t m_top { 0 };
        int64_t m_bottom { 0 };
    };

    // For a target of `height` rows.
    explicit EllipseCache(int height);
    // The slots point into the storage, so a copy would point into the original's.
    EllipseCache(EllipseCache const&) = delete;
    EllipseCache& operator=(EllipseCache const&) = delete;

    // The rows of the ellipse inscribed in `box` shrunk by `inset`, restricted to the target's. The
    // reference stays valid until kSlots other ellipses have been asked for.
    Rows const& rows(Rect box, int inset);

    static constexpr int kSlots = 4;

private:
    struct Slot {
        int left { 0 }; // the box, normalised
        int top { 0 };
        int right { 0 };
        int bottom { 0 };
        int inset { 0 };
        bool filled { false };
        uint64_t used { 0 };
        Rows rows;
    };
    int m_height;
    Slot m_slots[kSlots];
    std::vector<Rows::Span> m_storage;
    uint64_t m_clock { 0 };
};

}
