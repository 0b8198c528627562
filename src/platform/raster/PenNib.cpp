// PenNib: the rows of the round footprint. See PenNib.h for the geometry.
#include "platform/raster/PenNib.h"

#include <algorithm>

namespace raster {

PenNib::PenNib(int width)
{
    int w = std::clamp(width, 1, kMaxWidth);
    int shift = w % 2 == 0 ? 1 : 0; // even widths sit half a pixel off the pixel centre
    // Offset (i, j) is in when (2i + shift)^2 + (2j + shift)^2 <= w^2.
    int w2 = w * w;
    m_top = -(w / 2);
    for (int j = m_top; (2 * j + shift) * (2 * j + shift) <= w2; ++j) {
        int rest = w2 - (2 * j + shift) * (2 * j + shift);
        int i = 0;
        while ((2 * (i + 1) + shift) * (2 * (i + 1) + shift) <= rest)
            ++i;
        // Right end i; the footprint is symmetric about -shift/2. Rows run from -(w/2) while
        // |2j + shift| <= w, which is w rows for every width, and |i| <= w/2: both fit the arrays.
        m_right[m_rows] = int8_t(i);
        m_left[m_rows] = int8_t(-i - shift);
        ++m_rows;
    }
}

}
