// The figures on small surfaces, checked pixel for pixel against pictures drawn by hand: the
// rectangle's fill and outline, clipping at every edge, the exact pixels of one-pixel lines, the rows
// of wide lines, pie wedges' colours and the tiling of adjacent wedges.
#include "ReferenceRaster.h"
#include "TestSurface.h"

#include "platform/raster/EllipseRows.h"
#include "platform/raster/Painter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <set>
#include <string>
#include <vector>

using namespace raster;
using rastertest::makeSurface;

namespace {

// The background is a raw pixel value and is compared with pixel() as it stands; the pen and brush
// colours are colour references and go through toPixel first.
constexpr uint32_t kBackground = 0x000080; // pixel values
constexpr ColorRef kPenColor = 0x0000FF; // red as a colour reference
constexpr ColorRef kBrushColor = 0x00FF00; // green

// Renders a surface as rows of characters: '.' background, 'P' pen, 'B' brush, '?' anything else.
std::vector<std::string> picture(Surface const& s)
{
    // Builds one string per surface row, one character per pixel. A value equal to the pen's pixel
    // reads 'P' even if the brush has the same colour.
    std::vector<std::string> rows;
    for (int y = 0; y < s.height(); ++y) {
        std::string row;
        for (int x = 0; x < s.width(); ++x) {
            uint32_t p = s.pixel(x, y);
            row += p == kBackground ? '.' : p == toPixel(kPenColor) ? 'P' : p == toPixel(kBrushColor) ? 'B' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// Width 0 stands for the null pen, as in the cases' penWidth.
Pen penOfWidth(int width) { return width == 0 ? Pen::null() : Pen::solid(width, kPenColor); }

// One rectangle on a 12 x 10 surface, and the picture it must give.
struct RectangleCase {
    char const* name;
    Rect box;
    int penWidth; // 0: the null pen
    bool brush;
    std::vector<std::string> expected; // 12 x 10
};

void PrintTo(RectangleCase const& c, std::ostream* out)
{
    *out << c.name << ": (" << c.box.left << ", " << c.box.top << ")-(" << c.box.right << ", " << c.box.bottom << "), pen " << c.penWidth
         << (c.brush ? ", solid brush" : ", null brush");
}

class raster_Rectangle : public testing::TestWithParam<RectangleCase> { };

// The box (2, 1, 9, 7) shows the rule. With a pen the figure covers columns 2 to 8 and rows 1 to
// 6, one short of right and bottom. With the null pen the fill loses one more column and row,
// covering columns 2 to 7 and rows 1 to 5.
TEST_P(raster_Rectangle, CoversExactlyItsBox)
{
    RectangleCase const& c = GetParam();
    auto s = makeSurface(12, 10, kBackground);
    Painter painter(*s);
    painter.selectPen(penOfWidth(c.penWidth));
    painter.selectBrush(c.brush ? Brush::solid(kBrushColor) : Brush::null());
    // The corners may come in either order, as the swapped case checks.
    painter.rectangle(c.box.left, c.box.top, c.box.right, c.box.bottom);
    EXPECT_EQ(picture(*s), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, raster_Rectangle, testing::Values(
    RectangleCase { "NullPenLeavesTheRightColumnAndBottomRow", { 2, 1, 9, 7 }, 0, true,
        { "............", "..BBBBBB....", "..BBBBBB....", "..BBBBBB....", "..BBBBBB....", "..BBBBBB....", "............",
          "............", "............", "............" } },
    RectangleCase { "SwappedCornersAreTheSameBox", { 9, 7, 2, 1 }, 0, true,
        { "............", "..BBBBBB....", "..BBBBBB....", "..BBBBBB....", "..BBBBBB....", "..BBBBBB....", "............",
          "............", "............", "............" } },
    RectangleCase { "NullPenOnAOnePixelBoxDrawsNothing", { 5, 5, 6, 6 }, 0, true,
        { "............", "............", "............", "............", "............", "............", "............",
          "............", "............", "............" } },
    RectangleCase { "NullPenClippedAtLeftAndTopStillLosesItsLastColumnAndRow", { -3, -2, 4, 3 }, 0, true,
        { "BBB.........", "BBB.........", "............", "............", "............", "............", "............",
          "............", "............", "............" } },
    RectangleCase { "NullPenOnePastTheSurfaceReachesItsLastColumnAndRow", { 9, 7, 13, 11 }, 0, true,
        { "............", "............", "............", "............", "............", "............", "............",
          ".........BBB", ".........BBB", ".........BBB" } },
    RectangleCase { "PenOutlinesInsideTheBox", { 2, 1, 9, 7 }, 1, true,
        { "............", "..PPPPPPP...", "..PBBBBBP...", "..PBBBBBP...", "..PBBBBBP...", "..PBBBBBP...", "..PPPPPPP...",
          "............", "............", "............" } },
    RectangleCase { "WidePenWithNullBrushLeavesTheInside", { 1, 1, 11, 9 }, 2, false,
        { "............", ".PPPPPPPPPP.", ".PPPPPPPPPP.", ".PP......PP.", ".PP......PP.", ".PP......PP.", ".PP......PP.",
          ".PPPPPPPPPP.", ".PPPPPPPPPP.", "............" } },
    RectangleCase { "PenWiderThanHalfTheBoxIsAllOutline", { 3, 3, 8, 6 }, 3, true,
        { "............", "............", "............", "...PPPPP....", "...PPPPP....", "...PPPPP....", "............",
          "............", "............", "............" } },
    RectangleCase { "ClippedAtLeftAndTop", { -3, -2, 4, 3 }, 1, true,
        { "BBBP........", "BBBP........", "PPPP........", "............", "............", "............", "............",
          "............", "............", "............" } },
    RectangleCase { "ClippedAtRightAndBottom", { 8, 6, 15, 13 }, 1, true,
        { "............", "............", "............", "............", "............", "............", "........PPPP",
          "........PBBB", "........PBBB", "........PBBB" } },
    RectangleCase { "LargerThanTheSurface", { -1, -1, 13, 11 }, 1, true,
        { "BBBBBBBBBBBB", "BBBBBBBBBBBB", "BBBBBBBBBBBB", "BBBBBBBBBBBB", "BBBBBBBBBBBB", "BBBBBBBBBBBB", "BBBBBBBBBBBB",
          "BBBBBBBBBBBB", "BBBBBBBBBBBB", "BBBBBBBBBBBB" } },
    RectangleCase { "FullyOutsideRight", { 12, 0, 20, 5 }, 1, true,
        { "............", "............", "............", "............", "............", "............", "............",
          "............", "............", "............" } },
    RectangleCase { "FullyOutsideAboveLeft", { -6, -6, 0, 0 }, 1, true,
        { "............", "............", "............", "............", "............", "............", "............",
          "............", "............", "............" } }),
    [](auto const& info) { return std::string(info.param.name); });
// clang-format on

TEST(raster_Line, OnePixelPenDrawsBresenhamPathWithoutEndPointsAndMovesThePosition)
{
    auto s = makeSurface(12, 10, kBackground);
    Painter painter(*s);
    painter.selectPen(Pen::solid(1, kPenColor));
    painter.moveTo(1, 1);
    painter.lineTo(9, 5); // shallow, ties stay on the start's row
    painter.lineTo(9, 9); // continues from (9, 5): its first pixel is the previous end point
    painter.moveTo(11, 0);
    // In this steep line, row 4 has the exact x 11 - 3 * 4 / 8 = 9.5, a tie. The pixel lands at x
    // 10, on the start's side, as ties do on the shallow line.
    painter.lineTo(8, 8); // steep, leftward
    painter.moveTo(3, 8);
    painter.lineTo(3, 8); // zero length: nothing
    // Row 8 holds only (9, 8): the vertical line stops short of (9, 9) and the steep line short of
    // (8, 8).
    std::vector<std::string> expected { "...........P", ".PP........P", "...PP.....P.", ".....PP...P.", ".......PP.P.", ".........P..",
        ".........P..", "........PP..", ".........P..", "............" };
    EXPECT_EQ(picture(*s), expected);
}

TEST(raster_Line, NullPenOnlyMoves)
{
    // A null pen draws nothing but still moves the position to (11, 9). The next line runs up from
    // there, covering rows 9 to 1 of column 11 and leaving out its end point (11, 0).
    auto s = makeSurface(12, 10, kBackground);
    Painter painter(*s);
    painter.selectPen(StockPen::Null);
    painter.moveTo(0, 0);
    painter.lineTo(11, 9);
    painter.selectPen(Pen::solid(1, kPenColor));
    painter.lineTo(11, 0);
    std::vector<std::string> column(10, "............");
    for (int y = 1; y < 10; ++y)
        column[std::size_t(y)][11] = 'P';
    EXPECT_EQ(picture(*s), column);
}

struct WideLineCase {
    int width;
    bool horizontal;
};

void PrintTo(WideLineCase const& c, std::ostream* out) { *out << (c.horizontal ? "horizontal" : "vertical") << ", width " << c.width; }

class raster_WideLine : public testing::TestWithParam<WideLineCase> { };

// Axis-aligned lines across the whole surface, as the line pictures draw them: exactly the rows
// y - w/2 .. y - w/2 + w - 1 (columns for vertical lines) are covered, end to end.
TEST_P(raster_WideLine, FullSurfaceLineCoversItsRowsExactly)
{
    auto [width, horizontal] = GetParam();
    auto s = makeSurface(24, 20, kBackground);
    Painter painter(*s);
    painter.selectPen(Pen::solid(width, kPenColor));
    int at = 9;
    if (horizontal) {
        painter.moveTo(0, at);
        // The line starts at one edge of the surface and ends one past the last column or row; the
        // check below wants even the end columns covered at full width.
        painter.lineTo(s->width(), at);
    } else {
        painter.moveTo(at, 0);
        painter.lineTo(at, s->height());
    }
    // Width 4 at row 9 covers rows 7 to 10, one more above than below. Odd widths are symmetric:
    // width 5 gives rows 7 to 11.
    int first = at - width / 2;
    int last = first + width - 1;
    for (int y = 0; y < s->height(); ++y) {
        for (int x = 0; x < s->width(); ++x) {
            int across = horizontal ? y : x;
            bool covered = across >= first && across <= last;
            // ASSERT ends the test at the first wrong pixel instead of reporting hundreds.
            ASSERT_EQ(s->pixel(x, y), covered ? toPixel(kPenColor) : kBackground) << "width " << width << " at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, raster_WideLine,
    testing::Values(WideLineCase { 1, true }, WideLineCase { 2, true }, WideLineCase { 3, true }, WideLineCase { 4, true },
        WideLineCase { 5, true }, WideLineCase { 6, true }, WideLineCase { 3, false }, WideLineCase { 4, false },
        WideLineCase { 6, false }),
    [](auto const& info) {
        return (info.param.horizontal ? "Horizontal" : "Vertical") + std::string("Width") + std::to_string(info.param.width);
    });

// Width 5 from (3, 4) to (8, 4) covers rows 2 to 6. The three middle rows reach two pixels past
// each end point (x 1 to 10) and the outer rows one (x 2 to 9), which a square end would not give.
TEST(raster_WideLine, HasRoundEnds)
{
    auto s = makeSurface(12, 10, kBackground);
    Painter painter(*s);
    painter.selectPen(Pen::solid(5, kPenColor));
    painter.moveTo(3, 4);
    painter.lineTo(8, 4);
    std::vector<std::string> expected { "............", "............", "..PPPPPPPP..", ".PPPPPPPPPP.", ".PPPPPPPPPP.", ".PPPPPPPPPP.",
        "..PPPPPPPP..", "............", "............", "............" };
    EXPECT_EQ(picture(*s), expected);
}

// Pie on a 40 x 40 disc: the wedge from the radial through point 1 counter-clockwise to point 2.
struct QuarterCase {
    // In screen coordinates y grows downward, so counter-clockwise, as seen, runs from the right
    // towards the top.
    char const* name;
    int x1, y1, x2, y2;
    bool topRight, topLeft, bottomLeft, bottomRight; // which quadrants hold the brush
};

void PrintTo(QuarterCase const& c, std::ostream* out)
{
    *out << c.name << ": (" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << "), brush in" << (c.topRight ? " top right" : "")
         << (c.topLeft ? " top left" : "") << (c.bottomLeft ? " bottom left" : "") << (c.bottomRight ? " bottom right" : "");
}

class raster_Pie : public testing::TestWithParam<QuarterCase> { };

TEST_P(raster_Pie, FillsTheCounterClockwiseWedge)
{
    QuarterCase const& c = GetParam();
    auto s = makeSurface(40, 40, kBackground);
    Painter painter(*s);
    painter.selectPen(Pen::solid(1, kPenColor));
    painter.selectBrush(Brush::solid(kBrushColor));
    // The box 0 to 40 gives the centre (20, 20) and radius 20.
    painter.pie(0, 0, 40, 40, c.x1, c.y1, c.x2, c.y2);
    auto expect
        = [&](int x, int y, bool inside) { EXPECT_EQ(s->pixel(x, y), inside ? toPixel(kBrushColor) : kBackground) << x << "," << y; };
    // There is one probe per quadrant, 8 pixels from the centre on each axis, well inside the
    // circle and away from both radii.
    expect(28, 12, c.topRight);
    expect(12, 12, c.topLeft);
    expect(12, 28, c.bottomLeft);
    expect(28, 28, c.bottomRight);
    // Outside the disc nothing is drawn.
    EXPECT_EQ(s->pixel(1, 1), kBackground);
    EXPECT_EQ(s->pixel(38, 38), kBackground);
}

// RightToTop spans one quarter, and the same points reversed give the other three. The far points
// (1000, 21) and (-1000, 19) lie just below right and just above left, so their wedge is the upper
// half.
INSTANTIATE_TEST_SUITE_P(Quarters, raster_Pie,
    testing::Values(QuarterCase { "RightToTop", 40, 20, 20, 0, true, false, false, false },
        QuarterCase { "TopToRightIsTheRest", 20, 0, 40, 20, false, true, true, true },
        QuarterCase { "LeftToRightIsTheLowerHalf", 0, 20, 40, 20, false, false, true, true },
        QuarterCase { "FarPointsOnlyGiveDirections", 1000, 21, -1000, 19, true, true, false, false }),
    [](auto const& info) { return std::string(info.param.name); });

// The wheel: n adjacent wedges of a 378 disc, radials through points on a far circle as the wheel
// picture computes them. Every disc pixel must be covered, and every wedge must show its colour.
struct TilingCase {
    int wedges;
    int penWidth;
    // This is the angle of the first radial; the later ones follow every 360 / wedges degrees
    // counter-clockwise.
    double startDegrees;
};

void PrintTo(TilingCase const& c, std::ostream* out)
{
    *out << c.wedges << " wedges from " << c.startDegrees << " degrees, pen " << c.penWidth;
}

class raster_PieTiling : public testing::TestWithParam<TilingCase> { };

TEST_P(raster_PieTiling, AdjacentWedgesCoverTheDisc)
{
    auto [wedges, penWidth, startDegrees] = GetParam();
    auto s = makeSurface(400, 400, kBackground);
    Painter painter(*s);
    painter.selectPen(penWidth ? Pen::solid(penWidth, 0x000000) : Pen::null());
    // The 378 square box from 11 to 389 has its centre at (200, 200), the point the radials are
    // aimed around.
    Rect box { 11, 11, 11 + 378, 11 + 378 };
    int cx = 200, cy = 200;
    // Point k lies on a circle of radius 1000 around the centre, with y negated because rows go
    // down. point(wedges) comes back to point(0)'s direction, so the last wedge closes the wheel
    // on the first.
    auto point = [&](int k) {
        double angle = (startDegrees + 360.0 * k / wedges) * std::numbers::pi / 180;
        return std::pair { cx + int(std::lround(1000 * std::cos(angle))), cy - int(std::lround(1000 * std::sin(angle))) };
    };
    // There are six colours, one per wedge, so a case may have at most six wedges.
    std::vector<ColorRef> colors { 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00 };
    for (int k = 0; k < wedges; ++k) {
        auto [x1, y1] = point(k);
        auto [x2, y2] = point(k + 1);
        painter.selectBrush(Brush::solid(colors[std::size_t(k)]));
        painter.pie(box.left, box.top, box.right, box.bottom, x1, y1, x2, y2);
    }
    rastertest::dumpIfAsked(*s, "wheel" + std::to_string(wedges) + "-pen" + std::to_string(penWidth));
    // The disc is built over the same box and decides which pixels must be covered and which must
    // stay background.
    EllipseRows disc(box, 0);
    int holes = 0;
    std::set<uint32_t> seen;
    for (int y = 0; y < s->height(); ++y) {
        for (int x = 0; x < s->width(); ++x) {
            // ASSERT stops the test at the first stray pixel outside the disc.
            if (!disc.contains(x, y)) {
                ASSERT_EQ(s->pixel(x, y), kBackground) << "outside the disc at " << x << "," << y;
                continue;
            }
            // Every hole is counted, but only the first five are reported.
            if (s->pixel(x, y) == kBackground && ++holes <= 5)
                ADD_FAILURE() << "hole at " << x << "," << y;
            // Pen pixels land in `seen` too. The check after the loop only asks that each wedge's
            // colour shows somewhere, which fails if neighbours or radii cover a whole wedge.
            seen.insert(s->pixel(x, y));
        }
    }
    EXPECT_EQ(holes, 0);
    for (int k = 0; k < wedges; ++k)
        EXPECT_TRUE(seen.count(toPixel(colors[std::size_t(k)]))) << "wedge " << k << " missing";
}

// The cases cover 3 to 6 wedges, no pen, a 3-wide pen, and starts off the axes at 17 and 30
// degrees.
INSTANTIATE_TEST_SUITE_P(Wheels, raster_PieTiling,
    testing::Values(TilingCase { 3, 1, 90 }, TilingCase { 4, 1, 0 }, TilingCase { 5, 1, 90 }, TilingCase { 6, 1, 30 },
        TilingCase { 3, 0, 90 }, TilingCase { 6, 0, 17 }, TilingCase { 5, 3, 90 }),
    [](auto const& info) {
        // The start angle is cut to whole degrees in the name.
        return "Wedges" + std::to_string(info.param.wedges) + "Pen" + std::to_string(info.param.penWidth) + "From"
            + std::to_string(int(info.param.startDegrees));
    });

// The pixel at the centre of an odd box has no direction; it counts as pointing right, so it belongs
// to exactly the wedges that hold the rightward direction, narrow or wide. A radial aimed at 0 or 180
// degrees goes through a lattice point of row 7, half a pixel above the centre (7.5, 7.5), so it
// passes just above the rightward direction. Drawn without a pen, so no radius covers the pixel.
struct CentreCase {
    char const* name;
    int fromDegrees;
    int toDegrees;
    bool centreIn;
};

void PrintTo(CentreCase const& c, std::ostream* out) { *out << c.name; }

class raster_PieCentre : public testing::TestWithParam<CentreCase> { };

TEST_P(raster_PieCentre, CentrePixelFollowsTheRightwardDirection)
{
    CentreCase const& c = GetParam();
    auto s = makeSurface(15, 15, kBackground);
    auto expected = makeSurface(15, 15, kBackground);
    // The box from 2 to 13 is 11 pixels wide.
    Rect box { 2, 2, 13, 13 }; // centre pixel (7, 7)
    // The radials are aimed at points 400 pixels from (7, 7), so only their directions count.
    auto aim = [](int degrees, int& x, int& y) {
        x = 7 + int(std::lround(400 * std::cos(degrees * std::numbers::pi / 180)));
        y = 7 - int(std::lround(400 * std::sin(degrees * std::numbers::pi / 180)));
    };
    int x1, y1, x2, y2;
    aim(c.fromDegrees, x1, y1);
    aim(c.toDegrees, x2, y2);
    Painter painter(*s);
    painter.selectPen(StockPen::Null);
    painter.selectBrush(Brush::solid(kBrushColor));
    painter.pie(box.left, box.top, box.right, box.bottom, x1, y1, x2, y2);
    // The centre pixel is checked on its own, then the whole picture is compared against the
    // reference rasteriser drawing the same wedge with the same pen and brush.
    EXPECT_EQ(s->pixel(7, 7), c.centreIn ? toPixel(kBrushColor) : kBackground);
    rastertest::ReferenceRaster::pie(*expected, box, x1, y1, x2, y2, Pen::null(), Brush::solid(kBrushColor));
    EXPECT_EQ(picture(*s), picture(*expected));
}

// WideAcrossRight turns counter-clockwise from 200 through 0 to 170 degrees, 330 in all, and holds
// the rightward direction; WideAroundLeft, from 10 to 350, holds everything but it. The half turns
// show the 0-degree radial lying above the rightward direction: the upper half starting there
// leaves the centre out, and the lower half ending there takes it in.
INSTANTIATE_TEST_SUITE_P(Wedges, raster_PieCentre,
    testing::Values(CentreCase { "NarrowAcrossRight", -30, 30, true }, CentreCase { "NarrowAbove", 30, 150, false },
        CentreCase { "NarrowStartingJustAboveRight", 0, 60, false }, CentreCase { "NarrowEndingJustAboveRight", -60, 0, true },
        CentreCase { "WideAcrossRight", 200, 170, true }, CentreCase { "WideAroundLeft", 10, 350, false },
        CentreCase { "HalfTurnFromJustAboveRight", 0, 180, false }, CentreCase { "HalfTurnToJustAboveRight", 180, 360, true }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(raster_PieFull, CoincidingRadialsDrawTheWholeEllipseWithOneRadius)
{
    auto s = makeSurface(40, 40, kBackground);
    Painter painter(*s);
    painter.selectPen(Pen::solid(1, kPenColor));
    painter.selectBrush(Brush::solid(kBrushColor));
    // Both points are (40, 20), so the radials coincide: the whole ellipse is filled and a single
    // radius is drawn.
    painter.pie(0, 0, 40, 40, 40, 20, 40, 20);
    // The centre is the lattice point (20, 20); the radius runs right from it along row 20.
    for (int x = 20; x < 40; ++x)
        EXPECT_EQ(s->pixel(x, 20), toPixel(kPenColor)) << x;
    // Left of the centre is brush, not pen, because only the one radius towards the point is
    // drawn.
    EXPECT_EQ(s->pixel(19, 20), toPixel(kBrushColor));
    EXPECT_EQ(s->pixel(10, 20), toPixel(kBrushColor));
    EXPECT_EQ(s->pixel(20, 5), toPixel(kBrushColor));
    EXPECT_EQ(s->pixel(20, 35), toPixel(kBrushColor));
    // The top of the outline, (20, 0), is pen.
    EXPECT_EQ(s->pixel(20, 0), toPixel(kPenColor));
    EXPECT_EQ(s->pixel(0, 0), kBackground);
}

TEST(raster_Ellipse, SmallOutlinedEllipse)
{
    auto s = makeSurface(12, 10, kBackground);
    Painter painter(*s);
    painter.selectPen(Pen::solid(1, kPenColor));
    painter.selectBrush(Brush::solid(kBrushColor));
    // The box is 10 x 8 with its corner at (1, 1), so the picture is symmetric about the line
    // between rows 4 and 5.
    painter.ellipse(1, 1, 11, 9);
    // Rows 1 to 4 worked out by hand from the centre rule (outer ellipse 10 x 8, inner 8 x 6); the rest
    // is their mirror image.
    std::vector<std::string> expected { "............", "....PPPP....", "..PPBBBBPP..", ".PPBBBBBBPP.", ".PBBBBBBBBP.", ".PBBBBBBBBP.",
        ".PPBBBBBBPP.", "..PPBBBBPP..", "....PPPP....", "............" };
    EXPECT_EQ(picture(*s), expected);
}

}
