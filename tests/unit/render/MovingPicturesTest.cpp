// Rectangle and Noise: their set-up, where the square jumps, how many dots a field has and where
// they land, and how often each draws a new picture. Both draw from their canvas's generator, whose
// state the tests set to choose what comes next.
#include "CanvasFixture.h"
#include "render/RuntimeRandom.h"

#include <ostream>
#include <set>
#include <string>

using render_test::CanvasFixture;
using render_test::Picture;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// The square is drawn with the null pen on a box of RectSize = 126, which leaves out the box's
// right column and bottom row.
constexpr int kSquareSide = 125;

enum class Direction : int32_t { Up, Down, Left, Right };

char const* DirectionName(Direction direction)
{
    switch (direction) {
    case Direction::Up:
        return "Up";
    case Direction::Down:
        return "Down";
    case Direction::Left:
        return "Left";
    case Direction::Right:
        return "Right";
    }
    return "Nowhere";
}

// A generator state whose next number sends the square in `direction`.
uint64_t StateFor(Direction direction)
{
    for (uint64_t state = 1;; ++state) {
        RuntimeRandom probe;
        probe.setState(state);
        if ((probe.next() % 255) % 4 == int32_t(direction))
            return state;
    }
}

Picture Square(int width, int height, int left, int top, int side)
{
    Picture picture(width, height);
    for (int y = top; y < top + side; ++y)
        for (int x = left; x < left + side; ++x)
            picture.at(x, y) = kWhite;
    return picture;
}

}

TEST(RectanglePicture, SetUpPutsTheSquareOnTheHub)
{
    CanvasFixture f(732, 398);
    f.Select(RectangleTestNo);
    f.canvas.FrameComplete = false;
    f.Step();
    PictureState const& s = f.canvas.Animation;
    EXPECT_EQ(
        (std::vector { s.RectX, s.RectY, s.RectSize, s.RectMaxX, s.RectMaxY, s.RectFrames }), (std::vector { 303, 136, 126, 606, 272, 0 }));
    EXPECT_EQ(f.canvas.MemDC->pen(), raster::stockPen(raster::StockPen::Null));
    EXPECT_EQ(f.canvas.MemDC->brush(), raster::stockBrush(raster::StockBrush::White));
}

struct JumpCase {
    Direction direction;
    std::vector<int> positions; // RectX for left and right, RectY for up and down, after each jump
};

void PrintTo(JumpCase const& c, std::ostream* out)
{
    *out << DirectionName(c.direction) << " through";
    for (int position : c.positions)
        *out << ' ' << position;
}

class RectangleJumps : public ::testing::TestWithParam<JumpCase> { };

