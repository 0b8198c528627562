// Sector: the wedge predicate, its per-row spans and the radius end points. See Sector.h.
#include "platform/raster/Sector.h"

#include "platform/raster/Painter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace raster {

namespace {

struct Doubled {
    int64_t sumX;
    int64_t sumY;
};

Doubled doubledCentre(Rect box)
{
    return { clampCoordinate(box.left) + clampCoordinate(box.right), clampCoordinate(box.top) + clampCoordinate(box.bottom) };
}

}

Sector::Sector(Rect box, int x1, int y1, int x2, int y2)
{
    Doubled c = doubledCentre(box);
    m_sumX = c.sumX;
    m_sumY = c.sumY;
    m_width = std::abs(clampCoordinate(box.right) - clampCoordinate(box.left));
    m_height = std::abs(clampCoordinate(box.bottom) - clampCoordinate(box.top));
    auto radial = [&](int x, int y) {
        Vec d { 2 * clampCoordinate(x) - m_sumX, m_sumY - 2 * clampCoordinate(y) };
        if (d.u == 0 && d.v == 0)
            d = { 1, 0 };
        return d;
    };
    m_d1 = radial(x1, y1);
    m_d2 = radial(x2, y2);
    Int128 cross = Int128(m_d1.u) * m_d2.v - Int128(m_d1.v) * m_d2.u;
    Int128 dot = Int128(m_d1.u) * m_d2.u + Int128(m_d1.v) * m_d2.v;
    if (cross > 0)
        m_kind = Kind::Convex;
    else if (cross < 0)
        m_kind = Kind::Reflex;
    else
        m_kind = dot > 0 ? Kind::Full : Kind::Half;
}

Sector::Vec Sector::direction(int64_t x, int64_t y) const
{
    Vec p { 2 * x + 1 - m_sumX, m_sumY - 2 * y - 1 };
    if (p.u == 0 && p.v == 0)
        p = { 1, 0 };
    return p;
}

bool Sector::containsDirection(Vec p) const
{
    // Radials are below 2^26 and pixel offsets below 2^32 in doubled units: products fit 64 bits.
    auto cross = [](Vec a, Vec b) { return a.u * b.v - a.v * b.u; };
    switch (m_kind) {
    case Kind::Full:
        return true;
    case Kind::Convex:
        return cross(m_d1, p) >= 0 && cross(p, m_d2) > 0;
    case Kind::Reflex:
        // The complement of the convex wedge [d2, d1).
        return !(cross(m_d2, p) >= 0 && cross(p, m_d1) > 0);
    case Kind::Half: {
        int64_t c = cross(m_d1, p);
        return c > 0 || (c == 0 && m_d1.u * p.u + m_d1.v * p.v > 0);
    }
    }
    return false;
}

bool Sector::contains(int64_t x, int64_t y) const { return containsDirection(direction(x, y)); }

int Sector::rowIntervals(int64_t y, int64_t x0, int64_t x1, Interval* out) const { return RowWalk(*this, y).next(x0, x1, out); }

Sector::RowWalk::RowWalk(Sector const& sector, int64_t y)
    : m_sector(sector)
    , m_y(y)
    , m_centreRow((sector.m_sumY & 1) == 1 && (sector.m_sumX & 1) == 1 ? (sector.m_sumY - 1) / 2 : INT64_MIN)
{
    if (sector.m_kind != Kind::Convex && sector.m_kind != Kind::Reflex)
        return;
    // The convex wedge [a, b) is where cross(a, p) >= 0 and cross(p, b) > 0; a reflex wedge is the
    // row outside the convex wedge [d2, d1). With p = (2x + 1 - sumX, v) and v = sumY - 2y - 1 both
    // tests are linear in x, so each bounds x from one side, and the bound moves by a fixed fraction
    // as v drops by 2 from row to row.
    bool reflex = sector.m_kind == Kind::Reflex;
    Vec a = reflex ? sector.m_d2 : sector.m_d1;
    Vec b = reflex ? sector.m_d1 : sector.m_d2;
    int64_t v = sector.m_sumY - 2 * y - 1;
    // cross(a, p) = s x + k >= 0, k growing by -2 a.u per row: x >= -floor(k / s) for s > 0,
    // x < floor(k / -s) + 1 for s < 0.
    int64_t s = -2 * a.v;
    int64_t k = a.u * v - a.v * (1 - sector.m_sumX);
    m_firstSlope = a.u;
    if (s > 0)
        m_first = { Bound::Kind::Lower, -1, 0, SteppedQuotient(k, -2 * a.u, s) };
    else if (s < 0)
        m_first = { Bound::Kind::Upper, 1, 1, SteppedQuotient(k, -2 * a.u, -s) };
    // cross(p, b) = t x + m > 0, -m growing by -2 b.u per row: x >= floor(-m / t) + 1 for t > 0,
    // x < -floor(-m / -t) for t < 0.
    int64_t t = 2 * b.v;
    int64_t m = (1 - sector.m_sumX) * b.v - v * b.u;
    m_secondSlope = -b.u;
    if (t > 0)
        m_second = { Bound::Kind::Lower, 1, 1, SteppedQuotient(-m, -2 * b.u, t) };
    else if (t < 0)
        m_second = { Bound::Kind::Upper, -1, 0, SteppedQuotient(-m, -2 * b.u, -t) };
    m_short = !reflex && m_first.kind != Bound::Kind::Row && m_second.kind != Bound::Kind::Row;
}

