// PenNib: the round footprint a wide pen stamps along a line's path.
//
// The nib of width w holds the pixels whose centres lie within w/2 of its centre. An odd width centres
// the nib on the path pixel; an even width centres it on that pixel's top-left corner, so a
// horizontal line at row y covers rows y - w/2 .. y - w/2 + w - 1 (integer division) for every
// width, and a vertical line the same columns. Widths 1 and 2 give a single pixel and a 2x2 block.
#pragma once

#include <cstdint>
#include <vector>

namespace raster {

class PenNib {
public:
    explicit PenNib(int width);

    // Offsets of the nib's rows from the path pixel: [top, bottom).
    int top() const { return m_top; }
    int bottom() const { return m_top + int(m_left.size()); }
    // Column offsets of row j, inclusive at both ends.
    int left(int j) const { return m_left[std::size_t(j - m_top)]; }
    int right(int j) const { return m_right[std::size_t(j - m_top)]; }

private:
    int m_top;
    std::vector<int> m_left;
    std::vector<int> m_right;
};

}
