// Crosshatch and Scanlines: where their white lines fall, how the scan lines move and wrap, and
// that each draws with a pen of its own and gives the previous one back.
#include "CanvasFixture.h"

#include <ostream>
#include <string>

using render_test::CanvasFixture;
using render_test::Picture;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// White one-pixel lines across the whole picture at the given rows and columns.
Picture Lines(int width, int height, std::vector<int> const& rows, std::vector<int> const& columns)
{
    Picture picture(width, height);
    for (int y : rows)
        for (int x = 0; x < width; ++x)
            picture.at(x, y) = kWhite;
    for (int x : columns)
        for (int y = 0; y < height; ++y)
            picture.at(x, y) = kWhite;
    return picture;
}

std::vector<int> Every(int spacing, int count)
{
    std::vector<int> positions;
    for (int i = 1; i <= count; ++i)
        positions.push_back(i * spacing);
    return positions;
}

}

struct GridCase {
    int width, height, density;
    int spacing, rows, columns; // spacing, count of horizontal and of vertical lines
    char const* describe;
};

void PrintTo(GridCase const& c, std::ostream* out)
{
    *out << c.width << " x " << c.height << " at density " << c.density << ": spacing " << c.spacing << ", " << c.rows << " rows, "
         << c.columns << " columns, \"" << c.describe << '"';
}

class Crosshatch : public ::testing::TestWithParam<GridCase> { };

// With a one-pixel pen the saved picture is exactly the grid: no line at 0, none on the last row
// or column.
TEST_P(Crosshatch, DrawsASquareGridOnce)
{
    GridCase const& c = GetParam();
    CanvasFixture f(c.width, c.height);
    TestParamRow& row = f.canvas.TestParams[CrosshatchTestNo];
    row.ParamValue1 = c.density;
    row.ParamValue2 = 1;
    f.Select(CrosshatchTestNo);
    f.Step();

    Picture const expected = Lines(c.width, c.height, Every(c.spacing, c.rows), Every(c.spacing, c.columns));
    EXPECT_EQ(f.Saved(), expected);
    EXPECT_EQ(f.canvas.Describe(), c.describe);

    // Later Steps only present planes of the saved grid.
    f.canvas.SavedFrame[0] = 0x123456;
    f.Step(2);
    EXPECT_EQ(f.canvas.SavedFrame[0], 0x123456u);
    render_test::DumpPicture(
        f.Saved(), "crosshatch-" + std::to_string(c.width) + "x" + std::to_string(c.height) + "-" + std::to_string(c.density));
}

INSTANTIATE_TEST_SUITE_P(Buffers, Crosshatch,
    ::testing::Values(GridCase { 732, 398, 6, 66, 6, 11, " | Density: 6 (V) | Width: 1" }, // y = 66 .. 396, x = 66 .. 726
        GridCase { 732, 398, 32, 12, 33, 60, " | Density: 32 (V) | Width: 1" }, // y = 12 .. 396
        GridCase { 400, 400, 6, 66, 6, 6, " | Density: 6 (H) | Width: 1" },
        GridCase { 398, 732, 6, 66, 11, 6, " | Density: 6 (H) | Width: 1" },
        GridCase { 20, 12, 32, 0, 0, 0, " | Density: 32 (V) | Width: 1" }), // spacing 0: no lines, and it ends
    [](::testing::TestParamInfo<GridCase> const& info) {
        return "Width" + std::to_string(info.param.width) + "Height" + std::to_string(info.param.height) + "Density"
            + std::to_string(info.param.density);
    });

TEST(Crosshatch, DefaultPenIsTwoPixelsAndThePreviousPenComesBack)
{
    CanvasFixture f(732, 398);
    raster::Pen const before = raster::Pen::solid(1, 0x0000FF);
    f.canvas.MemDC->selectPen(before);
    f.Select(CrosshatchTestNo);
    f.Step();
    EXPECT_EQ(f.canvas.MemDC->pen(), before);
    Picture const saved = f.Saved();
    int lit = 0;
    for (int y = 60; y < 72; ++y)
        lit += saved.at(300, y) == kWhite;
    EXPECT_EQ(lit, 2);
    render_test::DumpPicture(saved, "crosshatch-default");
}

class Scanlines : public ::testing::Test {
protected:
    Scanlines()
    {
        f.canvas.TestParams[ScanlinesTestNo].ParamValue2 = 1;
        f.Select(ScanlinesTestNo);
    }
    CanvasFixture f { 732, 398 };
};

