// PlaneBlit: the masked, converted and scaled copy. See PlaneBlit.h.
//
// The unscaled masked row is the hot loop of every masked tick: a plain indexed loop over
// non-aliasing pointers that compiles to vector ANDs and ORs. It is built twice, for AVX2 and for the
// baseline, and the processor decides once which one runs, which keeps the pass at memory speed. (The
// choice is made by hand rather than through an ifunc, which runs before the sanitizers' runtimes are
// ready.) Device rows that repeat a source row (scaling) are copies of the device row above.
#include "platform/present/PlaneBlit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace present {

namespace {

[[gnu::always_inline]] inline void maskLoop(
    uint32_t* __restrict out, uint32_t const* __restrict in, std::size_t count, uint32_t mask, uint32_t alpha)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = (in[i] & mask) | alpha;
}

// Rows of 732 pixels put every other target row 16 bytes off a 32-byte boundary, where half the
// vector stores would straddle two cache lines; a few single pixels first bring the stores onto the
// boundary.
[[gnu::target("avx2")]] void maskRowAvx2(
    uint32_t* __restrict out, uint32_t const* __restrict in, std::size_t count, uint32_t mask, uint32_t alpha)
{
    std::size_t head = ((32 - (reinterpret_cast<uintptr_t>(out) & 31)) & 31) / 4;
    if (head > count)
        head = count;
    for (std::size_t i = 0; i < head; ++i)
        out[i] = (in[i] & mask) | alpha;
    maskLoop(out + head, in + head, count - head, mask, alpha);
}

void maskRowBaseline(uint32_t* __restrict out, uint32_t const* __restrict in, std::size_t count, uint32_t mask, uint32_t alpha)
{
    maskLoop(out, in, count, mask, alpha);
}

using MaskRow = void (*)(uint32_t*, uint32_t const*, std::size_t, uint32_t, uint32_t);

MaskRow chooseMaskRow()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? maskRowAvx2 : maskRowBaseline;
}

MaskRow const g_maskRow = chooseMaskRow();

inline uint32_t convert(uint32_t pixel, uint32_t mask, uint32_t alpha, ByteOrder order)
{
    uint32_t value = (pixel & mask) | alpha;
    return order == ByteOrder::Swapped ? __builtin_bswap32(value) : value;
}

int scaled(int logical, double scale) { return int(std::lround(double(logical) * scale)); }

// The source index a device pixel's centre falls on, kept inside the source.
int32_t nearest(int device, double scale, int limit) { return std::min(int32_t(std::floor((device + 0.5) / scale)), int32_t(limit - 1)); }

}

void PlaneBlit::configure(int width, int height, double scale)
{
    if (!(scale > 0))
        scale = 1;
    if (width == m_width && height == m_height && scale == m_scale)
        return;
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_scale = scale;
    m_deviceWidth = scaled(m_width, scale);
    m_deviceHeight = scaled(m_height, scale);
    m_factor = int(std::lround(scale));
    if (scale == 1)
        m_scaling = Scaling::None;
    else if (double(m_factor) == scale)
        m_scaling = Scaling::Whole;
    else
        m_scaling = Scaling::Nearest;
    m_columns.clear();
    m_rows.clear();
    if (m_scaling == Scaling::None || m_width == 0 || m_height == 0)
        return;
    m_rows.resize(std::size_t(m_deviceHeight));
    for (int y = 0; y < m_deviceHeight; ++y)
        m_rows[std::size_t(y)] = nearest(y, scale, m_height);
    if (m_scaling == Scaling::Nearest) {
        m_columns.resize(std::size_t(m_deviceWidth));
        for (int x = 0; x < m_deviceWidth; ++x)
            m_columns[std::size_t(x)] = nearest(x, scale, m_width);
    }
}

int PlaneBlit::toDevice(int logical) const { return scaled(logical, m_scale); }

void PlaneBlit::write(
    raster::Surface const& image, uint32_t mask, uint32_t alpha, ByteOrder order, uint32_t* destination, std::size_t stride) const
{
    if (m_width == 0 || m_height == 0 || image.width() != m_width || image.height() != m_height)
        return;
    std::size_t const width = std::size_t(m_width);

    if (m_scaling == Scaling::None) {
        for (int y = 0; y < m_height; ++y) {
            uint32_t* out = destination + std::size_t(y) * stride;
            uint32_t const* in = image.row(y);
            if (order == ByteOrder::Native) {
                g_maskRow(out, in, width, mask, alpha);
            } else {
                for (std::size_t x = 0; x < width; ++x)
                    out[x] = convert(in[x], mask, alpha, order);
            }
        }
        return;
    }

    std::size_t const deviceWidth = std::size_t(m_deviceWidth);
    int previous = -1;
    for (int y = 0; y < m_deviceHeight; ++y) {
        uint32_t* out = destination + std::size_t(y) * stride;
        int const source = m_rows[std::size_t(y)];
        if (source == previous) {
            std::memcpy(out, out - stride, deviceWidth * 4);
            continue;
        }
        previous = source;
        uint32_t const* in = image.row(source);
        if (m_scaling == Scaling::Whole) {
            std::size_t const factor = std::size_t(m_factor);
            for (std::size_t x = 0; x < width; ++x) {
                uint32_t const value = convert(in[x], mask, alpha, order);
                for (std::size_t k = 0; k < factor; ++k)
                    out[x * factor + k] = value;
            }
        } else {
            for (std::size_t x = 0; x < deviceWidth; ++x)
                out[x] = convert(in[m_columns[x]], mask, alpha, order);
        }
    }
}

}