// Delta 30 from (303, 136) on 732 x 398: a jump that would leave the picture goes back to the hub's
// top (vertically) or to the centred square's left edge, 177 (horizontally).
TEST_P(RectangleJumps, LeaveThePictureAndComeBack)
{
    JumpCase const& c = GetParam();
    CanvasFixture f(732, 398);
    f.canvas.TestParams[RectangleTestNo].ParamValue2 = 1;
    f.Select(RectangleTestNo);
    f.canvas.FrameComplete = false;
    f.Step();
    uint64_t const state = StateFor(c.direction);
    bool const horizontal = c.direction == Direction::Left || c.direction == Direction::Right;
    for (int expected : c.positions) {
        f.canvas.Random.setState(state);
        f.StartFrameNext();
        f.Step();
        int const x = horizontal ? expected : 303;
        int const y = horizontal ? 136 : expected;
        ASSERT_EQ(f.canvas.Animation.RectX, x);
        ASSERT_EQ(f.canvas.Animation.RectY, y);
        ASSERT_EQ(f.Saved(), Square(732, 398, x, y, kSquareSide)) << "square at " << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, RectangleJumps,
    ::testing::Values(JumpCase { Direction::Up, { 106, 76, 46, 16, 136 } }, JumpCase { Direction::Down, { 166, 196, 226, 256, 136 } },
        JumpCase { Direction::Left, { 273, 243, 213, 183, 153, 123, 93, 63, 33, 3, 177 } },
        JumpCase { Direction::Right, { 333, 363, 393, 423, 453, 483, 513, 543, 573, 603, 177 } }),
    [](::testing::TestParamInfo<JumpCase> const& info) { return std::string(DirectionName(info.param.direction)); });

struct LimitCase {
    char const* name;
    Direction direction;
    int from; // RectX for left and right, RectY for up and down, before the jump
    int to; // after it
};

void PrintTo(LimitCase const& c, std::ostream* out)
{
    *out << c.name << ": " << DirectionName(c.direction) << " from " << c.from << " to " << c.to;
}

class RectangleLimits : public ::testing::TestWithParam<LimitCase> { };

// The limits themselves, with Delta 30 on 732 x 398: a jump may land on row or column 1 and on
// RectMaxX = Width - RectSize = 606 or RectMaxY = 272; one pixel further, row or column 0
// included, it goes back to the hub's top or the centred square's left edge.
TEST_P(RectangleLimits, LandingOnTheLimitStaysOnePastGoesBack)
{
    LimitCase const& c = GetParam();
    CanvasFixture f(732, 398);
    f.canvas.TestParams[RectangleTestNo].ParamValue2 = 1;
    f.Select(RectangleTestNo);
    f.canvas.FrameComplete = false;
    f.Step();
    ASSERT_EQ(f.canvas.Animation.RectMaxX, 606);
    ASSERT_EQ(f.canvas.Animation.RectMaxY, 272);
    bool const horizontal = c.direction == Direction::Left || c.direction == Direction::Right;
    (horizontal ? f.canvas.Animation.RectX : f.canvas.Animation.RectY) = c.from;

    f.canvas.Random.setState(StateFor(c.direction));
    f.StartFrameNext();
    f.Step();
    int const x = horizontal ? c.to : 303;
    int const y = horizontal ? 136 : c.to;
    EXPECT_EQ(f.canvas.Animation.RectX, x);
    EXPECT_EQ(f.canvas.Animation.RectY, y);
    EXPECT_EQ(f.Saved().at(x, y), kWhite) << "the square's top left corner";
}

INSTANTIATE_TEST_SUITE_P(Limits, RectangleLimits,
    ::testing::Values(LimitCase { "UpToRowOneStays", Direction::Up, 31, 1 }, LimitCase { "UpToRowZeroGoesBack", Direction::Up, 30, 136 },
        LimitCase { "DownToMaxYStays", Direction::Down, 242, 272 }, LimitCase { "DownPastMaxYGoesBack", Direction::Down, 243, 136 },
        LimitCase { "LeftToColumnOneStays", Direction::Left, 31, 1 }, LimitCase { "LeftToColumnZeroGoesBack", Direction::Left, 30, 177 },
        LimitCase { "RightToMaxXStays", Direction::Right, 576, 606 }, LimitCase { "RightPastMaxXGoesBack", Direction::Right, 577, 177 }),
    [](::testing::TestParamInfo<LimitCase> const& info) { return std::string(info.param.name); });

struct PaceCase {
    TestNumber test;
    int32_t motion;
    std::vector<int> drawTicks; // ticks that drew a new picture, from a fresh set-up with 3 planes
};

void PrintTo(PaceCase const& c, std::ostream* out)
{
    *out << render_test::PictureName(c.test) << " at motion " << c.motion << ", draws at ticks";
    for (int tick : c.drawTicks)
        *out << ' ' << tick;
}

class MovingPace : public ::testing::TestWithParam<PaceCase> { };

// A new picture takes numbers from the generator, so its state changing marks the ticks that drew.
// The first draw comes at the first frame boundary after the set-up, then every Motion frames.
TEST_P(MovingPace, DrawEveryMotionFrames)
{
    PaceCase const& c = GetParam();
    CanvasFixture f(160, 120);
    f.canvas.TestParams[c.test].ParamValue2 = c.motion;
    f.Select(c.test);
    f.canvas.FrameComplete = false;
    f.canvas.SetPlaneCounterForTesting(0);
    f.canvas.Random.setState(99);

    std::vector<int> drawn;
    for (int tick = 1; tick <= 30; ++tick) {
        uint64_t const before = f.canvas.Random.state();
        f.Step();
        if (f.canvas.Random.state() != before)
            drawn.push_back(tick);
    }
    EXPECT_EQ(drawn, c.drawTicks);
}

INSTANTIATE_TEST_SUITE_P(Motion, MovingPace,
    ::testing::Values(PaceCase { RectangleTestNo, 3, { 3, 12, 21, 30 } },
        PaceCase { RectangleTestNo, 1, { 3, 6, 9, 12, 15, 18, 21, 24, 27, 30 } },
        PaceCase { NoiseTestNo, 1, { 3, 6, 9, 12, 15, 18, 21, 24, 27, 30 } }, PaceCase { NoiseTestNo, 9, { 3, 30 } },
        PaceCase { NoiseTestNo, 5, { 3, 18 } }),
    [](::testing::TestParamInfo<PaceCase> const& info) {
        return render_test::PictureName(info.param.test) + std::string("Motion") + std::to_string(info.param.motion);
    });

struct DotsCase {
    int32_t level;
    int32_t dots;
};

void PrintTo(DotsCase const& c, std::ostream* out) { *out << "level " << c.level << "%: " << c.dots << " dots"; }

class NoiseField : public ::testing::TestWithParam<DotsCase> { };

// The dots land on word p of the buffer in memory order (bottom row first), p being the next number
// modulo the area; replaying the generator gives exactly the field.
TEST_P(NoiseField, DotCountAndPlacesInMemoryOrder)
{
    DotsCase const& c = GetParam();
    CanvasFixture f(732, 398);
    f.canvas.TestParams[NoiseTestNo].ParamValue1 = c.level;
    f.Select(NoiseTestNo);
    f.canvas.FrameComplete = false;
    f.Step();
    EXPECT_EQ(f.canvas.Animation.NoiseDots, c.dots);
    EXPECT_EQ(f.canvas.Animation.NoiseFrames, 0);

    f.canvas.Random.setState(12345);
    RuntimeRandom replay;
    replay.setState(12345);
    std::vector<uint32_t> expected(732u * 398u, 0);
    for (int32_t i = 0; i < c.dots; ++i)
        expected[uint32_t(replay.next()) % (732u * 398u)] = kWhite;

    f.StartFrameNext();
    f.Step();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), f.canvas.SavedFrame));
    EXPECT_EQ(f.canvas.Random.state(), replay.state());
    EXPECT_EQ(f.canvas.Animation.NoiseFrames, 1);
    render_test::DumpPicture(f.Saved(), "noise-" + std::to_string(c.level));
}