// The lines are drawn where they are and moved afterwards; a position wraps to 0 only once it has
// gone past the buffer, so y = 398 on a 398-high buffer is still "drawn" (clipped away) once.
TEST_F(Scanlines, WrapAfterPassingTheEdge)
{
    f.canvas.Animation.ScanX = 728;
    f.canvas.Animation.ScanY = 394;
    struct Expected {
        int x, y; // where the frame's lines are
        int nextX, nextY; // where the next frame's will be
    };
    Expected const frames[] = { { 728, 394, 730, 396 }, { 730, 396, 732, 398 }, { 732, 398, 0, 0 }, { 0, 0, 2, 2 } };
    for (Expected const& e : frames) {
        f.StartFrameNext();
        f.Step();
        std::vector<int> rows, columns;
        if (e.y < 398)
            rows.push_back(e.y);
        if (e.x < 732)
            columns.push_back(e.x);
        EXPECT_EQ(f.Saved(), Lines(732, 398, rows, columns)) << "lines at " << e.x << ", " << e.y;
        EXPECT_EQ(f.canvas.Animation.ScanX, e.nextX);
        EXPECT_EQ(f.canvas.Animation.ScanY, e.nextY);
    }
}

TEST_F(Scanlines, SetUpKeepsPositionsAndNewVelocityAppliesFromTheNextFrame)
{
    f.canvas.Animation.ScanX = 50;
    f.canvas.Animation.ScanY = 100;
    f.StartFrameNext();
    f.Step();
    EXPECT_EQ(f.canvas.Animation.ScanY, 102);
    EXPECT_EQ(f.canvas.Animation.ScanX, 52);

    // A parameter command: new value, FrameReady cleared. The set-up only clears the buffer.
    f.canvas.TestParams[ScanlinesTestNo].ParamValue1 = 10;
    f.canvas.FrameReady = false;
    f.canvas.FrameComplete = false;
    f.Step();
    EXPECT_EQ(f.canvas.Animation.ScanY, 102);
    f.StartFrameNext();
    f.Step();
    EXPECT_EQ(f.Saved(), Lines(732, 398, { 102 }, { 52 }));
    EXPECT_EQ(f.canvas.Animation.ScanY, 112);
    EXPECT_EQ(f.canvas.Animation.ScanX, 62);
}

TEST_F(Scanlines, ThePreviousPenComesBack)
{
    raster::Pen const before = raster::Pen::solid(3, 0x00FF00);
    f.canvas.MemDC->selectPen(before);
    f.StartFrameNext();
    f.Step();
    EXPECT_EQ(f.canvas.MemDC->pen(), before);
}

class ScanlinesPace : public ::testing::TestWithParam<int32_t> { };

// A new picture at the first plane of every frame, first shown in the red plane.
TEST_P(ScanlinesPace, MoveOncePerFrame)
{
    int32_t const planes = GetParam();
    CanvasFixture f(240, 160);
    f.canvas.Planes = planes;
    f.canvas.TestParams[ScanlinesTestNo].ParamValue2 = 1;
    f.Select(ScanlinesTestNo);
    f.canvas.FrameComplete = false;
    f.canvas.SetPlaneCounterForTesting(0);
    f.canvas.Animation.ScanX = 0;
    f.canvas.Animation.ScanY = 20;

    std::vector<int> drawnAt, expected;
    for (int tick = 1; tick <= 12; ++tick) {
        int32_t const y = f.canvas.Animation.ScanY;
        f.Step();
        if (f.canvas.Animation.ScanY != y) {
            drawnAt.push_back(tick);
            EXPECT_EQ(f.presenter.last().at(120, y), 0xFF0000u) << "tick " << tick;
        }
        if (tick % planes == 0)
            expected.push_back(tick);
    }
    EXPECT_EQ(drawnAt, expected);
}

INSTANTIATE_TEST_SUITE_P(Planes, ScanlinesPace, ::testing::Values(3, 4, 5),
    [](::testing::TestParamInfo<int32_t> const& info) { return "Planes" + std::to_string(info.param); });

TEST(ScanlinesPicture, DumpForViewing)
{
    CanvasFixture f(732, 398);
    f.Select(ScanlinesTestNo);
    f.canvas.Animation.ScanX = 300;
    f.canvas.Animation.ScanY = 150;
    f.StartFrameNext();
    f.Step();
    render_test::DumpPicture(f.Saved(), "scanlines");
    EXPECT_EQ(f.Saved().at(10, 150), kWhite);
    EXPECT_EQ(f.Saved().at(300, 10), kWhite);
}
