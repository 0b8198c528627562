// GifWriter: encodes a Surface as a single-frame GIF89a with a 256-entry global colour table.
//
// The manual's image is drawn by our own raster layer and kept as GIF, the format of the image
// the page shows as its resource 1001. The picture must use at most 256 distinct colours (the
// artwork is drawn that way); the table is padded with black to its full 256 entries so every
// reader sees the same 8-bit table whatever the picture holds. Pixels are LZW-coded with the
// 12-bit dictionary reset by a clear code whenever it fills.
#pragma once

#include "platform/raster/Surface.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace artwork {

class GifWriter {
public:
    // The whole file, or nothing when the surface holds more than 256 colours.
    static std::optional<std::vector<uint8_t>> encode(raster::Surface const& image);

    // The LZW data of 8-bit indexes with minimum code size 8, without the sub-block framing.
    static std::vector<uint8_t> compress(std::vector<uint8_t> const& indexes);
};

}
