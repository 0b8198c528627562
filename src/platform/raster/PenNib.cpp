// PenNib: the rows of the round footprint. See PenNib.h for the geometry.
#include "platform/raster/PenNib.h"

#include <algorithm>

namespace raster {

PenNib::PenNib(int width)
{
    int w = std::max(width, 1);
    int shift = w % 2 == 0 ? 1 : 0; // even widths sit half a pixel off the pixel centre
    // Offset (i, j) is in when (2i + shift)^2 + (2j + shift)^2 <= w^2.
    int w2 = w * w;
    m_top = -(w / 2);
    int rows = 0;
    for (int j = m_top; (2 * j + shift) * (2 * j + shift) <= w2; ++j)
        ++rows;
    if (rows > kInlineRows) {
        m_leftWide.resize(std::size_t(rows));
        m_rightWide.resize(std::size_t(rows));
    }
    m_rows = rows;
    int* lefts = rows <= kInlineRows ? m_leftInline.data() : m_leftWide.data();
    int* rights = rows <= kInlineRows ? m_rightInline.data() : m_rightWide.data();
    for (int j = m_top; j < m_top + rows; ++j) {
        int rest = w2 - (2 * j + shift) * (2 * j + shift);
        int i = 0;
        while ((2 * (i + 1) + shift) * (2 * (i + 1) + shift) <= rest)
            ++i;
        // Right end i; the footprint is symmetric about -shift/2.
        rights[j - m_top] = i;
        lefts[j - m_top] = -i - shift;
    }
}

}
