// LinePath: the one-pixel path of a line between two pixels, handed out as one run per row.
//
// Pixel i of the path (i = 0 .. n, n the larger of |dx| and |dy|) steps one pixel along the major
// axis and rounds the minor coordinate to the nearest pixel, halves rounding toward the start: the
// path Bresenham's algorithm walks. run() inverts that rule in closed form, so a row
// is found without walking the line and a clipped line costs only its visible rows. Wide pens sweep
// a PenNib along this path; the one-pixel pen draws it directly, without its last pixel.
#pragma once

#include "platform/raster/RasterMath.h"

namespace raster {

enum class LineEnd { Include, Exclude };

class LinePath {
public:
    LinePath(int x0, int y0, int x1, int y1, LineEnd end);

    bool empty() const { return m_last < 0; }
    // Rows that hold path pixels: [top, bottom).
    int64_t top() const { return m_top; }
    int64_t bottom() const { return m_bottom; }
    // The path pixels of row y as [x0, x1); false when the row holds none.
    bool run(int64_t y, int64_t& x0, int64_t& x1) const;

    // run() for the rows from `top` down, one row per call of next(). The rounding rule's quotients
    // move by a fixed amount per row, so they are stepped instead of divided out on every row.
    class RowWalk {
    public:
        bool next(int64_t& x0, int64_t& x1)
        {
            int64_t y = m_y++;
            if (m_mode == Mode::ByRow)
                return m_path.run(y, x0, x1);
            int64_t q = m_quotient.q;
            int64_t following = m_following.q;
            m_quotient.step();
            m_following.step();
            if (y < m_path.m_top || y >= m_path.m_bottom)
                return false;
            if (m_mode == Mode::Steep) {
                x0 = m_path.m_x0 + (m_path.m_dx < 0 ? -q : q);
                x1 = x0 + 1;
                return true;
            }
            // Shallow: the row's pixel indices run from -q to one before the first index of the row
            // one step further along the line, -following.
            int64_t first = std::max<int64_t>(-q, 0);
            int64_t last = std::min(-following - 1, m_path.m_last);
            if (first > last)
                return false;
            x0 = m_path.m_dx >= 0 ? m_path.m_x0 + first : m_path.m_x0 - last;
            x1 = m_path.m_dx >= 0 ? m_path.m_x0 + last + 1 : m_path.m_x0 - first + 1;
            return true;
        }

    private:
        friend class LinePath;
        RowWalk(LinePath const& path, int64_t top);
        enum class Mode { Steep, Shallow, ByRow };
        LinePath const& m_path;
        int64_t m_y;
        Mode m_mode { Mode::ByRow };
        SteppedQuotient m_quotient;
        SteppedQuotient m_following; // shallow only: the quotient of the next step along the line
    };
    RowWalk rows(int64_t top) const { return RowWalk(*this, top); }

private:
    int64_t minorOffset(int64_t i, int64_t d) const;

    int64_t m_x0;
    int64_t m_y0;
    int64_t m_dx;
    int64_t m_dy;
    int64_t m_n; // steps along the major axis
    int64_t m_last; // index of the last pixel drawn, -1 when none
    bool m_steep;
    int64_t m_top;
    int64_t m_bottom;
};

}
