// Every picture's status-line suffix, including the widest values each can reach: the text must
// stay within the 63 characters a suffix is formatted into, together with the "  (VRetrace)" the
// status line may append.
#include "CanvasFixture.h"

#include <cstring>
#include <ostream>
#include <string>

using render_test::CanvasFixture;

// One suffix check: the picture, the surface size, both parameter values, the clock rate and the
// exact text expected.
struct DescribeCase {
    TestNumber test;
    int width, height;
    int32_t value1, value2;
    double clockHz;
    char const* text;
};

void PrintTo(DescribeCase const& c, std::ostream* out)
{
    *out << render_test::PictureName(c.test) << " on " << c.width << " x " << c.height << " with " << c.value1 << ", " << c.value2 << " at "
         << c.clockHz << " Hz: \"" << c.text << '"';
}

// A suffix of 63 characters plus its terminating zero.
constexpr std::size_t kSuffixRoom = 64; // characters plus the terminating zero

class Describe : public ::testing::TestWithParam<DescribeCase> { };

TEST_P(Describe, WritesTheSuffixThatFitsTheStatusLine)
{
    DescribeCase const& c = GetParam();
    CanvasFixture f(c.width, c.height);
    f.canvas.CurrentTest = c.test;
    // Values are written into the row directly, bypassing each parameter's minimum and maximum.
    TestParamRow& row = f.canvas.TestParams[c.test];
    row.ParamValue1 = c.value1;
    row.ParamValue2 = c.value2;
    f.canvas.SetClockHz(c.clockHz);
    EXPECT_EQ(f.canvas.Describe(), c.text);
    // "  (VRetrace)" is 12 characters, so every expected text must be at most 51 characters long.
    EXPECT_LT(std::strlen(c.text) + std::strlen("  (VRetrace)"), kSuffixRoom);
}

// The wheel's Delta is 360 x RPS / clock: 360 x 1 / 100 = 3.60 and 360 x 180 / 1 = 64800.00.
// Crosshatch shows (V) on a landscape surface and (H) on portrait and square ones.
INSTANTIATE_TEST_SUITE_P(Pictures, Describe,
    ::testing::Values(DescribeCase { WheelTestNo, 732, 398, 1, 0, 100, " | RPS: 1 | Delta: 3.60 deg" },
        DescribeCase { WheelTestNo, 732, 398, 180, 0, 1, " | RPS: 180 | Delta: 64800.00 deg" },
        DescribeCase { CrosshatchTestNo, 732, 398, 6, 2, 60, " | Density: 6 (V) | Width: 2" },
        DescribeCase { CrosshatchTestNo, 398, 732, 32, 3, 60, " | Density: 32 (H) | Width: 3" },
        DescribeCase { CrosshatchTestNo, 500, 500, 6, 2, 60, " | Density: 6 (H) | Width: 2" },
        DescribeCase { ScanlinesTestNo, 732, 398, 2, 4, 60, " | Velocity: 2 | Width: 4" },
        DescribeCase { ScanlinesTestNo, 732, 398, 32, 6, 60, " | Velocity: 32 | Width: 6" },
        DescribeCase { RectangleTestNo, 732, 398, 30, 3, 60, " | Delta: 30 | Motion: 3" },
        DescribeCase { RectangleTestNo, 732, 398, 50, 9, 60, " | Delta: 50 | Motion: 9" },
        DescribeCase { NoiseTestNo, 732, 398, 5, 5, 60, " | Level: 5% | Motion: 5" },
        DescribeCase { NoiseTestNo, 732, 398, 50, 9, 60, " | Level: 50% | Motion: 9" },
        DescribeCase { TextTestNo, 732, 398, 41, 0, 60, " | Size: 41" }, DescribeCase { TextTestNo, 732, 398, 99, 0, 60, " | Size: 99" }),
    [](::testing::TestParamInfo<DescribeCase> const& info) {
        DescribeCase const& c = info.param;
        // Picture, size and both values make each name distinct. The two wheel rows differ in RPS,
        // so the clock rate is not needed.
        return std::string(render_test::PictureName(c.test)) + "Width" + std::to_string(c.width) + "Height" + std::to_string(c.height)
            + "Values" + std::to_string(c.value1) + "_" + std::to_string(c.value2);
    });
