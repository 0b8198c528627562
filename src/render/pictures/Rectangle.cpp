// RectangleTest: picture 3, a white square that jumps Delta pixels in a random direction every
// Motion frames, shown plane by plane.
//
// The square starts on the hub square in the middle of the picture and makes its first jump at the
// first frame boundary after the set-up. A jump that would leave the picture brings it back:
// vertically to the hub's top, horizontally to the left edge of the centred square. The square's
// position and frame count are program-wide (PictureState.h); the directions come from the shared
// generator (RuntimeRandom.h), so each run repeats the same walk.
#include "render/CDlpCanvas.h"
#include "render/PictureState.h"
#include "render/RuntimeRandom.h"

#include <cstdio>

namespace picture_state {
int32_t RectX = 0;
int32_t RectY = 0;
int32_t RectSize = 0;
int32_t RectMaxX = 0;
int32_t RectMaxY = 0;
int32_t RectFrames = 0;
}

namespace {

enum class Jump : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

}

void CDlpCanvas::RectangleTest(TestAction action)
{
    using namespace picture_state;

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
        RectX = HubLeft;
        RectY = HubTop;
        RectSize = Side / 3;
        RectMaxX = Width - RectSize;
        RectMaxY = Height - RectSize;
        RectFrames = 0;
    }
    if (FrameComplete) {
        int32_t const n = RectFrames;
        RectFrames = n + 1;
        int32_t const motion = row.ParamValue2;
        if (motion > 0 && n % motion == 0) {
            ClearFrame();
            int32_t const delta = row.ParamValue1;
            // 255 numbers folded onto four directions: up, down and left from 64 each, right from 63.
            switch (Jump((RuntimeRandom::instance().next() % 255) % 4)) {
            case Jump::Up:
                RectY -= delta;
                if (RectY < 1)
                    RectY = HubTop;
                break;
            case Jump::Down:
                RectY += delta;
                if (RectY > RectMaxY)
                    RectY = HubTop;
                break;
            case Jump::Left:
                RectX -= delta;
                if (RectX < 1)
                    RectX = SquareLeft;
                break;
            case Jump::Right:
                RectX += delta;
                if (RectX > RectMaxX)
                    RectX = SquareLeft;
                break;
            }
            MemDC->rectangle(RectX, RectY, RectX + RectSize, RectY + RectSize);
            SaveFrame();
        }
    }
    PresentPlane();
}
