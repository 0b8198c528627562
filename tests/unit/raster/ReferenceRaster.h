// ReferenceRaster: slow, per-pixel versions of the figures the Painter draws with spans.
//
// Each function tests every pixel of a figure's box against the figure's definition (written out
// here again, in the most direct form) and stamps wide pens pixel by pixel, so a fault in the fast
// span solvers shows up as a difference. Only the radius end points of a pie come from the library
// (Sector::radius): they are a choice, not something to re-derive.
#pragma once

#include "platform/raster/Painter.h"

namespace rastertest {

class ReferenceRaster {
public:
    static void ellipse(raster::Surface&, raster::Rect box, raster::Pen, raster::Brush);
    static void pie(raster::Surface&, raster::Rect box, int x1, int y1, int x2, int y2, raster::Pen, raster::Brush);
    // A line as lineTo draws it from (x0, y0).
    static void line(raster::Surface&, int x0, int y0, int x1, int y1, raster::Pen);
};

}
