// The crosshatch: picture 1, a still grid of white lines on black, shown plane by plane so that
// eye movement over it splits the white into its colours.
//
// Density counts the cells along the shorter side; the spacing is the same along both axes, so the
// cells are square and the longer side holds more of them. There is no line at 0. The grid is drawn
// once per set-up; every later Step only presents the next plane of the saved copy.
#include "render/CDlpCanvas.h"
#include "render/PictureRow.h"

namespace {

void Draw(CDlpCanvas& canvas, TestParamRow const& params)
{
    raster::Painter& dc = *canvas.MemDC;
    int32_t const width = canvas.Width;
    int32_t const height = canvas.Height;
    raster::Pen const previous = dc.selectPen(raster::Pen::solid(params.ParamValue2, 0xFFFFFF));
    int32_t const density = params.ParamValue1;
    int32_t const spacing = density > 0 ? (width > height ? height : width) / density : 0;
    // A buffer smaller than Density cells would give a spacing of 0 and lines that never end:
    // such a buffer gets no grid at all.
    if (spacing >= 1) {
        for (int32_t y = spacing; y < height - 1; y += spacing) {
            dc.moveTo(0, y);
            dc.lineTo(width, y);
        }
        for (int32_t x = spacing; x < width - 1; x += spacing) {
            dc.moveTo(x, 0);
            dc.lineTo(x, height);
        }
    }
    dc.selectPen(previous);
}

std::string Describe(CDlpCanvas const& canvas, TestParamRow const& params)
{
    // The letter names the direction along which the density counts.
    return FormatSuffix(
        " | Density: %d (%c) | Width: %d", int(params.ParamValue1), canvas.Width > canvas.Height ? 'V' : 'H', int(params.ParamValue2));
}

}

constinit PictureRow const kCrosshatchPicture {
    .param1 = { 6, 3, 32 },
    .param2 = { 2, 1, 3 },
    .cadence = Cadence::Once,
    .draw = Draw,
    .describe = Describe,
};
