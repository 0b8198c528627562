// Scanlines with compensated planes: each plane of a frame shows the lines moved on by its share of
// the frame's motion, wrapped at the edges as the frame's position is, while the frames themselves
// move exactly as they do without; switched off, every plane is the frame as drawn. The expected
// pictures come from the painter's documented line geometry, not from the painter, so the saved
// frame that a later plane has erased and redrawn is checked pixel for pixel.
#include "CanvasFixture.h"

#include <cmath>
#include <ostream>

using render_test::CanvasFixture;
using render_test::Picture;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// Small enough for the table to run quickly, wide enough for the largest velocity to wrap.
constexpr int kWidth = 160;
constexpr int kHeight = 90;

// What the lines at (x, y) with a pen `pen` wide cover: rows y - pen/2 .. y - pen/2 + pen - 1
// across the picture and the same columns down it.
Picture Lines(int x, int y, int pen)
{
    Picture picture(kWidth, kHeight);
    for (int row = 0; row < kHeight; ++row)
        for (int column = 0; column < kWidth; ++column) {
            bool const onRow = row >= y - pen / 2 && row < y - pen / 2 + pen;
            bool const onColumn = column >= x - pen / 2 && column < x - pen / 2 + pen;
            if (onRow || onColumn)
                picture.at(column, row) = kWhite;
        }
    return picture;
}

// The frame's position moved on, wrapping to 0 past the edge.
int Wrapped(int position, int edge) { return position > edge ? 0 : position; }

struct CompensationCase {
    int32_t planes;
    int32_t velocity;
};

void PrintTo(CompensationCase const& c, std::ostream* out) { *out << c.planes << " planes at velocity " << c.velocity; }

class CompensatedScanlines : public ::testing::TestWithParam<CompensationCase> { };

// Three frames from a place where the first frame's later planes pass the right edge and the next
// frame wraps: plane k at k x velocity / planes to the nearest pixel, the frames where they are
// without compensation; and with it off, every plane where its frame is.
TEST_P(CompensatedScanlines, PlanesMoveOnByTheirShareOfTheFrame)
{
    CompensationCase const c = GetParam();
    for (MotionCompensation mode : { MotionCompensation::Off, MotionCompensation::On }) {
        CanvasFixture f(kWidth, kHeight);
        ASSERT_TRUE(f.ok);
        f.canvas.Planes = c.planes;
        f.canvas.Compensation = mode;
        f.canvas.TestParams[ScanlinesTestNo].ParamValue1 = c.velocity;
        int const pen = f.canvas.TestParams[ScanlinesTestNo].ParamValue2;
        f.Select(ScanlinesTestNo);
        f.canvas.Animation.ScanX = kWidth - c.velocity / 2;
        f.canvas.Animation.ScanY = 7;
        f.StartFrameNext();
        int frameX = f.canvas.Animation.ScanX;
        int frameY = f.canvas.Animation.ScanY;
        for (int frame = 0; frame < 3; ++frame) {
            for (int k = 0; k < c.planes; ++k) {
                f.Step();
                int const offset = mode == MotionCompensation::On ? int(std::lround(double(k) * c.velocity / c.planes)) : 0;
                Picture const expected = Lines(Wrapped(frameX + offset, kWidth), Wrapped(frameY + offset, kHeight), pen);
                ASSERT_EQ(f.Saved(), expected) << (mode == MotionCompensation::On ? "on" : "off") << ", frame " << frame << ", plane " << k;
            }
            frameX = Wrapped(frameX + c.velocity, kWidth);
            frameY = Wrapped(frameY + c.velocity, kHeight);
            EXPECT_EQ(f.canvas.Animation.ScanX, frameX);
            EXPECT_EQ(f.canvas.Animation.ScanY, frameY);
        }
    }
}

std::vector<CompensationCase> AllCases()
{
    std::vector<CompensationCase> cases;
    for (int32_t planes = 3; planes <= 6; ++planes)
        for (int32_t velocity = 1; velocity <= 32; ++velocity)
            cases.push_back({ planes, velocity });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(PlanesAndVelocities, CompensatedScanlines, ::testing::ValuesIn(AllCases()),
    [](auto const& info) { return std::to_string(info.param.planes) + "Planes" + std::to_string(info.param.velocity) + "Px"; });

// Widths other than the default erase exactly what they drew, including the one-pixel pen whose
// line leaves out its end point.
TEST(CompensatedScanlinesPen, EveryWidthErasesWhatItDrew)
{
    for (int pen = 1; pen <= 6; ++pen) {
        CanvasFixture f(kWidth, kHeight);
        f.canvas.Compensation = MotionCompensation::On;
        f.canvas.TestParams[ScanlinesTestNo].ParamValue1 = 9;
        f.canvas.TestParams[ScanlinesTestNo].ParamValue2 = pen;
        f.Select(ScanlinesTestNo);
        f.canvas.Animation.ScanX = 20;
        f.canvas.Animation.ScanY = 30;
        f.StartFrameNext();
        for (int k = 0; k < 3; ++k) {
            f.Step();
            EXPECT_EQ(f.Saved(), Lines(20 + 3 * k, 30 + 3 * k, pen)) << "pen " << pen << ", plane " << k;
        }
    }
}

// Until the picture has drawn a frame since its set-up the saved frame is not its own: a later
// plane leaves it alone rather than drawing lines into another picture's last frame.
TEST(CompensatedScanlinesPen, NothingMovesBeforeTheFirstFrameOfASetUp)
{
    CanvasFixture f(kWidth, kHeight);
    f.canvas.Compensation = MotionCompensation::On;
    Picture const other(kWidth, kHeight, 0x123456);
    f.SetSaved(other);
    f.Select(ScanlinesTestNo);
    f.canvas.SetPlaneCounterForTesting(0);
    f.canvas.FrameComplete = false;
    f.Step();
    EXPECT_EQ(f.Saved(), other);
    EXPECT_FALSE(f.canvas.PlanesDiffer());
}

// What the pursuit view reads: each plane's picture of the current frame, whichever plane is on show.
TEST(CompensatedScanlinesPen, FramePlanesGiveEveryPlanesPicture)
{
    CanvasFixture f(kWidth, kHeight);
    f.canvas.Compensation = MotionCompensation::On;
    f.canvas.Planes = 4;
    f.canvas.TestParams[ScanlinesTestNo].ParamValue1 = 8;
    f.Select(ScanlinesTestNo);
    f.canvas.Animation.ScanX = 40;
    f.canvas.Animation.ScanY = 10;
    f.StartFrameNext();
    f.Step(3);
    ASSERT_TRUE(f.canvas.PlanesDiffer());
    std::vector<uint32_t> const planes = f.canvas.FramePlanes();
    std::size_t const count = std::size_t(kWidth) * kHeight;
    ASSERT_EQ(planes.size(), 4 * count);
    for (int k = 0; k < 4; ++k) {
        Picture const got = render_test::FromBottomUp(planes.data() + std::size_t(k) * count, kWidth, kHeight);
        EXPECT_EQ(got, Lines(40 + 2 * k, 10 + 2 * k, 4)) << "plane " << k;
    }
    // The saved frame itself is left as it was: the third plane.
    EXPECT_EQ(f.Saved(), Lines(44, 14, 4));

    f.canvas.Compensation = MotionCompensation::Off;
    std::vector<uint32_t> const same = f.canvas.FramePlanes();
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(std::equal(f.canvas.SavedFrame, f.canvas.SavedFrame + count, same.begin() + std::ptrdiff_t(k * count))) << k;
}

}
