// ReferenceRaster: the per-pixel figure definitions. See ReferenceRaster.h.
#include "ReferenceRaster.h"

#include "platform/raster/Sector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rastertest {

using namespace raster;

namespace {

__extension__ typedef __int128 Big;

int widthOf(Pen const& pen) { return pen.style == Pen::Style::Null ? 0 : std::max(pen.width, 1); }

void put(Surface& s, long x, long y, uint32_t pixel)
{
    if (x >= 0 && y >= 0 && x < s.width() && y < s.height())
        s.setPixel(int(x), int(y), pixel);
}

// Is the centre of pixel (x, y) inside or on the ellipse inscribed in box shrunk by `inset`?
// With semi-axes a = (r - l)/2 - inset, b likewise, and centre c: ((px - cx)/a)^2 + ((py - cy)/b)^2 <= 1,
// everything multiplied by 2 to stay in integers.
bool inEllipse(Rect box, int inset, long x, long y)
{
    long a2 = long(box.right - box.left) - 2L * inset;
    long b2 = long(box.bottom - box.top) - 2L * inset;
    if (a2 <= 0 || b2 <= 0)
        return false;
    long dx = 2 * x + 1 - (long(box.left) + box.right);
    long dy = 2 * y + 1 - (long(box.top) + box.bottom);
    return Big(dx) * dx * b2 * b2 + Big(dy) * dy * a2 * a2 <= Big(a2) * a2 * b2 * b2;
}

// Which half turn, counted counter-clockwise from `from`, holds `v`: 0 for [0, 180), 1 for [180, 360).
int halfTurn(long fu, long fv, long u, long v)
{
    Big cross = Big(fu) * v - Big(fv) * u;
    Big dot = Big(fu) * u + Big(fv) * v;
    return (cross > 0 || (cross == 0 && dot > 0)) ? 0 : 1;
}

// Does the counter-clockwise sweep from `from` reach p before it reaches q? Compares the two sweep
// angles in [0, 360) exactly: first by half turn, then by the turn from p to q.
bool sweepsBefore(long fu, long fv, long pu, long pv, long qu, long qv)
{
    int hp = halfTurn(fu, fv, pu, pv);
    int hq = halfTurn(fu, fv, qu, qv);
    if (hp != hq)
        return hp < hq;
    return Big(pu) * qv - Big(pv) * qu > 0;
}

// The pixel path of a line: step i along the major axis, round the other coordinate to nearest,
// halves toward the start.
long minor(long i, long d, long n)
{
    long magnitude = long(std::floor(double(2 * i * std::labs(d) + n - 1) / double(2 * n)));
    return d >= 0 ? magnitude : -magnitude;
}

template <typename Visit> void walkPath(long x0, long y0, long x1, long y1, long count, Visit visit)
{
    long dx = x1 - x0;
    long dy = y1 - y0;
    long n = std::max(std::labs(dx), std::labs(dy));
    for (long i = 0; i < count; ++i) {
        if (n == 0)
            visit(x0, y0);
        else if (std::labs(dx) >= std::labs(dy))
            visit(x0 + (dx > 0 ? i : -i), y0 + minor(i, dy, n));
        else
            visit(x0 + minor(i, dx, n), y0 + (dy > 0 ? i : -i));
    }
}

// Stamps the round nib of width w (pixels within w/2 of its centre; the centre on the pixel for odd w,
// on its top-left corner for even w) at (x, y).
template <typename Keep> void stamp(Surface& s, long x, long y, int w, uint32_t pixel, Keep keep)
{
    int shift = w % 2 == 0 ? 1 : 0;
    for (int j = -w; j <= w; ++j)
        for (int i = -w; i <= w; ++i)
            if ((2 * i + shift) * (2 * i + shift) + (2 * j + shift) * (2 * j + shift) <= w * w && keep(x + i, y + j))
                put(s, x + i, y + j, pixel);
}

void wideLine(Surface& s, long x0, long y0, long x1, long y1, int w, uint32_t pixel, Rect const* clipEllipse)
{
    long n = std::max(std::labs(x1 - x0), std::labs(y1 - y0));
    walkPath(x0, y0, x1, y1, n + 1, [&](long x, long y) {
        stamp(s, x, y, w, pixel, [&](long px, long py) { return !clipEllipse || inEllipse(*clipEllipse, 0, px, py); });
    });
}

}

void ReferenceRaster::ellipse(Surface& s, Rect box, Pen pen, Brush brush)
{
    int w = widthOf(pen);
    for (long y = box.top; y < box.bottom; ++y) {
        for (long x = box.left; x < box.right; ++x) {
            if (!inEllipse(box, 0, x, y))
                continue;
            if (w > 0 && !inEllipse(box, w, x, y))
                put(s, x, y, toPixel(pen.color));
            else if (brush.style == Brush::Style::Solid)
                put(s, x, y, toPixel(brush.color));
        }
    }
}

void ReferenceRaster::pie(Surface& s, Rect box, int x1, int y1, int x2, int y2, Pen pen, Brush brush)
{
    int w = widthOf(pen);
    // Directions in doubled units, y up; the centre and a point at the centre point right.
    long sx = long(box.left) + box.right;
    long sy = long(box.top) + box.bottom;
    auto dir = [&](long px2, long py2, long& u, long& v) {
        u = px2 - sx;
        v = sy - py2;
        if (u == 0 && v == 0)
            u = 1;
    };
    long u1, v1, u2, v2;
    dir(2L * x1, 2L * y1, u1, v1);
    dir(2L * x2, 2L * y2, u2, v2);
    bool full = halfTurn(u1, v1, u2, v2) == 0 && Big(u1) * v2 - Big(v1) * u2 == 0;
    for (long y = box.top; y < box.bottom; ++y) {
        for (long x = box.left; x < box.right; ++x) {
            if (!inEllipse(box, 0, x, y))
                continue;
            long pu, pv;
            dir(2 * x + 1, 2 * y + 1, pu, pv);
            // In the wedge when the sweep from radial 1 meets the pixel before radial 2.
            if (!full && !sweepsBefore(u1, v1, pu, pv, u2, v2))
                continue;
            if (w > 0 && !inEllipse(box, w, x, y))
                put(s, x, y, toPixel(pen.color));
            else if (brush.style == Brush::Style::Solid)
                put(s, x, y, toPixel(brush.color));
        }
    }
    if (w == 0)
        return;
    Sector::Ends a = Sector::radius(box, x1, y1);
    wideLine(s, a.x0, a.y0, a.x1, a.y1, w, toPixel(pen.color), &box);
    if (!full) {
        Sector::Ends b = Sector::radius(box, x2, y2);
        wideLine(s, b.x0, b.y0, b.x1, b.y1, w, toPixel(pen.color), &box);
    }
}

void ReferenceRaster::line(Surface& s, int x0, int y0, int x1, int y1, Pen pen)
{
    int w = widthOf(pen);
    if (w == 0)
        return;
    if (w == 1) {
        long n = std::max(std::labs(long(x1) - x0), std::labs(long(y1) - y0));
        walkPath(x0, y0, x1, y1, n, [&](long x, long y) { put(s, x, y, toPixel(pen.color)); });
        return;
    }
    wideLine(s, x0, y0, x1, y1, w, toPixel(pen.color), nullptr);
}

}
