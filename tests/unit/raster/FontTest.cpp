// Fonts: the cell-height sizing rule on its own and on the installed face, family matching and its
// fallbacks, and a font without a face, which must draw nothing.
#include "TestSurface.h"

#include "platform/raster/Font.h"
#include "platform/raster/Painter.h"

#include <gtest/gtest.h>
#include <thread>

using namespace raster;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

int inkedPixels(Surface const& s)
{
    int count = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            count += s.pixel(x, y) != kWhite;
    return count;
}

struct SizeCase {
    char const* family;
    int cell;
    int pixelSize;
};

class raster_FontSize : public testing::TestWithParam<SizeCase> { };

// Liberation Sans: unitsPerEm 2048, usWinAscent 1854, usWinDescent 434.
TEST_P(raster_FontSize, CellHeightGivesPixelSizeAndLineHeight)
{
    auto [family, cell, pixelSize] = GetParam();
    EXPECT_EQ(Font::pixelSizeForCell(2048, 1854, 434, cell), pixelSize);
    auto font = Font::create(family, cell);
    ASSERT_TRUE(font->hasFace());
    EXPECT_EQ(font->familyName(), "Liberation Sans");
    EXPECT_EQ(font->pixelSize(), pixelSize);
    EXPECT_EQ(font->lineHeight(), cell);
    // The ascent is usWinAscent at the pixel size, rounded.
    EXPECT_EQ(font->ascent(), (1854 * pixelSize + 1024) / 2048);
}

INSTANTIATE_TEST_SUITE_P(LiberationSans, raster_FontSize,
    testing::Values(SizeCase { "Liberation Sans", 41, 36 }, SizeCase { "Liberation Sans", 99, 88 }, SizeCase { "Liberation Sans", 20, 17 },
        SizeCase { "Arial", 41, 36 }, SizeCase { "Arial", 13, 11 }));

TEST(raster_Font, PixelSizeForCellSurvivesDegenerateMetrics)
{
    EXPECT_EQ(Font::pixelSizeForCell(0, 0, 0, 13), 13);
    EXPECT_EQ(Font::pixelSizeForCell(2048, 0, 0, 13), 13);
    EXPECT_EQ(Font::pixelSizeForCell(2048, 1854, 434, 1), 1);
}

TEST(raster_Font, NegativeHeightIsPixelsPerEm)
{
    auto font = Font::create("Arial", -36);
    ASSERT_TRUE(font->hasFace());
    EXPECT_EQ(font->pixelSize(), 36);
    EXPECT_EQ(font->lineHeight(), 40); // (1854 + 434) x 36 / 2048 = 40.2
}

TEST(raster_Font, FamilyWithoutMatchFallsBackToSansAndDraws)
{
    auto font = Font::create("No Such Family Vantor", 20);
    ASSERT_TRUE(font->hasFace());
    EXPECT_FALSE(font->familyName().empty());
    auto s = rastertest::makeSurface(200, 40, kWhite);
    Painter painter(*s);
    painter.selectFont(font.get());
    EXPECT_EQ(painter.drawText("Hello", { 0, 0, 200, 40 }, TextFormat::Center), 20);
    EXPECT_GT(inkedPixels(*s), 20);
}

TEST(raster_Font, FontWithoutFaceDrawsNothing)
{
    auto font = Font::createFromFile("/nonexistent/vantor/missing.ttf", 20);
    EXPECT_FALSE(font->hasFace());
    EXPECT_TRUE(font->fileName().empty());
    EXPECT_EQ(font->lineHeight(), 0);
    auto s = rastertest::makeSurface(100, 40, kWhite);
    Painter painter(*s);
    painter.selectFont(font.get());
    painter.setBackgroundColor(0x0000FF);
    painter.setBackgroundMode(BackgroundMode::Opaque);
    EXPECT_EQ(painter.drawText("Hello world", { 0, 0, 100, 40 }, TextFormat::Center | TextFormat::WordBreak), 0);
    EXPECT_EQ(inkedPixels(*s), 0);
}

TEST(raster_Font, StockFontIsOneObjectFromEveryThreadAndDraws)
{
    Font const* seen[4] {};
    std::thread threads[4];
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread([&seen, i] { seen[i] = &Font::stock(); });
    for (auto& t : threads)
        t.join();
    for (auto* font : seen)
        EXPECT_EQ(font, seen[0]);
    ASSERT_TRUE(seen[0]->hasFace());
    EXPECT_EQ(seen[0]->lineHeight(), 13);

    auto s = rastertest::makeSurface(100, 20, kWhite);
    Painter painter(*s);
    painter.selectFont(nullptr);
    EXPECT_EQ(painter.drawText("Stock", { 0, 0, 100, 20 }, TextFormat::Left), 13);
    EXPECT_GT(inkedPixels(*s), 10);
}

}
