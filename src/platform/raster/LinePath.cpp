// LinePath: the closed-form row runs of the one-pixel path. See LinePath.h for the rounding rule.
#include "platform/raster/LinePath.h"

#include <cstdlib>

namespace raster {

// The minor coordinate of pixel i: i d / n rounded to nearest, halves toward the start.
int64_t LinePath::minorOffset(int64_t i, int64_t d) const
{
    if (m_n == 0 || d == 0)
        return 0;
    int64_t e = d > 0 ? d : -d;
    int64_t offset = floorDiv(2 * i * e + m_n - 1, 2 * m_n);
    return d > 0 ? offset : -offset;
}

LinePath::LinePath(int x0, int y0, int x1, int y1, LineEnd end)
    : m_x0(clampCoordinate(x0))
    , m_y0(clampCoordinate(y0))
{
    m_dx = clampCoordinate(x1) - m_x0;
    m_dy = clampCoordinate(y1) - m_y0;
    m_steep = std::llabs(m_dy) > std::llabs(m_dx);
    m_n = m_steep ? std::llabs(m_dy) : std::llabs(m_dx);
    m_last = end == LineEnd::Include ? m_n : m_n - 1;
    if (m_last < 0) {
        m_top = m_bottom = 0;
        return;
    }
    // The minor coordinate changes monotonically, so the first and last pixel bound the rows.
    int64_t yFirst = m_y0;
    int64_t yLast = m_steep ? m_y0 + (m_dy > 0 ? m_last : -m_last) : m_y0 + minorOffset(m_last, m_dy);
    m_top = std::min(yFirst, yLast);
    m_bottom = std::max(yFirst, yLast) + 1;
}

bool LinePath::run(int64_t y, int64_t& x0, int64_t& x1) const
{
    if (m_last < 0 || y < m_top || y >= m_bottom)
        return false;
    if (m_steep) {
        int64_t i = m_dy > 0 ? y - m_y0 : m_y0 - y;
        if (i < 0 || i > m_last)
            return false;
        x0 = m_x0 + minorOffset(i, m_dx);
        x1 = x0 + 1;
        return true;
    }
    // Shallow: pixel i sits in row y0 + sign(dy) floor((2 i |dy| + n - 1) / 2n); find the i that land
    // in row y.
    int64_t k = y - m_y0;
    int64_t first;
    int64_t last;
    if (m_dy == 0) {
        if (k != 0)
            return false;
        first = 0;
        last = m_last;
    } else {
        int64_t e = m_dy > 0 ? m_dy : -m_dy;
        int64_t steps = m_dy > 0 ? k : -k;
        first = ceilDiv(2 * m_n * steps - m_n + 1, 2 * e);
        last = ceilDiv(2 * m_n * (steps + 1) - m_n + 1, 2 * e) - 1;
    }
    first = std::max<int64_t>(first, 0);
    last = std::min(last, m_last);
    if (first > last)
        return false;
    if (m_dx >= 0) {
        x0 = m_x0 + first;
        x1 = m_x0 + last + 1;
    } else {
        x0 = m_x0 - last;
        x1 = m_x0 - first + 1;
    }
    return true;
}

LinePath::RowWalk::RowWalk(LinePath const& path, int64_t top)
    : m_path(path)
    , m_y(top)
{
    if (path.m_last < 0 || path.m_n == 0)
        return;
    if (path.m_steep) {
        // Row y holds pixel i = |y - y0|, at x0 + sign(dx) floor((2 i |dx| + n - 1) / 2n).
        int64_t e = std::llabs(path.m_dx);
        int64_t i = path.m_dy > 0 ? top - path.m_y0 : path.m_y0 - top;
        int64_t di = path.m_dy > 0 ? 1 : -1;
        m_mode = Mode::Steep;
        m_quotient = SteppedQuotient(2 * i * e + path.m_n - 1, 2 * e * di, 2 * path.m_n);
    } else if (path.m_dy != 0) {
        // Row y0 + sign(dy) k starts at pixel ceil((2 n k - n + 1) / 2 |dy|) = -floor(-(...) / 2 |dy|).
        int64_t e = std::llabs(path.m_dy);
        int64_t k = path.m_dy > 0 ? top - path.m_y0 : path.m_y0 - top;
        int64_t dk = path.m_dy > 0 ? 1 : -1;
        m_mode = Mode::Shallow;
        m_quotient = SteppedQuotient(-(2 * path.m_n * k - path.m_n + 1), -2 * path.m_n * dk, 2 * e);
        m_following = SteppedQuotient(-(2 * path.m_n * (k + 1) - path.m_n + 1), -2 * path.m_n * dk, 2 * e);
    }
}

}
