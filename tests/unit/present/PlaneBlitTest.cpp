// PlaneBlit, the masked and scaled copy every tick makes, against a slow per-pixel reference: each
// device pixel shows the logical pixel its centre falls on, masked, with the alpha bits set and in
// the target's byte order; device sizes and offsets are the logical ones times the factor, halves
// rounded up. One blit is reconfigured from case to case, as the presenter does when the picture or
// the screen changes, and writes into a destination with padded rows at a misaligned start, so
// rows that run over, columns left from an earlier size and bytes written outside the plane all
// show. A mismatch prints the input (seed, size, factor) that produced it.
#include "platform/present/PlaneBlit.h"
#include "platform/present/Presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using present::ByteOrder;
using present::PlaneBlit;

namespace {

constexpr uint32_t kUntouched = 0x5A5A5A5A;
constexpr int kRandomCases = 40;

struct Input {
    uint32_t seed;
    int width, height;
    double scale;
    ByteOrder order;
    uint32_t mask, alpha;
    int offset; // a logical offset to convert
    std::size_t misalignment; // pixels between the buffer's start and the plane's first pixel
    std::size_t padding; // pixels after each device row
};

std::ostream& operator<<(std::ostream& out, Input const& in)
{
    return out << "seed " << in.seed << ", " << in.width << " x " << in.height << " at factor " << in.scale << ", "
               << (in.order == ByteOrder::Native ? "native" : "swapped") << " order, mask 0x" << std::hex << in.mask << ", alpha 0x"
               << in.alpha << std::dec << ", offset " << in.offset << ", destination " << in.misalignment << " pixels in, rows padded by "
               << in.padding;
}

// The device length of a logical one: the product rounded to the nearest whole pixel, halves up.
int deviceLength(int logical, double scale) { return int(std::floor(double(logical) * scale + 0.5)); }

std::unique_ptr<raster::Surface> randomImage(std::mt19937& random, int width, int height)
{
    int error = 0;
    auto image = raster::Surface::create(width, height, error);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->setPixel(x, y, uint32_t(random()));
    return image;
}

// Configures `blit` for the input, writes the plane, and compares the whole destination with the
// reference.
::testing::AssertionResult matchesReference(PlaneBlit& blit, Input const& in)
{
    std::mt19937 random(in.seed);
    auto image = randomImage(random, in.width, in.height);
    blit.configure(in.width, in.height, in.scale);

    int const deviceWidth = deviceLength(in.width, in.scale);
    int const deviceHeight = deviceLength(in.height, in.scale);
    if (blit.deviceWidth() != deviceWidth || blit.deviceHeight() != deviceHeight)
        return ::testing::AssertionFailure() << "device size " << blit.deviceWidth() << " x " << blit.deviceHeight() << ", expected "
                                             << deviceWidth << " x " << deviceHeight << " for " << in;
    if (blit.toDevice(in.offset) != deviceLength(in.offset, in.scale))
        return ::testing::AssertionFailure() << "offset " << in.offset << " became " << blit.toDevice(in.offset) << ", expected "
                                             << deviceLength(in.offset, in.scale) << " for " << in;

    std::size_t const stride = std::size_t(deviceWidth) + in.padding;
    std::vector<uint32_t> buffer(in.misalignment + stride * std::size_t(deviceHeight) + 16, kUntouched);
    blit.write(*image, in.mask, in.alpha, in.order, buffer.data() + in.misalignment, stride);

    for (std::size_t i = 0; i < buffer.size(); ++i) {
        uint32_t expected = kUntouched;
        std::size_t const at = i >= in.misalignment ? i - in.misalignment : buffer.size();
        int const x = int(at % stride);
        int const y = int(at / stride);
        if (x < deviceWidth && y < deviceHeight) {
            int const sourceX = std::min(int(std::floor((x + 0.5) / in.scale)), in.width - 1);
            int const sourceY = std::min(int(std::floor((y + 0.5) / in.scale)), in.height - 1);
            expected = (image->pixel(sourceX, sourceY) & in.mask) | in.alpha;
            if (in.order == ByteOrder::Swapped)
                expected = __builtin_bswap32(expected);
        }
        if (buffer[i] != expected) {
            // One stream for the whole message: the failure's own operator<< would drop std::hex.
            std::ostringstream what;
            if (expected == kUntouched)
                what << "word " << i << " outside the plane";
            else
                what << "device pixel (" << x << ", " << y << ")";
            what << " is 0x" << std::hex << buffer[i] << ", expected 0x" << expected << std::dec << ", for " << in;
            return ::testing::AssertionFailure() << what.str();
        }
    }
    return ::testing::AssertionSuccess();
}

Input randomInput(uint32_t seed, double scale, ByteOrder order)
{
    std::mt19937 random(seed * 7919u + 17u);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Input in { seed, 0, 0, scale, order, 0, 0, 0, 0, 0 };
    // Mostly small, now and then wider than a few vector lengths with an odd remainder.
    in.width = between(0, 4) == 0 ? between(60, 150) : between(1, 24);
    in.height = between(1, 20);
    uint32_t const masks[] = { present::kFullColour, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFF00, uint32_t(random()) };
    in.mask = masks[between(0, 5)];
    in.alpha = between(0, 1) ? 0xFF000000u : 0u;
    in.offset = between(0, 400);
    in.misalignment = std::size_t(between(0, 7));
    in.padding = std::size_t(between(0, 1) ? between(1, 9) : 0);
    return in;
}

struct BlitCase {
    double scale;
    ByteOrder order;
};

void PrintTo(BlitCase const& c, std::ostream* out)
{
    *out << "factor " << c.scale << (c.order == ByteOrder::Native ? ", native" : ", swapped");
}

class PlaneBlitReference : public ::testing::TestWithParam<BlitCase> { };

TEST_P(PlaneBlitReference, SeededRandomPlanesMatchPixelForPixel)
{
    PlaneBlit blit;
    for (uint32_t seed = 1; seed <= kRandomCases; ++seed)
        ASSERT_TRUE(matchesReference(blit, randomInput(seed, GetParam().scale, GetParam().order)));
}

// The drawing area's own size, where a fractional factor puts a device edge on half a pixel
// (398 x 1.25 = 497.5), and after it a smaller picture on the same blit.
TEST_P(PlaneBlitReference, TheDrawingAreaAndThenASmallerPicture)
{
    PlaneBlit blit;
    BlitCase const c = GetParam();
    ASSERT_TRUE(matchesReference(blit, Input { 1, 732, 398, c.scale, c.order, present::kFullColour, 0, 12, 0, 0 }));
    ASSERT_TRUE(matchesReference(blit, Input { 2, 731, 397, c.scale, c.order, 0x0000FF00, 0xFF000000u, 7, 3, 5 }));
    ASSERT_TRUE(matchesReference(blit, Input { 3, 5, 3, c.scale, c.order, 0x00FF0000, 0, 1, 1, 0 }));
}

// The same picture size on another screen: the blit must notice the factor alone changing.
TEST(PlaneBlitReconfigured, ForEveryFactorAtTheSameSize)
{
    PlaneBlit blit;
    uint32_t seed = 10;
    for (double scale : { 1.0, 1.25, 1.5, 2.0, 3.0, 1.5, 1.0 })
        ASSERT_TRUE(matchesReference(blit, Input { seed++, 37, 11, scale, ByteOrder::Native, 0x00FF00FF, 0, 9, 2, 1 }));
}

std::string caseName(::testing::TestParamInfo<BlitCase> const& info)
{
    std::string factor = std::to_string(int(info.param.scale * 100));
    return "Factor" + factor + (info.param.order == ByteOrder::Native ? "Native" : "Swapped");
}

INSTANTIATE_TEST_SUITE_P(Factors, PlaneBlitReference,
    ::testing::Values(BlitCase { 1, ByteOrder::Native }, BlitCase { 1, ByteOrder::Swapped }, BlitCase { 1.25, ByteOrder::Native },
        BlitCase { 1.25, ByteOrder::Swapped }, BlitCase { 1.5, ByteOrder::Native }, BlitCase { 1.5, ByteOrder::Swapped },
        BlitCase { 2, ByteOrder::Native }, BlitCase { 2, ByteOrder::Swapped }, BlitCase { 3, ByteOrder::Native },
        BlitCase { 3, ByteOrder::Swapped }),
    caseName);

}
