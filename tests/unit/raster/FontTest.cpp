// Fonts: the cell-height sizing against numbers measured on the installed face, family matching and
// its fallbacks, the warning when "Arial" has no metric-compatible face, and a font without a face,
// which must draw nothing; a face file in a folder whose name is not ASCII.
#include "TestSurface.h"

#include "platform/raster/Font.h"
#include "platform/raster/Painter.h"
#include "platform/raster/SubstituteFaceWarning.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// The first inked row of each of the first two lines of text on `s` (a blank row between them).
std::pair<int, int> lineTops(Surface const& s)
{
    auto inked = [&](int y) {
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != kWhite)
                return true;
        return false;
    };
    int y = 0;
    while (y < s.height() && !inked(y))
        ++y;
    int const first = y;
    while (y < s.height() && inked(y))
        ++y;
    while (y < s.height() && !inked(y))
        ++y;
    return { first, y };
}

// Reference numbers measured once on Liberation Sans 2 (unitsPerEm 2048, usWinAscent 1854,
// usWinDescent 434), the face "Arial" resolves to here: pixels per em, line height, and the
// baseline's offset from the top of the cell.
struct SizeCase {
    char const* family;
    int cell;
    int pixelSize;
    int lineHeight;
    int ascent;
};

void PrintTo(SizeCase const& c, std::ostream* out)
{
    *out << c.family << " at cell " << c.cell << ": " << c.pixelSize << " ppem, line height " << c.lineHeight << ", ascent " << c.ascent;
}

class raster_FontSize : public testing::TestWithParam<SizeCase> { };

TEST_P(raster_FontSize, CellHeightGivesPixelSizeAndLineHeight)
{
    SizeCase const& c = GetParam();
    EXPECT_EQ(Font::pixelSizeForCell(2048, 1854, 434, c.cell), c.pixelSize);
    auto font = Font::create(c.family, c.cell);
    ASSERT_TRUE(font->hasFace());
    EXPECT_EQ(font->familyName(), "Liberation Sans");
    EXPECT_EQ(font->pixelSize(), c.pixelSize);
    EXPECT_EQ(font->lineHeight(), c.lineHeight);
    EXPECT_EQ(font->ascent(), c.ascent);

    // Drawn, the second line starts one line height below the first.
    auto s = rastertest::makeSurface(200, 3 * c.cell, kWhite);
    Painter painter(*s);
    painter.selectFont(font.get());
    painter.setTextColor(0x000000);
    EXPECT_EQ(painter.drawText("H\nH", { 0, 0, 200, 3 * c.cell }, TextFormat::Left), 2 * c.lineHeight);
    auto [first, second] = lineTops(*s);
    EXPECT_EQ(second - first, c.lineHeight);
}

INSTANTIATE_TEST_SUITE_P(LiberationSans, raster_FontSize,
    testing::Values(SizeCase { "Liberation Sans", 41, 36, 41, 33 }, SizeCase { "Liberation Sans", 99, 88, 99, 80 },
        SizeCase { "Liberation Sans", 20, 17, 20, 15 }, SizeCase { "Arial", 41, 36, 41, 33 }, SizeCase { "Arial", 13, 11, 13, 10 }),
    [](auto const& info) {
        std::string name;
        for (char const* p = info.param.family; *p; ++p)
            if (*p != ' ')
                name += *p;
        return name + "Cell" + std::to_string(info.param.cell);
    });

// Only Liberation Sans and Arial itself keep the sizes above; anything else fontconfig offers for
// "Arial" lays text out differently.
TEST(raster_SubstituteFace, OnlyArialAndLiberationSansAreMetricCompatible)
{
    struct Row {
        char const* family;
        bool compatible;
    };
    Row const rows[] = { { "Liberation Sans", true }, { "Arial", true }, { "DejaVu Sans", false }, { "Liberation Sans Narrow", false },
        { "Liberation Serif", false }, { "Arial Black", false }, { "Arimo", false }, { "", false } };
    for (Row const& row : rows)
        EXPECT_EQ(SubstituteFaceWarning::isMetricCompatible(row.family), row.compatible) << '"' << row.family << '"';
}

TEST(raster_SubstituteFace, WarnsOnceNamingTheFaceItGot)
{
    std::ostringstream out;
    SubstituteFaceWarning warning { out };
    EXPECT_FALSE(warning.resolved("Arial", "Liberation Sans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
    // Other families are not sized for Arial's metrics: the stock "Sans" may be any face.
    EXPECT_FALSE(warning.resolved("Sans", "DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    EXPECT_EQ(out.str(), "");

    EXPECT_TRUE(warning.resolved("Arial", "DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    EXPECT_FALSE(warning.resolved("Arial", "DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    EXPECT_FALSE(warning.resolved("arial", "Noto Sans", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"));
    std::string const text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("\"DejaVu Sans\" (/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)"), std::string::npos) << text;
    EXPECT_NE(text.find("other metrics"), std::string::npos) << text;

    // Asked in another case, and found nothing at all: still said, once.
    std::ostringstream none;
    SubstituteFaceWarning nothingFound { none };
    EXPECT_TRUE(nothingFound.resolved("ARIAL", "", ""));
    EXPECT_NE(none.str().find("no face"), std::string::npos) << none.str();
}

TEST(raster_SubstituteFace, ThreadsResolvingAtOnceWarnOnce)
{
    std::ostringstream out;
    SubstituteFaceWarning warning { out };
    std::atomic<int> warned { 0 };
    std::vector<std::thread> threads;
    threads.reserve(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { warned += warning.resolved("Arial", "DejaVu Sans", "DejaVuSans.ttf") ? 1 : 0; });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(warned.load(), 1);
    std::string const text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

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

// Paths are UTF-8; Windows' narrow file calls would read them in the ANSI code page, which spells
// none of these letters.
TEST(raster_Font, FaceFileInAFolderWithANonAsciiNameOpensAndDraws)
{
    namespace fs = std::filesystem;
    auto const original = Font::create("Arial", 20);
    ASSERT_TRUE(original->hasFace());
    std::string const source = original->fileName();
    fs::path const folder = fs::temp_directory_path() / fs::path(u8"vantor Schrift \u00c4\u00e9 \u5b57\u4f53 \u03b5\u03bb");
    fs::create_directories(folder);
    fs::path const copy = folder / fs::path(u8"\u0444\u0430\u0439\u043b.ttf");
    fs::copy_file(fs::path(std::u8string(source.begin(), source.end())), copy, fs::copy_options::overwrite_existing);
    std::u8string const utf8 = copy.u8string();

    auto const font = Font::createFromFile(std::string(utf8.begin(), utf8.end()), 20);
    EXPECT_TRUE(font->hasFace());
    EXPECT_EQ(font->familyName(), original->familyName());
    auto drawn = [](Font const& face) {
        auto s = rastertest::makeSurface(200, 40, kWhite);
        Painter painter(*s);
        painter.selectFont(&face);
        painter.drawText("Hello", { 0, 0, 200, 40 }, TextFormat::Center);
        return inkedPixels(*s);
    };
    EXPECT_GT(drawn(*font), 20);
    EXPECT_EQ(drawn(*font), drawn(*original));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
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
