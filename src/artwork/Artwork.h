// Artwork: the program's pictures of itself, drawn with the same raster layer as its test
// pictures: the manual's banner (a colour wheel beside a white line that breaks into its colour
// planes, over a crosshatch detail) and the application icon (a three-segment wheel).
//
// Both are drawn from fixed geometry and fixed colours, so the same build draws the same bytes;
// `korale_artwork` writes them into resources/.
#pragma once

#include "platform/raster/Surface.h"

#include <memory>

namespace artwork {

class Artwork {
public:
    static constexpr int kBannerWidth = 206;
    static constexpr int kBannerHeight = 116;

    // The banner in at most 256 colours, ready for GifWriter; null when the memory cannot be had.
    static std::unique_ptr<raster::Surface> Banner();

    // The icon at `size` x `size`. The surface has no alpha, so the icon is drawn at four times
    // the size with everything outside the wheel in kKeyColour; the caller turns that into
    // transparency while it scales down.
    static constexpr uint32_t kKeyColour = 0x00FF00FF;
    static constexpr int kIconOversample = 4;
    static std::unique_ptr<raster::Surface> IconOversampled(int size);
};

}
