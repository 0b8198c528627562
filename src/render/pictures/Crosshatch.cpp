// CrosshatchTest: picture 1, a still grid of white lines on black, shown plane by plane so that
// eye movement over it splits the white into its colours.
//
// Density counts the cells along the shorter side; the spacing is the same along both axes, so the
// cells are square and the longer side holds more of them. There is no line at 0. The grid is drawn
// once per set-up; every later Step only presents the next plane of the saved copy.
#include "render/CDlpCanvas.h"

#include <cstdio>

void CDlpCanvas::CrosshatchTest(TestAction action)
{
    TestParamRow& row = TestParams[CrosshatchTestNo];
    switch (action) {
    case TestAction::Reset:
        row.reset1(6, 3, 32);
        row.reset2(2, 1, 3);
        return;
    case TestAction::Describe:
        // The letter names the direction along which the density counts.
        std::snprintf(StatusSuffix, sizeof StatusSuffix, " | Density: %d (%c) | Width: %d", int(row.ParamValue1),
            Width > Height ? 'V' : 'H', int(row.ParamValue2));
        return;
    default:
        break;
    }

    if (!FrameReady) {
        FrameReady = true;
        Masking = true;
        ClearFrame();

        raster::Pen const previous = MemDC->selectPen(raster::Pen::solid(row.ParamValue2, 0xFFFFFF));
        int32_t const density = row.ParamValue1;
        int32_t const spacing = density > 0 ? (Width > Height ? Height : Width) / density : 0;
        // A buffer smaller than Density cells would give a spacing of 0 and lines that never end:
        // such a buffer gets no grid at all.
        if (spacing >= 1) {
            for (int32_t y = spacing; y < Height - 1; y += spacing) {
                MemDC->moveTo(0, y);
                MemDC->lineTo(Width, y);
            }
            for (int32_t x = spacing; x < Width - 1; x += spacing) {
                MemDC->moveTo(x, 0);
                MemDC->lineTo(x, Height);
            }
        }
        MemDC->selectPen(previous);
        SaveFrame();
    }
    PresentPlane();
}
