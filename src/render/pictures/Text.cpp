// The text: picture 5, a still page of centred white text on black, shown plane by plane.
//
// The page is drawn once per set-up with a font made for it at the Size cell height and dropped
// right after; every later Step only presents the next plane. The text lines sit on an opaque
// near-black (red 2), not on pure black. The text rectangle keeps 10 pixels to the left and top
// edges but 20 to the right and bottom ones. Only Size is a parameter: #2 keeps the zeros of
// construction, so its commands change nothing.
#include "platform/raster/Font.h"
#include "render/CDlpCanvas.h"
#include "render/PictureRow.h"

#include <string_view>

namespace {

constexpr std::string_view kPageText
    = "Lorem ipsum dolor sit amet, consectetuer adipiscing elit. Integer a purus in elit ornare molestie. Sed luctus, arcu at nonummy "
      "eleifend, leo nibh feugiat nibh, at hendrerit nulla elit non justo. Nunc vitae orci at nisl sagittis elementum. Vestibulum ante "
      "ipsum primis in faucibus orci luctus et ultrices posuere cubilia Curae; Etiam auctor lorem at tellus. Vestibulum ante ipsum "
      "primis in faucibus orci luctus et ultrices posuere cubilia Curae; Vestibulum orci elit, fermentum ac, elementum id, venenatis "
      "quis, risus. Aenean purus. Nam porttitor dignissim pede. Duis condimentum lobortis odio. Praesent varius dictum mi. Mauris "
      "sollicitudin mi ut nunc.";
static_assert(kPageText.size() == 652);

constexpr raster::ColorRef kTextColor = 0xFFFFFF;
constexpr raster::ColorRef kTextBackground = 0x000002; // 0x00BBGGRR: red 2

void Draw(CDlpCanvas& canvas, TestParamRow const& params)
{
    raster::Painter& dc = *canvas.MemDC;
    raster::Rect const box { 10, 10, canvas.Width - 20, canvas.Height - 20 };
    std::unique_ptr<raster::Font> font = raster::Font::create("Arial", params.ParamValue1);
    dc.setTextColor(kTextColor);
    dc.setBackgroundColor(kTextBackground);
    dc.setBackgroundMode(raster::BackgroundMode::Opaque);
    dc.selectFont(font.get());
    dc.drawText(kPageText, box, raster::TextFormat::Center | raster::TextFormat::WordBreak);
    // The painter must not keep a font that is about to go.
    dc.selectFont(nullptr);
    font.reset();
}

std::string Describe(CDlpCanvas const&, TestParamRow const& params) { return FormatSuffix(" | Size: %d", int(params.ParamValue1)); }

}

constinit PictureRow const kTextPicture {
    .param1 = { 41, 20, 99 },
    .hasParam2 = false,
    .cadence = Cadence::Once,
    .draw = Draw,
    .describe = Describe,
};
