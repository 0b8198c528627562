// LinePath: the one-pixel path of a line between two pixels, handed out as one run per row.
//
// Pixel i of the path (i = 0 .. n, n the larger of |dx| and |dy|) steps one pixel along the major
// axis and rounds the minor coordinate to the nearest pixel, halves rounding toward the start: the
// path Bresenham's algorithm walks. run() inverts that rule in closed form, so a row
// is found without walking the line and a clipped line costs only its visible rows. Wide pens sweep
// a PenNib along this path; the one-pixel pen draws it directly, without its last pixel.
#pragma once

#include "platform/raster/RasterMath.h"

namespace raster {

enum class LineEnd { Include, Exclude };

class LinePath {
public:
    LinePath(int x0, int y0, int x1, int y1, LineEnd end);

    bool empty() const { return m_last < 0; }
    // Rows that hold path pixels: [top, bottom).
    int64_t top() const { return m_top; }
    int64_t bottom() const { return m_bottom; }
    // The path pixels of row y as [x0, x1); false when the row holds none.
    bool run(int64_t y, int64_t& x0, int64_t& x1) const;

private:
    int64_t minorOffset(int64_t i, int64_t d) const;

    int64_t m_x0;
    int64_t m_y0;
    int64_t m_dx;
    int64_t m_dy;
    int64_t m_n; // steps along the major axis
    int64_t m_last; // index of the last pixel drawn, -1 when none
    bool m_steep;
    int64_t m_top;
    int64_t m_bottom;
};

}
