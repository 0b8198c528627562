// PenNib: the round footprint a wide pen stamps along a line's path.
//
// The nib of width w holds the pixels whose centres lie within w/2 of its centre. An odd width centres
// the nib on the path pixel; an even width centres it on that pixel's top-left corner, so a
// horizontal line at row y covers rows y - w/2 .. y - w/2 + w - 1 (integer division) for every
// width, and a vertical line the same columns. Widths 1 and 2 give a single pixel and a 2x2 block.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace raster {

class PenNib {
public:
    explicit PenNib(int width);

    // Offsets of the nib's rows from the path pixel: [top, bottom).
    int top() const { return m_top; }
    int bottom() const { return m_top + m_rows; }
    // Column offsets of row j, inclusive at both ends.
    int left(int j) const { return lefts()[j - m_top]; }
    int right(int j) const { return rights()[j - m_top]; }

private:
    // A nib is made for every wide line a picture draws, on the clock thread: the rows of nibs up
    // to this height live inside the object, so drawing allocates nothing; taller ones (no picture
    // draws them) go to the heap.
    static constexpr int kInlineRows = 64;
    int const* lefts() const { return m_rows <= kInlineRows ? m_leftInline.data() : m_leftWide.data(); }
    int const* rights() const { return m_rows <= kInlineRows ? m_rightInline.data() : m_rightWide.data(); }

    int m_top { 0 };
    int m_rows { 0 };
    std::array<int, kInlineRows> m_leftInline {};
    std::array<int, kInlineRows> m_rightInline {};
    std::vector<int> m_leftWide;
    std::vector<int> m_rightWide;
};

}
