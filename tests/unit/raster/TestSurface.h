// Helpers the raster tests share: surfaces that must exist, whole-buffer comparison with a readable
// difference, and an optional PPM dump to look at a result by eye.
#pragma once

#include "platform/raster/Surface.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace rastertest {

inline std::unique_ptr<raster::Surface> makeSurface(int width, int height, uint32_t fill)
{
    int error = 0;
    auto surface = raster::Surface::create(width, height, error);
    if (surface)
        surface->fill(fill);
    return surface;
}

// Empty when equal; otherwise the count of differing pixels and the first few of them.
inline std::string differences(raster::Surface const& actual, raster::Surface const& expected)
{
    std::ostringstream out;
    int count = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) == expected.pixel(x, y))
                continue;
            if (++count <= 8)
                out << " (" << x << "," << y << ") got " << std::hex << actual.pixel(x, y) << " want " << expected.pixel(x, y) << std::dec;
        }
    }
    if (count == 0)
        return {};
    return std::to_string(count) + " pixels differ:" + out.str();
}

// Writes `surface` as <VANTOR_RASTER_DUMP>/<name>.ppm when that variable is set.
inline void dumpIfAsked(raster::Surface const& surface, std::string const& name)
{
    char const* folder = std::getenv("VANTOR_RASTER_DUMP");
    if (!folder || !*folder)
        return;
    std::string path = std::string(folder) + "/" + name + ".ppm";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6\n%d %d\n255\n", surface.width(), surface.height());
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            uint32_t p = surface.pixel(x, y);
            unsigned char rgb[3]
                = { static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p) };
            std::fwrite(rgb, 1, 3, file);
        }
    }
    std::fclose(file);
}

}
