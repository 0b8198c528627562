// The scanlines: picture 2, one horizontal and one vertical white line that move Velocity pixels
// down and right per frame, shown plane by plane.
//
// A new picture is drawn at the first plane of each frame, so all planes of one frame show the
// lines at the same place. The lines are drawn where they are and moved afterwards, and a position
// wraps to 0 only once it exceeds the buffer, so the far edge itself is still drawn once. The line
// positions are the canvas's (PictureState.h) and carry on across picture switches and surfaces.
// The set-up only clears: until the next frame boundary the planes still come from whatever
// SavedFrame holds.
//
// With compensated planes, plane k of a frame shows the lines moved on by k x Velocity / Planes
// pixels, to the nearest pixel, so that an eye following the lines finds every plane where the
// others were: the planes land on one white line instead of spreading into colours. A plane's
// position past the far edge wraps to 0 as the frame's does. The frame-to-frame motion is the same
// either way. A later plane only erases the bands the lines covered in the saved frame and draws
// them anew, which costs about one drawing of the lines; the back buffer keeps the frame as its
// first plane drew it.
#include "render/CDlpCanvas.h"
#include "render/PictureRow.h"

#include <algorithm>

namespace {

constexpr raster::ColorRef kWhite = 0xFFFFFF;

void DrawLines(raster::Painter& dc, int32_t width, int32_t height, PlanePlace place)
{
    dc.moveTo(0, place.y);
    dc.lineTo(width, place.y);
    dc.moveTo(place.x, 0);
    dc.lineTo(place.x, height);
}

void Draw(CDlpCanvas& canvas, TestParamRow const& params)
{
    raster::Painter& dc = *canvas.MemDC;
    PictureState& state = canvas.Animation;
    int32_t const velocity = params.ParamValue1;
    int32_t const pen = params.ParamValue2;
    PlanePlace const place { state.ScanX, state.ScanY };
    state.ScanFramePlace = place;
    state.ScanShownPlace = place;
    state.ScanFrameVelocity = velocity;
    state.ScanFramePen = pen;
    raster::Pen const previous = dc.selectPen(raster::Pen::solid(pen, kWhite));
    DrawLines(dc, canvas.Width, canvas.Height, place);
    state.ScanY += velocity;
    if (state.ScanY > canvas.Height)
        state.ScanY = 0;
    state.ScanX += velocity;
    if (state.ScanX > canvas.Width)
        state.ScanX = 0;
    dc.selectPen(previous);
}

// Plane `plane`'s share of a frame's motion: plane x velocity / planes pixels, halves rounded up.
int32_t PlaneOffset(int32_t velocity, int32_t plane, int32_t planes)
{
    return int32_t((2 * int64_t(plane) * velocity + planes) / (2 * int64_t(planes)));
}

// A position moved on by `offset`, wrapped as the frame's position wraps.
int32_t MovedOn(int32_t position, int32_t offset, int32_t edge)
{
    int32_t const moved = position + offset;
    return moved > edge ? 0 : moved;
}

// Blackens the rows a horizontal line at `y` drawn with a pen `pen` wide covers, and the columns a
// vertical line at `x` covers (Painter.h: rows y - pen/2 .. y - pen/2 + pen - 1, and likewise).
void EraseLines(raster::Surface& surface, PlanePlace place, int32_t pen)
{
    int32_t const width = surface.width();
    int32_t const height = surface.height();
    int32_t const top = std::max(place.y - pen / 2, 0);
    int32_t const bottom = std::min(place.y - pen / 2 + pen, height);
    for (int32_t y = top; y < bottom; ++y)
        std::fill_n(surface.row(y), width, 0u);
    int32_t const left = std::max(place.x - pen / 2, 0);
    int32_t const right = std::min(place.x - pen / 2 + pen, width);
    if (left >= right)
        return;
    for (int32_t y = 0; y < height; ++y)
        std::fill(surface.row(y) + left, surface.row(y) + right, 0u);
}

void MovePlane(CDlpCanvas const& canvas, PlanePlace& shown, raster::Surface& surface, raster::Painter& dc, int32_t plane, int32_t planes)
{
    PictureState const& state = canvas.Animation;
    int32_t const offset = PlaneOffset(state.ScanFrameVelocity, plane, planes);
    PlanePlace const place { MovedOn(state.ScanFramePlace.x, offset, canvas.Width),
        MovedOn(state.ScanFramePlace.y, offset, canvas.Height) };
    if (place == shown)
        return;
    EraseLines(surface, shown, state.ScanFramePen);
    raster::Pen const previous = dc.selectPen(raster::Pen::solid(state.ScanFramePen, kWhite));
    DrawLines(dc, canvas.Width, canvas.Height, place);
    dc.selectPen(previous);
    shown = place;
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
    .movePlane = MovePlane,
};
