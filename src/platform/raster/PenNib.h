// PenNib: the round footprint a wide pen stamps along a line's path.
//
// The nib of width w holds the pixels whose centres lie within w/2 of its centre. An odd width centres
// the nib on the path pixel; an even width centres it on that pixel's top-left corner, so a
// horizontal line at row y covers rows y - w/2 .. y - w/2 + w - 1 (integer division) for every
// width, and a vertical line the same columns. Widths 1 and 2 give a single pixel and a 2x2 block.
// A nib is built on every radius and line a tick draws, so its rows live in fixed arrays sized by
// the largest width, never on the heap.
#pragma once

#include <cstdint>

namespace raster {

class PenNib {
public:
    // Wider pens are allowed but capped, so a stray width cannot make a nib of millions of rows.
    static constexpr int kMaxWidth = 64;

    // Widths below 1 count as 1, above kMaxWidth as kMaxWidth.
    explicit PenNib(int width);

    // Offsets of the nib's rows from the path pixel: [top, bottom).
    int top() const { return m_top; }
    int bottom() const { return m_top + m_rows; }
    // Column offsets of row j, inclusive at both ends.
    int left(int j) const { return m_left[j - m_top]; }
    int right(int j) const { return m_right[j - m_top]; }

private:
    int m_top { 0 };
    int m_rows { 0 }; // never more than the width
    int8_t m_left[kMaxWidth];
    int8_t m_right[kMaxWidth];
};

}
