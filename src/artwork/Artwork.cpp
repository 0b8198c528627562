// Artwork: see Artwork.h.
#include "artwork/Artwork.h"

#include "platform/raster/Font.h"
#include "platform/raster/Painter.h"

#include <cmath>

namespace artwork {

namespace {

// Colours as the painter takes them (0x00BBGGRR).
constexpr raster::ColorRef kRed = 0x0000FF;
constexpr raster::ColorRef kYellow = 0x00FFFF;
constexpr raster::ColorRef kGreen = 0x00FF00;
constexpr raster::ColorRef kCyan = 0xFFFF00;
constexpr raster::ColorRef kBlue = 0xFF0000;
constexpr raster::ColorRef kWhite = 0xFFFFFF;
constexpr raster::ColorRef kBlack = 0x000000;
constexpr raster::ColorRef kGrey = 0x404040;

// A wheel of `count` wedges in the box, the first wedge starting at `startDegrees` and the wedges
// following counter-clockwise, each outlined by the selected pen.
void Wheel(raster::Painter& painter, raster::Rect box, raster::ColorRef const* colours, int count, double startDegrees)
{
    double cx = (box.left + box.right) / 2.0;
    double cy = (box.top + box.bottom) / 2.0;
    double reach = double(box.right - box.left) * 2.0;
    for (int i = 0; i < count; ++i) {
        double a1 = (startDegrees + 360.0 * i / count) * M_PI / 180.0;
        double a2 = (startDegrees + 360.0 * (i + 1) / count) * M_PI / 180.0;
        painter.selectBrush(raster::Brush::solid(colours[i]));
        painter.pie(box.left, box.top, box.right, box.bottom, int(std::lround(cx + reach * std::cos(a1))),
            int(std::lround(cy - reach * std::sin(a1))), int(std::lround(cx + reach * std::cos(a2))),
            int(std::lround(cy - reach * std::sin(a2))));
    }
}

}

std::unique_ptr<raster::Surface> Artwork::Banner()
{
    int error = 0;
    auto surface = raster::Surface::create(kBannerWidth, kBannerHeight, error);
    if (!surface)
        return nullptr;
    surface->fill(0);
    raster::Painter painter(*surface);

    // The crosshatch detail fills the background on the right, dim so the planes stand out.
    painter.selectPen(raster::Pen::solid(1, kGrey));
    for (int x = 104; x < kBannerWidth; x += 16) {
        painter.moveTo(x, 0);
        painter.lineTo(x, kBannerHeight);
    }
    for (int y = 4; y < kBannerHeight; y += 16) {
        painter.moveTo(104, y);
        painter.lineTo(kBannerWidth, y);
    }

    // The five-segment wheel, outlined in black, with its hub.
    raster::ColorRef const wedges[5] = { kRed, kYellow, kGreen, kCyan, kBlue };
    painter.selectPen(raster::Pen::solid(1, kBlack));
    Wheel(painter, { 6, 8, 98, 100 }, wedges, 5, 90.0);
    painter.selectBrush(raster::Brush::solid(kBlack));
    painter.ellipse(44, 46, 60, 62);

    // A white bar as the eye holds it, and the same bar as the eye sees it when it moves across
    // the screen: its red, green and blue planes side by side.
    painter.selectPen(raster::Pen::null());
    painter.selectBrush(raster::Brush::solid(kWhite));
    painter.rectangle(120, 12, 128, 76);
    raster::ColorRef const planes[3] = { kRed, kGreen, kBlue };
    for (int i = 0; i < 3; ++i) {
        painter.selectBrush(raster::Brush::solid(planes[i]));
        painter.rectangle(150 + 12 * i, 12, 158 + 12 * i, 76);
    }

    // The name, in the face the pictures use.
    auto font = raster::Font::create("Arial", 24);
    painter.selectFont(font.get());
    painter.setTextColor(kWhite);
    painter.setBackgroundMode(raster::BackgroundMode::Transparent);
    painter.drawText("Vantor", { 104, 84, kBannerWidth, kBannerHeight }, raster::TextFormat::Center);
    painter.selectFont(nullptr);
    return surface;
}

std::unique_ptr<raster::Surface> Artwork::IconOversampled(int size)
{
    int side = size * kIconOversample;
    int error = 0;
    auto surface = raster::Surface::create(side, side, error);
    if (!surface)
        return nullptr;
    surface->fill(kKeyColour);
    raster::Painter painter(*surface);
    // A dark rim one sixteenth of the size wide, then the wedges inside it and a dark hub.
    int rim = std::max(1, side / 16);
    painter.selectPen(raster::Pen::null());
    painter.selectBrush(raster::Brush::solid(0x202020));
    painter.ellipse(0, 0, side, side);
    raster::ColorRef const wedges[3] = { kRed, kGreen, kBlue };
    Wheel(painter, { rim, rim, side - rim, side - rim }, wedges, 3, 90.0);
    int hub = side * 3 / 16;
    painter.selectBrush(raster::Brush::solid(0x202020));
    painter.ellipse(side / 2 - hub / 2, side / 2 - hub / 2, side / 2 + hub / 2, side / 2 + hub / 2);
    return surface;
}

}