INSTANTIATE_TEST_SUITE_P(Levels, NoiseField, ::testing::Values(DotsCase { 5, 14566 }, DotsCase { 50, 145668 }, DotsCase { 1, 2913 }),
    [](::testing::TestParamInfo<DotsCase> const& info) { return "Level" + std::to_string(info.param.level); });

TEST(RectanglePicture, DumpForViewing)
{
    CanvasFixture f(732, 398);
    f.Select(RectangleTestNo);
    f.Step();
    f.canvas.Random.setState(StateFor(Direction::Right));
    f.StartFrameNext();
    f.Step();
    EXPECT_EQ(f.Saved(), Square(732, 398, 333, 136, kSquareSide));
    render_test::DumpPicture(f.Saved(), "rectangle");
}

// The Rectangle's jump and the Noise's dots take consecutive numbers of their canvas's one
// generator; a second canvas's generator, plane counter and picture state stay where they began.
TEST(MovingPictures, ShareTheirCanvasGeneratorAndNoOtherCanvasState)
{
    CanvasFixture a(160, 120);
    CanvasFixture b(160, 120);
    a.Select(RectangleTestNo);
    a.canvas.FrameComplete = false;
    a.Step();
    a.StartFrameNext();
    a.Step();
    a.Select(NoiseTestNo);
    a.canvas.FrameComplete = false;
    a.Step();
    a.StartFrameNext();
    a.Step();

    RuntimeRandom replay;
    for (int32_t i = 0; i < 1 + 160 * 120 * 5 / 100; ++i)
        replay.next();
    EXPECT_EQ(a.canvas.Random.state(), replay.state());
    EXPECT_EQ(a.canvas.Animation.NoiseFrames, 1);

    EXPECT_EQ(b.canvas.Random.state(), 0u);
    EXPECT_EQ(b.canvas.PlaneCounter(), 0);
    PictureState const& untouched = b.canvas.Animation;
    EXPECT_EQ((std::vector { untouched.RectX, untouched.RectY, untouched.RectFrames, untouched.NoiseDots, untouched.NoiseFrames }),
        (std::vector { 0, 0, 0, 0, 0 }));
}
