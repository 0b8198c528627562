// EllipseRows: exact membership and the per-row span solver. See EllipseRows.h for the rule.
#include "platform/raster/EllipseRows.h"

#include "platform/raster/Painter.h"

#include <cmath>
#include <cstdlib>

namespace raster {

// Works in doubled coordinates. Pixel x has its centre at 2x + 1 and the ellipse's centre lies at
// l + r, so every offset is an integer.
EllipseRows::EllipseRows(Rect box, int inset)
{
    int64_t l = clampCoordinate(std::min(box.left, box.right));
    int64_t r = clampCoordinate(std::max(box.left, box.right));
    int64_t t = clampCoordinate(std::min(box.top, box.bottom));
    int64_t b = clampCoordinate(std::max(box.top, box.bottom));
    m_sumX = l + r;
    m_sumY = t + b;
    // m_a and m_b are the doubled semi-axes, the full width and height after insetting both sides.
    // A box from 0 to 10 with inset 1 gives m_a 8.
    m_a = r - l - 2 * int64_t(inset);
    m_b = b - t - 2 * int64_t(inset);
    m_top = t + inset;
    m_bottom = b - inset;
    m_aa = Int128(m_a) * m_a;
    m_bb = Int128(m_b) * m_b;
    m_aabb = m_aa * m_bb;
    // Below 2^15 each, a²b² stays under 2^60, so the test with |dx| ≤ a and |dy| ≤ b fits int64
    // and Int128 is skipped.
    m_narrow = m_a < (int64_t(1) << 15) && m_b < (int64_t(1) << 15);
    if (m_narrow) {
        m_aa64 = int64_t(m_aa);
        m_bb64 = int64_t(m_bb);
        m_aabb64 = int64_t(m_aabb);
    }
}

bool EllipseRows::contains(int64_t x, int64_t y) const
{
    if (empty())
        return false;
    // Inside means the centre satisfies dx²b² + dy²a² ≤ a²b², the ellipse equation scaled by a²b².
    int64_t dx = 2 * x + 1 - m_sumX;
    int64_t dy = 2 * y + 1 - m_sumY;
    // The 64-bit path holds only while the offsets stay within the axes; farther pixels take the
    // Int128 path so their squares cannot overflow.
    if (m_narrow && std::abs(dx) <= m_a && std::abs(dy) <= m_b)
        return dx * dx * m_bb64 + dy * dy * m_aa64 <= m_aabb64;
    return Int128(dx) * dx * m_bb + Int128(dy) * dy * m_aa <= m_aabb;
}

bool EllipseRows::span(int64_t y, int64_t& x0, int64_t& x1) const
{
    if (empty() || y < m_top || y >= m_bottom)
        return false;
    int64_t dy = 2 * y + 1 - m_sumY;
    // Largest doubled offset |dx| with dx^2 b^2 <= rest, estimated in floating point.
    double reach;
    if (m_narrow) {
        int64_t rest = m_aabb64 - dy * dy * m_aa64;
        if (rest < 0)
            return false;
        // The square root may be off by a unit from rounding; the loops below correct it with the
        // exact test.
        reach = std::sqrt(double(rest)) / double(m_b);
    } else {
        Int128 rest = m_aabb - Int128(dy) * dy * m_aa;
        if (rest < 0)
            return false;
        reach = std::sqrt(double(rest)) / double(m_b);
    }
    // Turns the doubled offset into the column whose centre 2x + 1 lies at m_sumX + reach.
    int64_t right = floorDiv(int64_t(reach) + m_sumX - 1, 2);
    while (contains(right + 1, y))
        ++right;
    // Steps left until the pixel is inside, but not past the centre. Passing it means the row has
    // no pixel.
    while (2 * right >= m_sumX - 1 && !contains(right, y))
        --right;
    if (2 * right < m_sumX - 1)
        return false;
    // The span is symmetric about the centre: column m_sumX - 1 - right has the negated dx of
    // `right`.
    x0 = m_sumX - 1 - right;
    x1 = right + 1;
    return true;
}

}
