// RectangleTest: picture 3, a white square that jumps Delta pixels in a random direction every
// Motion frames, shown plane by plane.
//
// The square starts on the hub square in the middle of the picture and makes its first jump at the
// first frame boundary after the set-up. A jump that would leave the picture brings it back:
// vertically to the hub's top, horizontally to the left edge of the centred square. The square's
// position and frame count are the canvas's (PictureState.h); the directions come from the canvas's
// generator (RuntimeRandom.h), so each run repeats the same walk.
#include "render/CDlpCanvas.h"

#include <cstdio>

namespace {

enum class Jump : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

}

void CDlpCanvas::RectangleTest(TestAction action)
{
    PictureState& state = Animation;
    TestParamRow& row = TestParams[RectangleTestNo];
    switch (action) {
    case TestAction::Reset:
        row.reset1(30, 1, 50);
        row.reset2(3, 1, 9);
        return;
    case TestAction::Describe:
        std::snprintf(StatusSuffix, sizeof StatusSuffix, " | Delta: %d | Motion: %d", int(row.ParamValue1), int(row.ParamValue2));
        return;
    default:
        break;
    }

    // The set-up leaves the buffer alone: the square is only drawn at a frame boundary.
    if (!FrameReady) {
        FrameReady = true;
        Masking = true;
        MemDC->selectPen(raster::StockPen::Null);
        MemDC->selectBrush(raster::StockBrush::White);
        state.RectX = HubLeft;
        state.RectY = HubTop;
        state.RectSize = Side / 3;
        state.RectMaxX = Width - state.RectSize;
        state.RectMaxY = Height - state.RectSize;
        state.RectFrames = 0;
    }
    if (FrameComplete) {
        int32_t const n = state.RectFrames;
        state.RectFrames = n + 1;
        int32_t const motion = row.ParamValue2;
        if (motion > 0 && n % motion == 0) {
            ClearFrame();
            int32_t const delta = row.ParamValue1;
            // 255 numbers folded onto four directions: up, down and left from 64 each, right from 63.
            switch (Jump((Random.next() % 255) % 4)) {
            case Jump::Up:
                state.RectY -= delta;
                if (state.RectY < 1)
                    state.RectY = HubTop;
                break;
            case Jump::Down:
                state.RectY += delta;
                if (state.RectY > state.RectMaxY)
                    state.RectY = HubTop;
                break;
            case Jump::Left:
                state.RectX -= delta;
                if (state.RectX < 1)
                    state.RectX = SquareLeft;
                break;
            case Jump::Right:
                state.RectX += delta;
                if (state.RectX > state.RectMaxX)
                    state.RectX = SquareLeft;
                break;
            }
            MemDC->rectangle(state.RectX, state.RectY, state.RectX + state.RectSize, state.RectY + state.RectSize);
            SaveFrame();
        }
    }
    PresentPlane();
}
