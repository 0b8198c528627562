// The pursuit model over compensated planes: Scanlines with compensation, followed at the speed its
// lines move, integrates to white lines with no coloured fringe; without compensation it shows the
// spread it shows for one frame, whichever pass computes it. The planes come from the canvas as the
// pursuit view reads them.
#include "CanvasFixture.h"
#include "render/PursuitModel.h"

#include <cstdlib>
#include <ostream>

using render_test::CanvasFixture;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 120;
constexpr double kClockHz = 60;

// The largest difference between the channels of one pixel, over the picture but for `margin`
// pixels along its right and bottom edge.
int LargestTint(std::vector<uint32_t> const& pixels, int margin = 0)
{
    int largest = 0;
    for (int y = 0; y < kHeight - margin; ++y)
        for (int x = 0; x < kWidth - margin; ++x) {
            uint32_t const p = pixels[std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x)];
            int const r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            largest = std::max({ largest, std::abs(r - g), std::abs(g - b), std::abs(r - b) });
        }
    return largest;
}

int Brightest(std::vector<uint32_t> const& pixels)
{
    int brightest = 0;
    for (uint32_t p : pixels)
        brightest = std::max(brightest, int((p >> 8) & 0xFF));
    return brightest;
}

// Scanlines mid-frame at `velocity` with `segments`, compensated or not, read into a model.
struct ScanlinesView {
    ScanlinesView(int32_t segments, int32_t velocity, MotionCompensation mode)
        : f(kWidth, kHeight)
    {
        f.canvas.Segments = segments;
        f.canvas.Planes = segments == 6 ? 3 : segments;
        f.canvas.Compensation = mode;
        f.canvas.SetClockHz(kClockHz);
        f.canvas.TestParams[ScanlinesTestNo].ParamValue1 = velocity;
        f.Select(ScanlinesTestNo);
        f.canvas.Animation.ScanX = 60;
        f.canvas.Animation.ScanY = 40;
        f.StartFrameNext();
        f.Step(2);
        std::vector<uint32_t> const planes = f.canvas.FramePlanes();
        model.SetPlaneFrames(planes.data(), f.canvas.Planes, kWidth, kHeight);
        model.SetPlaneMasks(PursuitModel::PlaneCycle(f.canvas));
    }
    // The speed of the lines: velocity pixels per frame of Planes ticks.
    double LineSpeed() const { return double(f.canvas.TestParams[ScanlinesTestNo].ParamValue1) * kClockHz / double(f.canvas.Planes); }

    CanvasFixture f;
    PursuitModel model;
};

struct FollowCase {
    int32_t segments;
    int32_t velocity;
};

void PrintTo(FollowCase const& c, std::ostream* out) { *out << c.segments << " segments at velocity " << c.velocity; }

class FollowingTheLines : public ::testing::TestWithParam<FollowCase> { };

// The eye follows the lines down and to the right at their own speed: with compensation every
// plane lands on the same place and the lines stay white; without, they spread into colours. The
// lines end on the picture's right and bottom edge, and those ends stand still: within one cycle's
// spread of those edges the eye sees a still end go by, and its fringe is rightly there.
TEST_P(FollowingTheLines, CompensatedPlanesLandOnOneWhiteLine)
{
    FollowCase const c = GetParam();
    ScanlinesView on(c.segments, c.velocity, MotionCompensation::On);
    PursuitSettings const follow { on.LineSpeed(), EyeDirection::Diagonal, kClockHz };
    on.model.Integrate(follow);
    int const margin = c.velocity + on.f.canvas.TestParams[ScanlinesTestNo].ParamValue2;
    EXPECT_LE(LargestTint(on.model.Result(), margin), 1);
    EXPECT_GT(Brightest(on.model.Result()), 0);

    ScanlinesView off(c.segments, c.velocity, MotionCompensation::Off);
    off.model.Integrate(follow);
    EXPECT_GT(LargestTint(off.model.Result(), margin), 64);
}

INSTANTIATE_TEST_SUITE_P(Wheels, FollowingTheLines,
    ::testing::Values(FollowCase { 3, 6 }, FollowCase { 3, 30 }, FollowCase { 4, 8 }, FollowCase { 5, 10 }, FollowCase { 6, 12 }),
    [](auto const& info) { return std::to_string(info.param.segments) + "Segments" + std::to_string(info.param.velocity) + "Px"; });

// Without compensation the planes' own pass gives what the one-frame pass gives, along either axis
// and at whole and fractional shifts: the spread the view has always shown.
TEST(UncompensatedPursuit, PlanesOfTheirOwnMatchTheOneFramePass)
{
    for (EyeDirection direction : { EyeDirection::Horizontal, EyeDirection::Vertical }) {
        for (double speed : { 600.0, 437.0 }) {
            ScanlinesView view(4, 8, MotionCompensation::Off);
            PursuitSettings const settings { speed, direction, kClockHz };
            view.model.Integrate(settings);
            std::vector<uint32_t> const planes = view.model.Result();

            PursuitModel one;
            one.SetFrame(view.f.canvas.SavedFrame, kWidth, kHeight);
            one.SetPlaneMasks(PursuitModel::PlaneCycle(view.f.canvas));
            one.Integrate(settings);
            ASSERT_EQ(planes.size(), one.Result().size());
            for (std::size_t i = 0; i < planes.size(); ++i)
                for (int shift : { 0, 8, 16 })
                    ASSERT_LE(std::abs(int((planes[i] >> shift) & 0xFF) - int((one.Result()[i] >> shift) & 0xFF)), 1)
                        << "pixel " << i << ", speed " << speed;
            EXPECT_GT(LargestTint(planes), 64);
        }
    }
}

}
