// Surface: the 32-bit off-screen picture everything is drawn into.
//
// Pixels are 32-bit words 0x00RRGGBB (bytes blue, green, red, 0 in memory), the row stride is
// width x 4 bytes, and rows are stored bottom-up: the first row in memory is the bottom row of the
// picture. Drawing code works in picture coordinates (y grows downward) through row(); code that
// walks memory in order (the masking pass, the noise) uses bits() directly. The buffer is 64-byte
// aligned so the row loops vectorise cleanly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace raster {

class Surface {
public:
    // Returns null and sets `error` to an errno value when the size is not positive or the memory
    // cannot be had. The pixels start black.
    static std::unique_ptr<Surface> create(int width, int height, int& error);

    ~Surface();
    Surface(Surface const&) = delete;
    Surface& operator=(Surface const&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int stride() const { return m_width * 4; }
    std::size_t byteSize() const { return std::size_t(m_width) * std::size_t(m_height) * 4; }
    std::size_t pixelCount() const { return std::size_t(m_width) * std::size_t(m_height); }

    uint32_t* bits() { return m_bits; }
    uint32_t const* bits() const { return m_bits; }

    // Row y of the picture, counted from the top.
    uint32_t* row(int y) { return m_bits + std::size_t(m_height - 1 - y) * std::size_t(m_width); }
    uint32_t const* row(int y) const { return m_bits + std::size_t(m_height - 1 - y) * std::size_t(m_width); }

    uint32_t pixel(int x, int y) const { return row(y)[x]; }
    void setPixel(int x, int y, uint32_t value) { row(y)[x] = value; }

    void fill(uint32_t value);

private:
    Surface(int width, int height, uint32_t* bits);

    int m_width;
    int m_height;
    uint32_t* m_bits;
};

}
