// Text: the word breaker on plain numbers, then drawn text on real faces: centred, larger at a larger
// cell, wrapped inside the box, cut at its bottom, and the opaque background's extent.
#include "TestSurface.h"

#include "platform/raster/Font.h"
#include "platform/raster/Painter.h"
#include "platform/raster/TextLayout.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using namespace raster;

namespace {

// Long enough to wrap to several lines at cell 20 in a 300-wide box
// (WrapsWithinTheBoxOneLineHeightApart expects 4 to 8 lines); it ends in "justo.", which a centre
// case draws alone.
constexpr char const* kSample = "Lorem ipsum dolor sit amet, consectetuer adipiscing elit. Integer a purus in elit ornare molestie. Sed "
                                "luctus, arcu at nonummy eleifend, leo nibh feugiat nibh, at hendrerit nulla elit non justo.";
constexpr uint32_t kWhite = 0xFFFFFF;

// Layout items from a sketch: letters are glyphs 10 wide with ink [1, 9), ' ' a space 5 wide, '|' a
// hard break, 'W' a glyph whose ink overhangs its advance by 4 on the right.
std::vector<TextItem> items(std::string const& sketch)
{
    // Each sketch character becomes exactly one item, so a TextLine's item indices are also
    // indices into the sketch string; BreaksBetweenWords relies on this when it cuts lines out
    // with substr.
    std::vector<TextItem> out;
    for (char c : sketch) {
        if (c == ' ')
            out.push_back({ TextItem::Kind::Space, 5, 0, 0 });
        else if (c == '|')
            out.push_back({ TextItem::Kind::Break, 0, 0, 0 });
        else if (c == 'W')
            out.push_back({ TextItem::Kind::Glyph, 10, 1, 14 });
        else
            out.push_back({ TextItem::Kind::Glyph, 10, 1, 9 });
    }
    return out;
}

// One row of the layout table: the sketch, the width it must fit, the wrap mode and the text
// expected on each resulting line.
struct LayoutCase {
    char const* name;
    char const* sketch;
    int width;
    WrapMode wrap;
    std::vector<std::string> lines; // the sketch's characters on each line
};

// GoogleTest calls this to show a failing row as its sketch, width, mode and expected lines
// instead of raw bytes.
void PrintTo(LayoutCase const& c, std::ostream* out)
{
    *out << c.name << ": \"" << c.sketch << "\" in " << c.width << (c.wrap == WrapMode::Words ? ", word wrap," : ", no wrap,") << " lines";
    for (std::string const& line : c.lines)
        *out << " \"" << line << '"';
}

class raster_TextLayout : public testing::TestWithParam<LayoutCase> { };

TEST_P(raster_TextLayout, BreaksBetweenWords)
{
    LayoutCase const& c = GetParam();
    std::string sketch = c.sketch;
    // Worked widths from the rows: "ab cd" advances 10+10+5+10+10 = 45, so 45 fits and 44 breaks;
    // in "ab cW" the W starts at 35 and its ink reaches 35+14 = 49, past 48 though the advances
    // still total 45.
    auto laid = TextLayout::layout(items(sketch), c.width, c.wrap);
    std::vector<std::string> lines;
    // begin and end are item indices, equal to character indices because of the one-to-one mapping
    // in items().
    for (TextLine const& line : laid)
        lines.push_back(sketch.substr(line.begin, line.end - line.begin));
    EXPECT_EQ(lines, c.lines);
    for (TextLine const& line : laid) {
        bool severalWords = sketch.substr(line.begin, line.end - line.begin).find(' ') != std::string::npos;
        // Only lines holding a space must fit: a single word wider than the box stands alone and
        // overflows, as "bcdefgh" (7 glyphs, 70 wide) does in a width of 30.
        if (c.wrap == WrapMode::Words && severalWords) {
            EXPECT_LE(line.extentWidth(), c.width) << "a line of several words must fit";
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, raster_TextLayout, testing::Values(
    LayoutCase { "AllFits", "ab cd", 45, WrapMode::Words, { "ab cd" } },
    LayoutCase { "BreakDropsTheSpaces", "ab  cd ef", 45, WrapMode::Words, { "ab", "cd ef" } },
    LayoutCase { "OnePixelShortBreaks", "ab cd", 44, WrapMode::Words, { "ab", "cd" } },
    LayoutCase { "LongWordTakesItsOwnLine", "a bcdefgh i", 30, WrapMode::Words, { "a", "bcdefgh", "i" } },
    LayoutCase { "OverhangingInkMustFitToo", "ab cW", 48, WrapMode::Words, { "ab", "cW" } },
    LayoutCase { "HardBreaksAndEmptyLines", "ab||cd|", 100, WrapMode::Words, { "ab", "", "cd" } },
    LayoutCase { "LeadingSpacesStayTrailingGo", "  ab  ", 100, WrapMode::Words, { "  ab" } },
    LayoutCase { "NoWrapKeepsOneLine", "ab cd ef gh", 20, WrapMode::None, { "ab cd ef gh" } },
    LayoutCase { "Empty", "", 100, WrapMode::Words, {} }),
    [](auto const& info) { return std::string(info.param.name); });
// clang-format on

struct Ink {
    // The bounds start inverted, so left <= right, and with it any(), holds only once a pixel has
    // been recorded.
    int left { INT_MAX };
    int right { INT_MIN };
    int top { INT_MAX };
    int bottom { INT_MIN };
    bool any() const { return left <= right; }
};

// Ink (non-white pixels) within rows [y0, y1).
Ink inkIn(Surface const& s, int y0, int y1)
{
    // Scans every column of rows [y0, y1); anything not exactly white counts as ink, so a coloured
    // background would count too.
    Ink ink;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < s.width(); ++x) {
            if (s.pixel(x, y) == kWhite)
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

struct Drawn {
    std::unique_ptr<Surface> surface;
    int height;
};

Drawn draw(char const* family, int cell, std::string const& text, Rect box, int width, int height, TextFormat format)
{
    // The background is opaque white on a white surface, so its fill leaves no mark and only glyph
    // pixels differ from white.
    Drawn d { rastertest::makeSurface(width, height, kWhite), 0 };
    auto font = Font::create(family, cell);
    Painter painter(*d.surface);
    painter.selectFont(font.get());
    painter.setTextColor(0x000000);
    painter.setBackgroundColor(0xFFFFFF);
    painter.setBackgroundMode(BackgroundMode::Opaque);
    // d.height is what drawText returns, the height of the laid-out text, which the tests compare
    // with whole line heights.
    d.height = painter.drawText(text, box, format);
    return d;
}

struct CentreCase {
    char const* text;
    int cell;
    Rect box;
};

void PrintTo(CentreCase const& c, std::ostream* out)
{
    *out << '"' << c.text << "\" at cell " << c.cell << " in (" << c.box.left << ", " << c.box.top << ")-(" << c.box.right << ", "
         << c.box.bottom << ")";
}

// "Lorem ipsum" at cell 41 is named LoremIpsumCell41.
std::string centreCaseName(CentreCase const& c)
{
    // Builds a GoogleTest parameter name, which allows only letters, digits and underscores: other
    // characters are dropped and a letter after a space is capitalised, so "justo." at cell 41
    // gives JustoCell41.
    std::string name;
    bool wordStart = true;
    for (char const* p = c.text; *p; ++p) {
        unsigned char const ch = static_cast<unsigned char>(*p);
        if (std::isalnum(ch))
            name += wordStart ? char(std::toupper(ch)) : char(ch);
        // Only a space starts a new word; any other character, kept or dropped, clears it.
        wordStart = *p == ' ';
    }
    return name + "Cell" + std::to_string(c.cell);
}

class raster_TextCentre : public testing::TestWithParam<CentreCase> { };

TEST_P(raster_TextCentre, LeftAndRightMarginsDifferByAtMostOnePixel)
{
    auto [text, cell, box] = GetParam();
    Drawn d = draw("Arial", cell, text, box, 400, 120, TextFormat::Center | TextFormat::WordBreak);
    // A one-line result reports exactly one line height, which is the cell size.
    EXPECT_EQ(d.height, cell);
    Ink ink = inkIn(*d.surface, 0, d.surface->height());
    ASSERT_TRUE(ink.any());
    int leftMargin = ink.left - box.left;
    // box.right is exclusive, so its last column is right - 1: with box 0..400 and ink from 100 to
    // 299, both margins are 100.
    int rightMargin = box.right - 1 - ink.right;
    EXPECT_GE(leftMargin, 0);
    EXPECT_LE(std::abs(leftMargin - rightMargin), 1) << "left " << leftMargin << " right " << rightMargin;
}

INSTANTIATE_TEST_SUITE_P(Lines, raster_TextCentre,
    testing::Values(CentreCase { "Lorem ipsum", 41, { 0, 0, 400, 100 } }, CentreCase { "Lorem ipsum", 20, { 37, 10, 300, 60 } },
        CentreCase { "justo.", 41, { 5, 0, 394, 100 } }, CentreCase { "W", 99, { 0, 0, 400, 120 } }),
    [](auto const& info) { return centreCaseName(info.param); });

TEST(raster_Text, LargerCellDrawsTallerAndWiderText)
{
    Drawn small = draw("Arial", 20, "Lorem", { 0, 0, 400, 120 }, 400, 120, TextFormat::Center);
    Drawn large = draw("Arial", 41, "Lorem", { 0, 0, 400, 120 }, 400, 120, TextFormat::Center);
    Ink a = inkIn(*small.surface, 0, 120);
    Ink b = inkIn(*large.surface, 0, 120);
    ASSERT_TRUE(a.any() && b.any());
    // The cell ratio is 41/20, about 2; the test asks only for more than 1.5 times in each
    // direction.
    EXPECT_GT(b.bottom - b.top, (a.bottom - a.top) * 3 / 2);
    EXPECT_GT(b.right - b.left, (a.right - a.left) * 3 / 2);
    // The capital's top sits ascent minus cap height below the box top: inside the first line.
    EXPECT_GE(b.top, 0);
    // The larger text's ink stays within its first line, rows 0 to 40 for cell 41.
    EXPECT_LT(b.bottom, 41);
}

TEST(raster_Text, WrapsWithinTheBoxOneLineHeightApart)
{
    Rect box { 20, 5, 320, 395 };
    Drawn d = draw("Arial", 20, kSample, box, 340, 400, TextFormat::Center | TextFormat::WordBreak);
    // A whole number of lines, each one cell (20) tall.
    ASSERT_EQ(d.height % 20, 0);
    int lines = d.height / 20;
    EXPECT_GE(lines, 4);
    EXPECT_LE(lines, 8);
    Ink all = inkIn(*d.surface, 0, 400);
    EXPECT_GE(all.left, box.left);
    EXPECT_LT(all.right, box.right);
    for (int k = 0; k < lines; ++k) {
        // Line k occupies rows [box.top + 20k, box.top + 20k + 20); each must hold some ink.
        int top = box.top + 20 * k;
        Ink line = inkIn(*d.surface, top, top + 20);
        EXPECT_TRUE(line.any()) << "line " << k << " is empty";
    }
    // Nothing is drawn below the last reported line.
    EXPECT_FALSE(inkIn(*d.surface, box.top + 20 * lines, 400).any());
    rastertest::dumpIfAsked(*d.surface, "text-wrapped");
}

TEST(raster_Text, IsCutAtTheBoxBottom)
{
    // 50 rows tall: two whole lines of 20 and the top half of a third, which starts at y = 50 and
    // is cut at 60.
    Rect box { 10, 10, 190, 60 }; // two and a half lines of cell 20
    auto s = rastertest::makeSurface(200, 100, 0x808080);
    auto font = Font::create("Arial", 20);
    Painter painter(*s);
    painter.selectFont(font.get());
    painter.setBackgroundColor(0xFFFFFF);
    int height = painter.drawText(kSample, box, TextFormat::Center | TextFormat::WordBreak);
    // The reported height counts every wrapped line, including those past the box's bottom.
    EXPECT_GT(height, 60);
    int changedInThirdLine = 0;
    for (int y = 0; y < s->height(); ++y) {
        for (int x = 0; x < s->width(); ++x) {
            // Right and bottom are exclusive; every pixel outside must keep the grey fill.
            bool inBox = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            if (!inBox)
                ASSERT_EQ(s->pixel(x, y), 0x808080u) << "drawn outside the box at " << x << "," << y;
            else if (y >= 50)
                changedInThirdLine += s->pixel(x, y) != 0x808080u;
        }
    }
    EXPECT_GT(changedInThirdLine, 0) << "the partly visible line is drawn up to the bottom";
}

TEST(raster_Text, OpaqueFillsEachLineExtentTransparentKeepsTheBackground)
{
    for (BackgroundMode mode : { BackgroundMode::Opaque, BackgroundMode::Transparent }) {
        auto s = rastertest::makeSurface(300, 60, 0x808080);
        auto font = Font::create("Arial", 20);
        Painter painter(*s);
        painter.selectFont(font.get());
        painter.setTextColor(0x000000);
        // The count below looks for 0xFFFF00 on the surface, so this setter takes the colour with
        // red in the low byte.
        painter.setBackgroundColor(0x00FFFF); // yellow
        painter.setBackgroundMode(mode);
        painter.drawText("ab cd", { 0, 0, 300, 60 }, TextFormat::Center);
        int yellow = 0, grey = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 300; ++x) {
                yellow += s->pixel(x, y) == 0xFFFF00;
                // Grey counted only in the first line's rows and columns 141 to 159, the middle of
                // text centred in 300, where the gap between "ab" and "cd" falls.
                grey += s->pixel(x, y) == 0x808080 && y < 20 && x > 140 && x < 160;
            }
        if (mode == BackgroundMode::Opaque) {
            EXPECT_GT(yellow, 0);
            EXPECT_EQ(grey, 0) << "the gap between the words is filled";
            // Row 25 lies below the single 20-tall line; column 2 lies left of the centred text;
            // the opaque fill must cover neither.
            EXPECT_EQ(s->pixel(149, 25), 0x808080u) << "below the line stays";
            EXPECT_EQ(s->pixel(2, 10), 0x808080u) << "beside the line stays";
        } else {
            EXPECT_EQ(yellow, 0);
            EXPECT_GT(grey, 0);
        }
    }
}

TEST(raster_Text, MissingGlyphsAndBadBytesDrawWithoutCrashing)
{
    // Invalid bytes, a character the face may lack and a sequence cut short at the end, mixed with
    // drawable letters.
    Drawn d = draw(
        "Arial", 20, "a\xff\xfe b \xF0\x9F\x98\x80 \xE2\x82", { 0, 0, 200, 40 }, 200, 40, TextFormat::Center | TextFormat::WordBreak);
    // Despite the bad input the text still lays out as one 20-tall line with visible ink.
    EXPECT_EQ(d.height, 20);
    EXPECT_TRUE(inkIn(*d.surface, 0, 40).any());
}

}
