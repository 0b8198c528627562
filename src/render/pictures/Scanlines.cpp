// The scanlines: picture 2, one horizontal and one vertical white line that move Velocity pixels
// down and right per frame, shown plane by plane.
//
// A new picture is drawn at the first plane of each frame, so all planes of one frame show the
// lines at the same place. The lines are drawn where they are and moved afterwards, and a position
// wraps to 0 only once it exceeds the buffer, so the far edge itself is still drawn once. The line
// positions are the canvas's (PictureState.h) and carry on across picture switches and surfaces.
// The set-up only clears: until the next frame boundary the planes still come from whatever
// SavedFrame holds.
#include "render/CDlpCanvas.h"
#include "render/PictureRow.h"

namespace {

void Draw(CDlpCanvas& canvas, TestParamRow const& params)
{
    raster::Painter& dc = *canvas.MemDC;
    PictureState& state = canvas.Animation;
    int32_t const velocity = params.ParamValue1;
    raster::Pen const previous = dc.selectPen(raster::Pen::solid(params.ParamValue2, 0xFFFFFF));
    dc.moveTo(0, state.ScanY);
    dc.lineTo(canvas.Width, state.ScanY);
    state.ScanY += velocity;
    if (state.ScanY > canvas.Height)
        state.ScanY = 0;
    dc.moveTo(state.ScanX, 0);
    dc.lineTo(state.ScanX, canvas.Height);
    state.ScanX += velocity;
    if (state.ScanX > canvas.Width)
        state.ScanX = 0;
    dc.selectPen(previous);
}

std::string Describe(CDlpCanvas const&, TestParamRow const& params)
{
    return FormatSuffix(" | Velocity: %d | Width: %d", int(params.ParamValue1), int(params.ParamValue2));
}

}

constinit PictureRow const kScanlinesPicture {
    .param1 = { 2, 1, 32 },
    .param2 = { 4, 1, 6 },
    .cadence = Cadence::EveryFrame,
    .clearsAtSetUp = true,
    .draw = Draw,
    .describe = Describe,
};
