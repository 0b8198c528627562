// EllipseRows: the pixels of an ellipse inscribed in a box, one span per row.
//
// A pixel belongs to the ellipse when its centre lies inside or on the ellipse inscribed in
// [left, right) x [top, bottom), shrunk by `inset` pixels on every side (the inner edge of a pen
// outline of that width). The test is exact integer arithmetic, so span() and contains() agree
// pixel for pixel; span() solves each row with one square root and corrects it with the exact test.
// Boxes below 32768 pixels a side, all real ones, take a 64-bit path; larger ones need 128 bits.
#pragma once

#include "platform/raster/RasterMath.h"

namespace raster {

struct Rect;

class EllipseRows {
public:
    EllipseRows(Rect box, int inset);

    bool empty() const { return m_a <= 0 || m_b <= 0; }
    // Rows that may hold pixels: [top, bottom).
    int64_t top() const { return m_top; }
    int64_t bottom() const { return m_bottom; }

    bool contains(int64_t x, int64_t y) const;
    // The pixels of row y as [x0, x1); false when the row holds none.
    bool span(int64_t y, int64_t& x0, int64_t& x1) const;

private:
    int64_t m_sumX; // left + right: the doubled centre
    int64_t m_sumY;
    int64_t m_a; // doubled semi-axes
    int64_t m_b;
    int64_t m_top;
    int64_t m_bottom;
    bool m_narrow; // axes below 2^15: every product fits 64 bits, and these hold them
    int64_t m_aa64 { 0 };
    int64_t m_bb64 { 0 };
    int64_t m_aabb64 { 0 };
    Int128 m_aa;
    Int128 m_bb;
    Int128 m_aabb;
};

}
