// The rectangle: picture 3, a white square that jumps Delta pixels in a random direction every
// Motion frames, shown plane by plane.
//
// The square starts on the hub square in the middle of the picture and makes its first jump at the
// first frame boundary after the set-up. A jump that would leave the picture brings it back:
// vertically to the hub's top, horizontally to the left edge of the centred square. The square's
// position and frame count are the canvas's (PictureState.h); the directions come from the canvas's
// generator (RuntimeRandom.h), so each run repeats the same walk.
#include "render/CDlpCanvas.h"
#include "render/PictureRow.h"

namespace {

enum class Jump : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

// The set-up leaves the buffer alone: the square is only drawn at a frame boundary.
void SetUp(CDlpCanvas& canvas, TestParamRow const&)
{
    PictureState& state = canvas.Animation;
    canvas.MemDC->selectPen(raster::StockPen::Null);
    canvas.MemDC->selectBrush(raster::StockBrush::White);
    state.RectX = canvas.HubLeft;
    state.RectY = canvas.HubTop;
    state.RectSize = canvas.Side / 3;
    state.RectMaxX = canvas.Width - state.RectSize;
    state.RectMaxY = canvas.Height - state.RectSize;
}

void Draw(CDlpCanvas& canvas, TestParamRow const& params)
{
    PictureState& state = canvas.Animation;
    int32_t const delta = params.ParamValue1;
    // 255 numbers folded onto four directions: up, down and left from 64 each, right from 63.
    switch (Jump((canvas.Random.next() % 255) % 4)) {
    case Jump::Up:
        state.RectY -= delta;
        if (state.RectY < 1)
            state.RectY = canvas.HubTop;
        break;
    case Jump::Down:
        state.RectY += delta;
        if (state.RectY > state.RectMaxY)
            state.RectY = canvas.HubTop;
        break;
    case Jump::Left:
        state.RectX -= delta;
        if (state.RectX < 1)
            state.RectX = canvas.SquareLeft;
        break;
    case Jump::Right:
        state.RectX += delta;
        if (state.RectX > state.RectMaxX)
            state.RectX = canvas.SquareLeft;
        break;
    }
    canvas.MemDC->rectangle(state.RectX, state.RectY, state.RectX + state.RectSize, state.RectY + state.RectSize);
}

std::string Describe(CDlpCanvas const&, TestParamRow const& params)
{
    return FormatSuffix(" | Delta: %d | Motion: %d", int(params.ParamValue1), int(params.ParamValue2));
}

}

constinit PictureRow const kRectanglePicture {
    .param1 = { 30, 1, 50 },
    .param2 = { 3, 1, 9 },
    .cadence = Cadence::EveryMotionFrames,
    .frames = &PictureState::RectFrames,
    .setUp = SetUp,
    .draw = Draw,
    .describe = Describe,
};
