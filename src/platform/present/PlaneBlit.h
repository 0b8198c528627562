// PlaneBlit: the one pass a plane takes on its way out. It reads the full-colour picture (a bottom-up
// Surface), ANDs every pixel with the plane's mask, sets the target's alpha bits, puts the bytes in
// the target's order and writes top-down rows straight into the target's memory (a shared segment
// the X server reads, or a recording). On a high-density screen it also scales the plane to device
// pixels in that same pass: whole factors by pixel replication, fractional ones by nearest neighbour,
// so every number of the pictures stays in logical pixels.
//
// configure() sizes the column map once per picture size and scale; write() allocates nothing and
// is the tick path.
#pragma once

#include "platform/raster/Surface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace present {

enum class ByteOrder { Native, Swapped };

class PlaneBlit {
public:
    // Prepares for pictures of width x height shown at `scale` device pixels per logical pixel (a
    // scale that is not positive counts as 1). Cheap when nothing changed.
    void configure(int width, int height, double scale);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int deviceWidth() const { return m_deviceWidth; }
    int deviceHeight() const { return m_deviceHeight; }
    std::size_t devicePixels() const { return std::size_t(m_deviceWidth) * std::size_t(m_deviceHeight); }
    // Device pixels for a logical offset, rounded like the sizes.
    int toDevice(int logical) const;

    // Writes the configured device-size picture into `destination` (top-down rows of `stride`
    // pixels): ((pixel AND mask) OR alpha), byte-swapped when asked. `image` must have the configured
    // size.
    void write(
        raster::Surface const& image, uint32_t mask, uint32_t alpha, ByteOrder order, uint32_t* destination, std::size_t stride) const;

private:
    enum class Scaling { None, Whole, Nearest };

    int m_width { 0 };
    int m_height { 0 };
    double m_scale { 1 };
    int m_deviceWidth { 0 };
    int m_deviceHeight { 0 };
    Scaling m_scaling { Scaling::None };
    int m_factor { 1 };
    std::vector<int32_t> m_columns; // source column of each device column (Nearest)
    std::vector<int32_t> m_rows; // source row of each device row (Whole and Nearest)
};

}