int Sector::RowWalk::nextInGeneral(int64_t x0, int64_t x1, Interval* out)
{
    int64_t y = m_y;
    int64_t v = m_sector.m_sumY - 2 * y - 1;
    // [lo, hi): the convex interval, cut to [x0, x1).
    int64_t lo = x0;
    int64_t hi = x1;
    bool never = false;
    if (m_first.kind == Bound::Kind::Row)
        never = m_firstSlope * v < 0;
    else
        m_first.apply(lo, hi);
    if (m_second.kind == Bound::Kind::Row)
        never = never || m_secondSlope * v <= 0;
    else
        m_second.apply(lo, hi);
    step();
    if (x0 >= x1)
        return 0;
    switch (m_sector.m_kind) {
    case Kind::Full:
        out[0] = { x0, x1 };
        return 1;
    case Kind::Half:
        return m_sector.splitRow(y, x0, x1, out);
    case Kind::Convex:
    case Kind::Reflex:
        break;
    }
    if (never)
        hi = lo;
    return m_sector.linearRow(y, lo, hi, x0, x1, out);
}

int Sector::linearRow(int64_t y, int64_t lo, int64_t hi, int64_t x0, int64_t x1, Interval* out) const
{
    bool reflex = m_kind == Kind::Reflex;
    int64_t v = m_sumY - 2 * y - 1;
    int count = 0;
    if (!reflex) {
        if (lo < hi)
            out[count++] = { lo, hi };
    } else if (lo >= hi) {
        out[count++] = { x0, x1 };
    } else {
        if (x0 < lo)
            out[count++] = { x0, lo };
        if (hi < x1)
            out[count++] = { hi, x1 };
    }
    // The centre pixel has no direction: both tests are 0 there, so the convex interval leaves it out
    // and the reflex rest takes it in. Its own rule (it points right) decides; along the centre row
    // the pixels on its right point right too, so it always borders an interval it joins or leaves.
    if (v != 0 || (m_sumX & 1) == 0)
        return count;
    int64_t centre = (m_sumX - 1) / 2;
    if (centre < x0 || centre >= x1)
        return count;
    bool in = containsDirection({ 1, 0 });
    for (int i = 0; i < count; ++i) {
        Interval& part = out[i];
        if (in && (part.begin == centre + 1 || part.end == centre)) {
            part.begin = std::min(part.begin, centre);
            part.end = std::max(part.end, centre + 1);
            return count;
        }
        if (!in && (part.begin == centre || part.end == centre + 1)) {
            if (part.begin == centre)
                ++part.begin;
            else
                --part.end;
            if (part.begin == part.end) {
                std::copy(out + i + 1, out + count, out + i);
                --count;
            }
            return count;
        }
    }
    if (in) { // nothing borders it: its own interval, in order
        int at = 0;
        while (at < count && out[at].begin < centre)
            ++at;
        std::copy_backward(out + at, out + count, out + count + 1);
        out[at] = { centre, centre + 1 };
        ++count;
    }
    return count;
}

