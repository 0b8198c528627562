// RasterMath: the exact integer helpers the raster primitives share.
//
// Figures are decided per pixel centre with integer arithmetic in doubled coordinates (the centre of
// pixel x is 2x + 1), so the fast span solvers and the per-pixel definitions agree to the pixel and
// adjacent figures tile without cracks. Products of doubled coordinates overflow 64 bits for large
// boxes, hence the 128-bit type; coordinates are clamped first so every product stays in range.
#pragma once

#include <algorithm>
#include <cstdint>

namespace raster {

__extension__ typedef __int128 Int128;

// Coordinates beyond this are clamped: far enough outside any surface, small enough that squared
// doubled coordinates times squared doubled coordinates fit in 128 bits.
constexpr int64_t kCoordinateLimit = int64_t(1) << 24;

constexpr int64_t clampCoordinate(int64_t v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); }

constexpr int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

constexpr int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// floor((a + b k) / d) for k = 0, 1, 2, ... (d > 0), advanced one k at a time without a division:
// the step's quotient and remainder are added and the remainder carried. Row loops use it for edges
// that move by a fixed rational amount per row.
struct SteppedQuotient {
    SteppedQuotient() = default;
    constexpr SteppedQuotient(int64_t a, int64_t b, int64_t d)
        : q(floorDiv(a, d))
        , r(a - q * d)
        , dq(floorDiv(b, d))
        , dr(b - dq * d)
        , divisor(d)
    {
    }
    constexpr void step()
    {
        // Without a branch: whether the remainder carries follows the edge's slope, not a pattern
        // a branch predictor learns, and a missed guess costs more than the whole step.
        q += dq;
        r += dr;
        int64_t carry = -int64_t(r >= divisor); // all ones or zero
        r -= divisor & carry;
        q -= carry;
    }

    int64_t q { 0 }; // the current quotient
    int64_t r { 0 }; // and remainder, in [0, d)
    int64_t dq { 0 };
    int64_t dr { 0 };
    int64_t divisor { 1 };
};

}
