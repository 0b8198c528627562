// ScanlinesTest: picture 2, one horizontal and one vertical white line that move Velocity pixels
// down and right per frame, shown plane by plane.
//
// A new picture is drawn at the first plane of each frame, so all planes of one frame show the
// lines at the same place. The lines are drawn where they are and moved afterwards, and a position
// wraps to 0 only once it exceeds the buffer, so the far edge itself is still drawn once. The line
// positions are the canvas's (PictureState.h) and carry on across picture switches and surfaces.
#include "render/CDlpCanvas.h"

#include <cstdio>

void CDlpCanvas::ScanlinesTest(TestAction action)
{
    PictureState& state = Animation;
    TestParamRow& row = TestParams[ScanlinesTestNo];
    switch (action) {
    case TestAction::Reset:
        row.reset1(2, 1, 32);
        row.reset2(4, 1, 6);
        return;
    case TestAction::Describe:
        std::snprintf(StatusSuffix, sizeof StatusSuffix, " | Velocity: %d | Width: %d", int(row.ParamValue1), int(row.ParamValue2));
        return;
    default:
        break;
    }

    // The set-up only clears: until the next frame boundary the planes still come from whatever
    // SavedFrame holds.
    if (!FrameReady) {
        FrameReady = true;
        Masking = true;
        ClearFrame();
    }
    if (FrameComplete) {
        ClearFrame();
        int32_t const velocity = row.ParamValue1;
        raster::Pen const previous = MemDC->selectPen(raster::Pen::solid(row.ParamValue2, 0xFFFFFF));
        MemDC->moveTo(0, state.ScanY);
        MemDC->lineTo(Width, state.ScanY);
        state.ScanY += velocity;
        if (state.ScanY > Height)
            state.ScanY = 0;
        MemDC->moveTo(state.ScanX, 0);
        MemDC->lineTo(state.ScanX, Height);
        state.ScanX += velocity;
        if (state.ScanX > Width)
            state.ScanX = 0;
        MemDC->selectPen(previous);
        SaveFrame();
    }
    PresentPlane();
}