void Sector::reach(int64_t& top, int64_t& bottom) const
{
    double cy = double(m_sumY) / 2;
    double a = double(m_width) / 2;
    double b = double(m_height) / 2;
    double lo = cy - b;
    double hi = cy + b;
    if (m_kind != Kind::Full && a > 0 && b > 0) {
        // The wedge's extremes are its corner at the centre, the radials' ends on the ellipse, and
        // the ellipse's top and bottom where the arc runs through them.
        lo = hi = cy;
        for (Vec d : { m_d1, m_d2 }) {
            double reachY = double(d.v) / std::hypot(double(d.u) / a, double(d.v) / b);
            lo = std::min(lo, cy - reachY);
            hi = std::max(hi, cy - reachY);
        }
        if (containsDirection({ 0, 1 }))
            lo = cy - b;
        if (containsDirection({ 0, -1 }))
            hi = cy + b;
    }
    // A pixel row y is in when its centre y + 1/2 lies in [lo, hi].
    double const limit = double(kCoordinateLimit) * 4;
    top = int64_t(std::floor(std::clamp(lo, -limit, limit))) - 1;
    bottom = int64_t(std::ceil(std::clamp(hi, -limit, limit))) + 1;
}

int Sector::splitRow(int64_t y, int64_t x0, int64_t x1, Interval* out) const
{
    // Along a row every test above is a sign of a linear function of x, so membership can only change
    // at the pixels around the zero of each function (and at the centre pixel). Split the row there,
    // decide each piece by one pixel, and merge neighbouring pieces.
    int64_t cuts[8];
    int count = 0;
    int64_t v = m_sumY - 2 * y - 1;
    auto addZero = [&](int64_t slope, int64_t offset) {
        // Zero of slope * x + offset.
        if (slope == 0)
            return;
        int64_t z = floorDiv(-offset, slope);
        cuts[count++] = z;
        cuts[count++] = z + 1;
    };
    for (Vec d : { m_d1, m_d2 }) {
        // cross(d, p) = d.u * v - d.v * (2x + 1 - sumX)
        addZero(-2 * d.v, d.u * v - d.v * (1 - m_sumX));
    }
    if (m_kind == Kind::Half) {
        // dot(d1, p) = d1.u * (2x + 1 - sumX) + d1.v * v decides the row through both radials.
        addZero(2 * m_d1.u, m_d1.u * (1 - m_sumX) + m_d1.v * v);
    }
    if (v == 0 && (m_sumX & 1) == 1) {
        int64_t centre = (m_sumX - 1) / 2;
        cuts[count++] = centre;
        cuts[count++] = centre + 1;
    }
    for (int i = 1; i < count; ++i) // a handful of cuts: insertion sort
        for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j)
            std::swap(cuts[j - 1], cuts[j]);
    int intervals = 0;
    int64_t begin = x0;
    int c = 0;
    while (begin < x1) {
        while (c < count && cuts[c] <= begin)
            ++c;
        int64_t end = c < count ? std::min(cuts[c], x1) : x1;
        if (contains(begin, y)) {
            if (intervals > 0 && out[intervals - 1].end == begin)
                out[intervals - 1].end = end;
            else
                out[intervals++] = { begin, end };
        }
        begin = end;
    }
    return intervals;
}

Sector::Ends Sector::radius(Rect box, int px, int py)
{
    Doubled c = doubledCentre(box);
    double cx = double(c.sumX) / 2;
    double cy = double(c.sumY) / 2;
    double ex = double(2 * clampCoordinate(px) - c.sumX);
    double ey = double(2 * clampCoordinate(py) - c.sumY);
    if (ex == 0 && ey == 0)
        ex = 1;
    double length = std::hypot(ex, ey);
    double ux = ex / length;
    double uy = ey / length;
    double a = std::abs(double(box.right) - double(box.left)) / 2;
    double b = std::abs(double(box.bottom) - double(box.top)) / 2;
    double reach = (a > 0 && b > 0) ? 1 / std::hypot(ux / a, uy / b) : 0;
    // A quarter pixel off the centre and off the edge picks the pixels on the radius' side of a
    // centre that falls on a pixel corner, and the last pixel inside the edge.
    double start = 0.25;
    double stop = std::max(reach - 0.25, start);
    auto pixel = [](double v) { return int(std::clamp(std::floor(v), -double(kCoordinateLimit), double(kCoordinateLimit))); };
    return { pixel(cx + start * ux), pixel(cy + start * uy), pixel(cx + stop * ux), pixel(cy + stop * uy) };
}

}
