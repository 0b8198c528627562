// Sector: the angular part of a pie, the directions from the centre of a box that lie
// counter-clockwise on the screen from the radial through point 1 up to the radial through point 2.
//
// The wedge is half-open: it holds the radial through point 1 and not the one through point 2, so
// pies that share a radial tile the plane without a gap or an overlap. Directions are compared with
// exact cross products in doubled coordinates (screen y flipped, so counter-clockwise is the usual
// mathematical sense). The centre pixel itself, which has no direction, counts as pointing right;
// a point at the centre does too. When both radials point the same way the wedge is full.
// rowIntervals() hands out the wedge as spans per row, for the pie's row loop: a wedge narrower than
// a half turn is one interval per row, bounded by the two radials' lines, and a wider one is the
// rest of the row around such an interval, both in closed form; only the exact half turn is split
// at its cuts and decided piece by piece. reach() bounds the rows a wedge of the inscribed ellipse
// can touch, so a pie walks only those.
#pragma once

#include "platform/raster/RasterMath.h"

namespace raster {

struct Rect;

class Sector {
public:
    Sector(Rect box, int x1, int y1, int x2, int y2);

    bool full() const { return m_kind == Kind::Full; }
    bool contains(int64_t x, int64_t y) const;

    struct Interval {
        int64_t begin;
        int64_t end;
    };
    static constexpr int kMaxIntervals = 8;
    // The parts of [x0, x1) in row y that lie in the wedge, left to right; returns their count.
    int rowIntervals(int64_t y, int64_t x0, int64_t x1, Interval* out) const;

    // rowIntervals() for the rows from `top` down, one row per call of next(). From row to row the
    // radials' bounds move by a fixed fraction of a pixel, so they are stepped, not divided out; the
    // rows of a convex wedge away from the centre pixel take the short way, inline.
    class RowWalk {
    public:
        // The parts of [x0, x1) in the current row that lie in the wedge; then moves one row down.
        int next(int64_t x0, int64_t x1, Interval* out)
        {
            if (!m_short || m_y == m_centreRow)
                return nextInGeneral(x0, x1, out);
            int64_t lo = x0;
            int64_t hi = x1;
            m_first.apply(lo, hi);
            m_second.apply(lo, hi);
            step();
            if (lo >= hi)
                return 0;
            out[0] = { lo, hi };
            return 1;
        }

    private:
        friend class Sector;
        RowWalk(Sector const& sector, int64_t y);
        int nextInGeneral(int64_t x0, int64_t x1, Interval* out);
        void step()
        {
            ++m_y;
            m_first.quotient.step();
            m_second.quotient.step();
        }

        // One radial's test as a bound on x: sign x quotient + offset, from below or from above; or,
        // for a radial along the x axis, no bound on x but a sign set by the row alone.
        struct Bound {
            enum class Kind { Lower, Upper, Row } kind { Kind::Row };
            int64_t sign { 1 };
            int64_t offset { 0 };
            SteppedQuotient quotient;
            void apply(int64_t& lo, int64_t& hi) const
            {
                int64_t at = sign * quotient.q + offset;
                if (kind == Kind::Lower)
                    lo = std::max(lo, at);
                else
                    hi = std::min(hi, at);
            }
        };
        Sector const& m_sector;
        int64_t m_y;
        int64_t m_centreRow; // the row through the centre pixel, if there is one
        bool m_short { false }; // convex, and bounded by both radials
        Bound m_first;
        Bound m_second;
        int64_t m_firstSlope { 0 }; // a Row test is slope x v >= 0 (first), > 0 (second)
        int64_t m_secondSlope { 0 };
    };
    RowWalk rows(int64_t top) const { return RowWalk(*this, top); }

    // Rows [top, bottom) that hold every pixel of the wedge inside the ellipse inscribed in the box,
    // and a row more on each side: found in floating point, so the margin keeps it from ever
    // leaving one out.
    void reach(int64_t& top, int64_t& bottom) const;

    // The pixels a radius toward (px, py) runs between: from the pixel at the centre of the box to the
    // last pixel before the inscribed ellipse's edge (both included).
    struct Ends {
        int x0;
        int y0;
        int x1;
        int y1;
    };
    static Ends radius(Rect box, int px, int py);

private:
    enum class Kind { Full, Convex, Reflex, Half };
    struct Vec {
        int64_t u;
        int64_t v;
    };
    Vec direction(int64_t x, int64_t y) const;
    bool containsDirection(Vec p) const;
    int linearRow(int64_t y, int64_t lo, int64_t hi, int64_t x0, int64_t x1, Interval* out) const;
    int splitRow(int64_t y, int64_t x0, int64_t x1, Interval* out) const;

    int64_t m_sumX;
    int64_t m_sumY;
    int64_t m_width; // of the box, clamped
    int64_t m_height;
    Vec m_d1;
    Vec m_d2;
    Kind m_kind;
};

}
