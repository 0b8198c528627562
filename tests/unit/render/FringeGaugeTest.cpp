// The visibility gauge's arithmetic: the fringe in pixels, millimetres and degrees, the verdict
// against 0.26 degrees, the field rate that brings the fringe down to it and the wheels compared.
// The expected figures were worked out apart from the code (v x P / f pixels, 2 atan(size / 2d)).
#include "render/FringeGauge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

struct GaugeCase {
    char const* name;
    GaugeInputs in;
    double px;
    double mm;
    double degrees;
    Visibility visibility;
    double needed;
    std::array<Visibility, 4> wheels;
};

void PrintTo(GaugeCase const& c, std::ostream* out) { *out << c.name; }

constexpr double k96Dpi = 25.4 / 96;
constexpr Visibility B = Visibility::Below;
constexpr Visibility A = Visibility::Above;

class Gauge : public ::testing::TestWithParam<GaugeCase> { };

TEST_P(Gauge, ReadsTheFringeAndTheRateThatHidesIt)
{
    GaugeCase const& c = GetParam();
    GaugeReading const r = FringeGauge::Read(c.in);
    EXPECT_NEAR(r.fringePx, c.px, 1e-9);
    EXPECT_NEAR(r.fringeMm, c.mm, 1e-9);
    EXPECT_NEAR(r.fringeDegrees, c.degrees, 1e-9);
    EXPECT_EQ(r.visibility, c.visibility);
    EXPECT_EQ(r.neededFieldHz, c.needed);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.wheels[i].multiple, int32_t(i + 1));
        EXPECT_EQ(r.wheels[i].fieldHz, double(i + 1) * 60 * c.in.segments);
        EXPECT_EQ(r.wheels[i].visibility, c.wheels[i]) << "wheel " << i + 1;
    }
    // The needed rate is the first whole rate that keeps the fringe at or below the threshold.
    if (c.needed > 0) {
        GaugeInputs at = c.in;
        at.fieldHz = c.needed;
        EXPECT_EQ(FringeGauge::Read(at).visibility, B);
        at.fieldHz = c.needed - 1;
        EXPECT_EQ(FringeGauge::Read(at).visibility, A);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Gauge,
    ::testing::Values(
        // The pursuit view's defaults: 1200 px/s at 60 Hz, three planes, 2.5 m from a 96 dpi screen.
        GaugeCase { "Defaults", { 250, k96Dpi, 1200, 60, 3, 3 }, 60, 15.875, 0.36382697737691777, A, 84, { B, B, B, B } },
        GaugeCase { "SlowEye", { 250, k96Dpi, 120, 60, 3, 3 }, 6, 1.5875, 0.03638281876826879, B, 9, { B, B, B, B } },
        GaugeCase { "CloseFourPlanes", { 60, 0.25, 600, 120, 4, 4 }, 20, 5, 0.4774620661978171, A, 221, { B, B, B, B } },
        // Six segments show three planes twice a turn: 360 fields a second at 60 turns.
        GaugeCase { "SixSegments", { 250, 0.5, 2000, 240, 3, 6 }, 25, 12.5, 0.2864783007366131, A, 265, { B, B, B, B } },
        // Only the fourfold wheel hides this one.
        GaugeCase { "FastEyeClose", { 60, 0.25, 2000, 60, 3, 3 }, 100, 25, 2.38697884796407, A, 551, { A, A, A, B } },
        GaugeCase { "StillEye", { 250, k96Dpi, 0, 60, 3, 3 }, 0, 0, 0, B, 0, { B, B, B, B } }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(GaugeInputs, NonsenseGivesNoFringeAndTheScreenPitchFallsBackTo96Dpi)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    for (GaugeInputs in : { GaugeInputs { 0, k96Dpi, 1200, 60, 3, 3 }, GaugeInputs { 250, 0, 1200, 60, 3, 3 },
             GaugeInputs { 250, k96Dpi, 1200, 0, 3, 3 }, GaugeInputs { 250, k96Dpi, -5, 60, 3, 3 },
             GaugeInputs { 250, k96Dpi, nan, 60, 3, 3 }, GaugeInputs { 250, k96Dpi, 1200, 60, 0, 3 } }) {
        GaugeReading const r = FringeGauge::Read(in);
        EXPECT_EQ(r.fringePx, 0);
        EXPECT_EQ(r.fringeDegrees, 0);
        EXPECT_EQ(r.visibility, B);
        EXPECT_EQ(r.neededFieldHz, 0);
    }
    EXPECT_DOUBLE_EQ(FringeGauge::PitchFromScreen(508, 1920), 508.0 / 1920);
    EXPECT_DOUBLE_EQ(FringeGauge::PitchFromScreen(0, 1920), k96Dpi);
    EXPECT_DOUBLE_EQ(FringeGauge::PitchFromScreen(nan, 1920), k96Dpi);
    EXPECT_DOUBLE_EQ(FringeGauge::PitchFromScreen(300, 0), k96Dpi);
}

}
