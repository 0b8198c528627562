// Surface: allocation and the whole-buffer fill. See Surface.h for the pixel layout.
#include "platform/raster/Surface.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#ifdef _WIN32
#include <malloc.h>
#endif

namespace raster {

// Both the alignment of the buffer and the unit its size is rounded up to, since aligned_alloc
// takes only a size that is a multiple of the alignment.
static constexpr std::size_t kAlignment = 64;

// The C library's aligned allocation: aligned_alloc and free, or on Windows, whose C runtime has
// no aligned_alloc, _aligned_malloc and _aligned_free.
static void* allocateAligned(std::size_t bytes)
{
#ifdef _WIN32
    return _aligned_malloc(bytes, kAlignment);
#else
    return std::aligned_alloc(kAlignment, bytes);
#endif
}

static void freeAligned(void* memory)
{
#ifdef _WIN32
    _aligned_free(memory);
#else
    std::free(memory);
#endif
}

std::unique_ptr<Surface> Surface::create(int width, int height, int& error)
{
    error = 0;
    if (width <= 0 || height <= 0) {
        error = EINVAL;
        return nullptr;
    }
    // Four bytes per pixel, so 640 by 480 needs 1,228,800 bytes.
    std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    // Dividing back catches a product that wrapped; a buffer over INT32_MAX bytes is refused as
    // well, both as ENOMEM.
    if (bytes / 4 / std::size_t(width) != std::size_t(height) || bytes > std::size_t(std::numeric_limits<int32_t>::max())) {
        error = ENOMEM;
        return nullptr;
    }
    // Rounds up to a multiple of 64: a 3 by 3 surface needs 36 bytes and gets 64.
    std::size_t rounded = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    void* memory = allocateAligned(rounded);
    if (!memory) {
        error = ENOMEM;
        return nullptr;
    }
    // Clears the padding too, so the whole block starts as zero words, which are black pixels.
    std::memset(memory, 0, rounded);
    return std::unique_ptr<Surface>(new Surface(width, height, static_cast<uint32_t*>(memory)));
}

Surface::Surface(int width, int height, uint32_t* bits)
    : m_width(width)
    , m_height(height)
    , m_bits(bits)
{
}

// Frees with the call that matches allocateAligned on this platform.
Surface::~Surface() { freeAligned(m_bits); }

void Surface::fill(uint32_t value)
{
    // memset writes one byte value, so only zero can go through it; any other word is written
    // pixel by pixel.
    if (value == 0) {
        std::memset(m_bits, 0, byteSize());
        return;
    }
    std::fill_n(m_bits, pixelCount(), value);
}

}
