// The colour wheel: wedge colours and angles, the hub, the turn per tick and its status text.
#include "CanvasFixture.h"
#include "TestNames.h"

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

using render_test::CanvasFixture;
using render_test::Picture;

namespace {

constexpr uint32_t R = 0xFF0000, Y = 0xFFFF00, G = 0x00FF00, C = 0x00FFFF, B = 0x0000FF, W = 0xFFFFFF;

// Pixel of the presented frame at `degrees` (y grows downward, so growing angles turn clockwise)
// and `fraction` of the radius from the centre.
uint32_t At(CanvasFixture const& f, double degrees, double fraction)
{
    double const r = degrees * 3.14159265358979323846 / 180.0;
    double const x = f.canvas.CenterX + std::cos(r) * f.canvas.Radius * fraction;
    double const y = f.canvas.CenterY + std::sin(r) * f.canvas.Radius * fraction;
    return f.presenter.last().at(int(std::lround(x)), int(std::lround(y)));
}

}

struct WedgeCase {
    int32_t segments;
    int32_t planes;
    double wheelAngle;
    std::vector<uint32_t> colours; // wedge i, in order
};

void PrintTo(WedgeCase const& c, std::ostream* out)
{
    *out << c.segments << " segments, " << c.planes << " planes, wheel at " << c.wheelAngle << " degrees, wedges" << std::hex;
    for (uint32_t colour : c.colours)
        *out << " 0x" << colour;
    *out << std::dec;
}

class WheelWedges : public ::testing::TestWithParam<WedgeCase> { };

// Wedge i spans WheelAngle - (i + 1) x 360/Segments .. WheelAngle - i x 360/Segments. Each wedge is
// sampled near both of its edges and in its middle; the hub and the corners are black.
TEST_P(WheelWedges, FollowPlaneColoursCounterClockwise)
{
    WedgeCase const& c = GetParam();
    CanvasFixture f(732, 398);
    f.canvas.Segments = c.segments;
    f.canvas.Planes = c.planes;
    f.canvas.SetClockHz(100);
    f.canvas.WheelAngle = c.wheelAngle;
    f.Select(WheelTestNo);
    f.Step();

    double const span = 360.0 / c.segments;
    for (int32_t i = 0; i < c.segments; ++i) {
        double const upper = c.wheelAngle - i * span;
        for (double offset : { 4.0, span / 2, span - 4.0 })
            EXPECT_EQ(At(f, upper - offset, 0.7), c.colours[std::size_t(i)]) << "wedge " << i << " at " << upper - offset << " degrees";
    }
    EXPECT_EQ(At(f, 0, 0), 0u);
    EXPECT_EQ(At(f, 123, 0.25), 0u); // inside the hub, radius Side/6
    EXPECT_EQ(f.presenter.last().at(0, 0), 0u);
    EXPECT_EQ(f.presenter.last().at(731, 397), 0u);

    render_test::DumpPicture(f.Shown(), "wheel-" + std::to_string(c.segments) + "-at-" + std::to_string(int(c.wheelAngle)));
}

INSTANTIATE_TEST_SUITE_P(Segments, WheelWedges,
    ::testing::Values(WedgeCase { 3, 3, 0, { R, G, B } }, WedgeCase { 4, 4, 0, { R, G, B, W } }, WedgeCase { 5, 5, 0, { R, Y, G, C, B } },
        WedgeCase { 6, 3, 0, { R, G, B, R, G, B } }, WedgeCase { 3, 3, 1000, { R, G, B } }, WedgeCase { 5, 5, -37.5, { R, Y, G, C, B } }),
    [](::testing::TestParamInfo<WedgeCase> const& info) {
        return "Segments" + std::to_string(info.param.segments) + "Planes" + std::to_string(info.param.planes) + "At"
            + test_names::Number(info.param.wheelAngle);
    });

struct SpeedCase {
    int32_t rps;
    double delta;
    char const* describe;
};

void PrintTo(SpeedCase const& c, std::ostream* out) { *out << c.rps << " RPS: delta " << c.delta << ", \"" << c.describe << '"'; }

class WheelSpeed : public ::testing::TestWithParam<SpeedCase> { };

