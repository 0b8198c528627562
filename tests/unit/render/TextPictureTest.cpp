// Text: the page lies inside its rectangle, centred across it, on an opaque near-black, and grows
// with the Size parameter.
#include "CanvasFixture.h"

#include "platform/raster/FaceLookup.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

using render_test::CanvasFixture;
using render_test::Picture;

namespace {

// The Text page at 732 x 398, Size 41, drawn with Liberation Sans 2 (Debian's fonts-liberation2)
// through FreeType 2.12.
constexpr uint64_t kLiberationSansPage = 0x65edba566acf8813;

// Bounding box of the text's own pixels: any green in them (the background near-black has none).
struct Box {
    int left { 1 << 30 }, top { 1 << 30 }, right { -1 }, bottom { -1 };
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

Box InkBox(Picture const& picture)
{
    Box box;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) & 0x00FF00u) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

Picture TextPage(CanvasFixture& f, int32_t size)
{
    f.canvas.TestParams[TextTestNo].ParamValue1 = size;
    f.Select(TextTestNo);
    f.Step();
    return f.Saved();
}

}

TEST(TextPicture, CentredInItsRectangleOnNearBlack)
{
    CanvasFixture f(732, 398);
    Picture const page = TextPage(f, 41);
    render_test::DumpPicture(page, "text");

    // Nothing outside the rectangle (10, 10) .. (712, 378); every pixel white, near-black, black or
    // an edge between white and near-black.
    int nearBlack = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            uint32_t const p = page.at(x, y);
            if (x < 10 || x >= 712 || y < 10 || y >= 378) {
                ASSERT_EQ(p, 0u) << x << ", " << y;
            }
            int const r = int(p >> 16), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            ASSERT_TRUE(g == b && std::abs(r - g) <= 3) << std::hex << p;
            nearBlack += p == 0x020000u;
        }
    EXPECT_GT(nearBlack, 0);

    Box const ink = InkBox(page);
    ASSERT_GT(ink.width(), 0);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, (10 + 712) / 2.0, 6.0);
    EXPECT_GT(ink.width(), 600); // the longest lines nearly fill the width
    EXPECT_LT(ink.top, 10 + 41); // first line at the top, not centred vertically
    EXPECT_GT(ink.bottom, 300); // the page is longer than the rectangle: cut at its bottom
}

TEST(TextPicture, LargerSizeRedrawsTaller)
{
    CanvasFixture f(1400, 1000);
    Box const small = InkBox(TextPage(f, 20));
    Box const large = InkBox(TextPage(f, 41));
    render_test::DumpPicture(f.Saved(), "text-large");
    ASSERT_GT(small.height(), 0);
    EXPECT_GT(large.height(), small.height() * 3 / 2);
    EXPECT_LT(large.bottom, 1000 - 20);
}

// The page's pixels come from the font layer alone, so with the same face (Liberation Sans, which
// stands in for Arial here and under Wine) the Linux and the Windows builds draw the same page, to
// the pixel. The figure is that page's FNV-1a hash; a system with another face for Arial (a real
// Arial on Windows) draws another page and says so.
TEST(TextPicture, SamePixelsOnEveryPlatformWithTheSameFace)
{
    std::string const face = raster::LookUpFace("Arial").path;
    if (face.find("LiberationSans-Regular") == std::string::npos)
        GTEST_SKIP() << "Arial is " << face << " here, not Liberation Sans";
    CanvasFixture f(732, 398);
    Picture const page = TextPage(f, 41);
    uint64_t hash = 0xCBF29CE484222325ull;
    for (uint32_t pixel : page.pixels) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (pixel >> shift) & 0xFF;
            hash *= 0x100000001B3ull;
        }
    }
    EXPECT_EQ(hash, kLiberationSansPage) << std::hex << "0x" << hash << " with " << face;
}