TEST_P(WheelSpeed, DeltaAndStatusAt100Hz)
{
    SpeedCase const& c = GetParam();
    CanvasFixture f(200, 120);
    f.canvas.TestParams[WheelTestNo].ParamValue1 = c.rps;
    f.canvas.SetClockHz(100);
    f.canvas.WheelDelta = 0; // the set-up works it out again
    f.canvas.WheelAngle = 20;
    f.Select(WheelTestNo);
    f.Step();
    EXPECT_DOUBLE_EQ(f.canvas.WheelDelta, c.delta);
    EXPECT_DOUBLE_EQ(f.canvas.WheelAngle, 20 + c.delta);
    EXPECT_EQ(f.canvas.Describe(), c.describe);
}

INSTANTIATE_TEST_SUITE_P(Rps, WheelSpeed,
    ::testing::Values(SpeedCase { 1, 3.6, " | RPS: 1 | Delta: 3.60 deg" }, SpeedCase { 100, 360, " | RPS: 100 | Delta: 360.00 deg" },
        SpeedCase { 180, 648, " | RPS: 180 | Delta: 648.00 deg" }),
    [](::testing::TestParamInfo<SpeedCase> const& info) { return "Rps" + std::to_string(info.param.rps); });

TEST(WheelTurn, HundredTicksAtOneRpsMakeAWholeTurnNeverFolded)
{
    CanvasFixture f(200, 120);
    f.canvas.SetClockHz(100);
    f.canvas.WheelAngle = 350;
    f.Select(WheelTestNo);
    f.Step(100);
    EXPECT_NEAR(f.canvas.WheelAngle, 710, 1e-9);

    // A picture switch and back keeps the angle; the set-up does not reset it.
    f.Select(NoiseTestNo);
    f.Step();
    f.Select(WheelTestNo);
    f.Step();
    EXPECT_NEAR(f.canvas.WheelAngle, 713.6, 1e-9);
}

TEST(WheelTurn, RpsEqualToTheClockDrawsTheSameWheelEveryTick)
{
    CanvasFixture f(200, 120);
    f.canvas.TestParams[WheelTestNo].ParamValue1 = 100;
    f.canvas.SetClockHz(100);
    f.canvas.WheelAngle = 10;
    f.Select(WheelTestNo);
    f.Step();
    Picture const first = f.Shown();
    f.Step(3);
    EXPECT_EQ(f.Shown(), first);

    // The first tick after a change still draws at the angle reached (10 + 4 x 360); the next
    // one has turned by 3.6 degrees.
    f.canvas.TestParams[WheelTestNo].ParamValue1 = 1;
    f.canvas.SetClockHz(100);
    f.Step();
    EXPECT_EQ(f.Shown(), first);
    f.Step();
    EXPECT_NE(f.Shown(), first);
}

// A display reporting 0 Hz must not turn the wheel by infinity: it stands still.
TEST(WheelTurn, ZeroClockLeavesTheWheelStanding)
{
    CanvasFixture f(200, 120);
    f.canvas.SetClockHz(0);
    f.canvas.WheelAngle = 45;
    f.Select(WheelTestNo);
    f.Step(2);
    EXPECT_EQ(f.canvas.WheelDelta, 0.0);
    EXPECT_EQ(f.canvas.WheelAngle, 45.0);
    EXPECT_EQ(f.presenter.count(), 2);
}

// A picture number outside the tabs runs the wheel (its row and its parameters), never a row past
// the table's ends.
class OutsideTheTabs : public ::testing::TestWithParam<int32_t> { };

TEST_P(OutsideTheTabs, RunsTheWheel)
{
    CanvasFixture wheel(200, 120), outside(200, 120);
    for (CanvasFixture* f : { &wheel, &outside }) {
        f->canvas.TestParams[WheelTestNo].ParamValue1 = 5;
        f->canvas.SetClockHz(100);
        f->canvas.WheelAngle = 30;
        f->Select(WheelTestNo);
    }
    outside.canvas.CurrentTest = GetParam();
    wheel.Step(2);
    outside.Step(2);
    EXPECT_FALSE(outside.canvas.Masking);
    EXPECT_DOUBLE_EQ(outside.canvas.WheelAngle, wheel.canvas.WheelAngle);
    EXPECT_EQ(outside.Shown(), wheel.Shown());
    EXPECT_EQ(outside.canvas.Describe(), wheel.canvas.Describe());
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, OutsideTheTabs, ::testing::Values(-1, kTestCount, 1000), [](::testing::TestParamInfo<int32_t> const& info) {
        return info.param < 0 ? std::string("Negative") : "N" + std::to_string(info.param);
    });
