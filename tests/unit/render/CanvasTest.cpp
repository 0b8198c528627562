// The canvas's own behaviour: construction, layout, the plane sequence, the masking pass as seen
// on the presented frames, surface failures, and the wheel's way around the plane sequence.
#include "CanvasFixture.h"
#include "fakes/FakeRetraceDevice.h"

#include <array>
#include <cerrno>
#include <cstdint>

using render_test::CanvasFixture;
using render_test::Picture;

namespace {

// Colours as 0xRRGGBB words. The plane-sequence tables below use them as the mask each plane
// keeps, and the red-picture table checks which of those masks include the red channel.
constexpr uint32_t kRed = 0xFF0000, kYellow = 0xFFFF00, kGreen = 0x00FF00, kCyan = 0x00FFFF, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

using Row = std::array<int32_t, 8>;

// Flattens a parameter row as value, default, min, max for the first parameter and then the
// second, so a whole row compares with one EXPECT_EQ and a failure prints all eight numbers.
Row RowOf(TestParamRow const& row)
{
    return { row.ParamValue1, row.ParamDefault1, row.ParamMin1, row.ParamMax1, row.ParamValue2, row.ParamDefault2, row.ParamMin2,
        row.ParamMax2 };
}

}

TEST(Canvas, ConstructionStateAndParameterTable)
{
    message::RecordingMessageBoxes boxes;
    CDlpCanvas canvas(CanvasServices { &boxes, nullptr });
    EXPECT_EQ(canvas.Segments, 3);
    EXPECT_EQ(canvas.Planes, 3);
    EXPECT_EQ(canvas.RetraceHandle, -1);
    EXPECT_EQ(canvas.CurrentTest, TextTestNo);
    EXPECT_FALSE(canvas.FrameReady);
    EXPECT_FALSE(canvas.HasSurface());
    EXPECT_EQ(canvas.Bits, nullptr);

    // Indexed by test number, so the rows must follow the order of the TestNumber values; pictures
    // with one parameter carry zeros in the second four.
    Row const expected[kTestCount] = {
        { 1, 1, 1, 180, 0, 0, 0, 0 }, // Wheel: RPS
        { 6, 6, 3, 32, 2, 2, 1, 3 }, // Crosshatch: Density, Width
        { 2, 2, 1, 32, 4, 4, 1, 6 }, // Scanlines: Velocity, Width
        { 30, 30, 1, 50, 3, 3, 1, 9 }, // Rectangle: Delta, Motion
        { 5, 5, 1, 50, 5, 5, 1, 9 }, // Noise: Level, Motion
        { 41, 41, 20, 99, 0, 0, 0, 0 } // Text: Size
    };
    for (int test = 0; test < kTestCount; ++test)
        EXPECT_EQ(RowOf(canvas.TestParams[test]), expected[test]) << "row " << test;

    // Without a surface a Step of any picture does nothing at all.
    int32_t const counter = canvas.PlaneCounter();
    // Every picture is stepped while there is no surface. Any presentation would move the plane
    // counter captured above, and any reported error would land in boxes.
    for (int32_t test = 0; test < kTestCount; ++test) {
        canvas.CurrentTest = test;
        canvas.Run(TestAction::Step);
    }
    EXPECT_FALSE(canvas.FrameReady);
    EXPECT_EQ(canvas.PlaneCounter(), counter);
    EXPECT_TRUE(boxes.shown.empty());
}

// Expected geometry for one surface size. Each row below fits side = shorter dimension - 20, a
// square of that side centred on the surface, radius = side / 2, centre = (width / 2, height / 2)
// as doubles, and hub = truncated centre - side / 6.
struct LayoutCase {
    int width, height;
    int side, squareLeft, squareTop, squareRight, squareBottom, hubLeft, hubTop;
    double radius, centerX, centerY;
};

// Lets gtest print a failing case as its size and geometry rather than as raw bytes.
void PrintTo(LayoutCase const& c, std::ostream* out)
{
    *out << c.width << " x " << c.height << ": side " << c.side << ", square (" << c.squareLeft << ", " << c.squareTop << ")-("
         << c.squareRight << ", " << c.squareBottom << "), hub (" << c.hubLeft << ", " << c.hubTop << "), radius " << c.radius
         << ", centre (" << c.centerX << ", " << c.centerY << ")";
}

class CanvasLayout : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(CanvasLayout, CentresTheSquareAndHub)
{
    LayoutCase const& c = GetParam();
    CanvasFixture f(c.width, c.height);
    ASSERT_TRUE(f.ok);
    CDlpCanvas const& k = f.canvas;
    // The seven integers are wrapped in arrays so that a mismatch prints them all side by side.
    EXPECT_EQ((std::array { k.Side, k.SquareLeft, k.SquareTop, k.SquareRight, k.SquareBottom, k.HubLeft, k.HubTop }),
        (std::array { c.side, c.squareLeft, c.squareTop, c.squareRight, c.squareBottom, c.hubLeft, c.hubTop }));
    // Exact equality on doubles is sound here because every expected value is a whole number or a
    // half.
    EXPECT_EQ(k.Radius, c.radius);
    EXPECT_EQ(k.CenterX, c.centerX);
    EXPECT_EQ(k.CenterY, c.centerY);
}

// Landscape 732 x 398: side 398 - 20 = 378, left (732 - 378) / 2 = 177, right 177 + 378 = 555, hub
// (366 - 63, 199 - 63) = (303, 136). For 733 x 399 the centre keeps its halves (366.5, 199.5)
// while the hub still uses 366 - 63 = 303.
INSTANTIATE_TEST_SUITE_P(Surfaces, CanvasLayout,
    ::testing::Values(LayoutCase { 732, 398, 378, 177, 10, 555, 388, 303, 136, 189.0, 366.0, 199.0 }, // landscape
        LayoutCase { 400, 600, 380, 10, 110, 390, 490, 137, 237, 190.0, 200.0, 300.0 }, // portrait
        LayoutCase { 500, 500, 480, 10, 10, 490, 490, 170, 170, 240.0, 250.0, 250.0 }, // square: as portrait
        LayoutCase { 733, 399, 379, 177, 10, 556, 389, 303, 136, 189.5, 366.5, 199.5 }), // odd: truncation
    [](::testing::TestParamInfo<LayoutCase> const& info) {
        // Names are built from the size, so each row needs a distinct size for gtest to accept the
        // suite.
        return "Width" + std::to_string(info.param.width) + "Height" + std::to_string(info.param.height);
    });

struct SequenceCase {
    int32_t planes;
    // masks[i] is the mask expected on presentation i + 1; the plane shown is the incremented
    // counter mod Planes.
    std::vector<uint32_t> masks; // plane shown by each presentation from a counter of 0
    // Expected FrameComplete after each presentation; same length as masks.
    std::vector<bool> frameComplete;
};

void PrintTo(SequenceCase const& c, std::ostream* out)
{
    *out << c.planes << " planes, masks" << std::hex;
    for (uint32_t mask : c.masks)
        *out << " 0x" << mask;
    *out << std::dec << ", frame complete";
    for (bool complete : c.frameComplete)
        *out << ' ' << complete;
}

class PlaneSequence : public ::testing::TestWithParam<SequenceCase> { };

// A white picture (with the unused fourth byte set as well) shows each plane's mask exactly, on
// every pixel of the presented frame.
TEST_P(PlaneSequence, ShowsPlanesInOrderAndEndsFrames)
{
    SequenceCase const& c = GetParam();
    CanvasFixture f(64, 32);
    f.canvas.Planes = c.planes;
    f.canvas.Masking = true;
    f.SetSaved(Picture(64, 32, 0xFFFFFFFFu));
    // With the counter at 0, the first presentation raises it to 1, so the sequence starts at
    // plane 1 rather than plane 0.
    f.canvas.SetPlaneCounterForTesting(0);
    for (std::size_t i = 0; i < c.masks.size(); ++i) {
        f.canvas.PresentPlane();
        EXPECT_EQ(f.Shown(), Picture(64, 32, c.masks[i])) << "presentation " << i + 1;
        EXPECT_EQ(f.canvas.FrameComplete, c.frameComplete[i]) << "presentation " << i + 1;
    }
    // One increment per presentation, whatever the plane count.
    EXPECT_EQ(f.canvas.PlaneCounter(), int32_t(c.masks.size()));
}

// With 3 planes the order is R G B. The first presentation shows plane 1 (green), and
// FrameComplete is true only after the last plane (blue, counter 2) and false again when red
// follows. With 4 planes white is the last; with 5 blue is.
INSTANTIATE_TEST_SUITE_P(PlaneCounts, PlaneSequence,
    ::testing::Values(SequenceCase { 3, { kGreen, kBlue, kRed, kGreen, kBlue, kRed }, { false, true, false, false, true, false } },
        SequenceCase {
            4, { kGreen, kBlue, kWhite, kRed, kGreen, kBlue, kWhite, kRed }, { false, false, true, false, false, false, true, false } },
        SequenceCase { 5, { kYellow, kGreen, kCyan, kBlue, kRed, kYellow, kGreen, kCyan, kBlue, kRed },
            { false, false, false, true, false, false, false, false, true, false } }),
    [](::testing::TestParamInfo<SequenceCase> const& info) { return "Planes" + std::to_string(info.param.planes); });

// Planes is changed while the counter stands at 7. Nothing resets it, so the next plane is the new
// counter taken modulo the new count.
TEST(PlaneSequenceCarryOver, ChangeOfPlanesContinuesFromTheCounter)
{
    CanvasFixture f(64, 32);
    f.canvas.Masking = true;
    f.SetSaved(Picture(64, 32, kWhite));
    f.canvas.SetPlaneCounterForTesting(7);
    f.canvas.Planes = 4;
    f.canvas.PresentPlane();
    EXPECT_EQ(f.canvas.PlaneCounter(), 8);
    EXPECT_EQ(f.Shown(), Picture(64, 32, kRed)); // 8 mod 4 = plane 0
    EXPECT_FALSE(f.canvas.FrameComplete);
}

// After 2^31 - 1 masked presentations (about three months at 280 Hz) the counter wraps like the
// 32-bit counter it is, without signed overflow; a negative plane number shows the full picture.
TEST(PlaneSequenceCarryOver, CounterWrapsAtItsEnd)
{
    CanvasFixture f(64, 32);
    f.canvas.Masking = true;
    f.SetSaved(Picture(64, 32, kWhite));
    // The next increment passes INT32_MAX, and the test expects INT32_MIN rather than a trap.
    f.canvas.SetPlaneCounterForTesting(INT32_MAX);
    f.canvas.PresentPlane();
    EXPECT_EQ(f.canvas.PlaneCounter(), INT32_MIN);
    EXPECT_EQ(f.Shown(), Picture(64, 32, kWhite));
    f.canvas.SetPlaneCounterForTesting(0);
}

struct MaskCase {
    int32_t planes;
    // PresentPlane increments first, so the test sets the counter one below this value.
    int32_t counter; // value of the counter at the presentation
    bool showsRed;
};

void PrintTo(MaskCase const& c, std::ostream* out)
{
    *out << c.planes << " planes, counter " << c.counter << (c.showsRed ? ", shows red" : ", shows black");
}

class RedPicture : public ::testing::TestWithParam<MaskCase> { };

// A picture made only of reds: whole frames are either the picture itself or black.
TEST_P(RedPicture, IsShownOnlyByPlanesWithRed)
{
    MaskCase const& c = GetParam();
    CanvasFixture f(96, 48);
    // Rows 8 to 39 are full red on the left half and half red on the right; the rest is black.
    // Only the red channel is used, so a mask without red blacks out the whole frame.
    Picture picture(96, 48);
    for (int y = 8; y < 40; ++y)
        for (int x = 0; x < 96; ++x)
            picture.at(x, y) = x < 48 ? kRed : 0x7F0000u;
    f.canvas.Planes = c.planes;
    f.canvas.Masking = true;
    f.SetSaved(picture);
    f.canvas.SetPlaneCounterForTesting(c.counter - 1);
    f.canvas.PresentPlane();
    EXPECT_EQ(f.Shown(), c.showsRed ? picture : Picture(96, 48));
    // SavedFrame is only read.
    EXPECT_EQ(f.Saved(), picture);
}

// The comments give each plane order from plane 0. Red reaches the screen only through the red,
// white and yellow planes.
INSTANTIATE_TEST_SUITE_P(Planes, RedPicture,
    ::testing::Values(MaskCase { 3, 0, true }, MaskCase { 3, 1, false }, MaskCase { 3, 2, false }, // R G B
        MaskCase { 4, 0, true }, MaskCase { 4, 1, false }, MaskCase { 4, 2, false }, MaskCase { 4, 3, true }, // R G B W
        MaskCase { 5, 0, true }, MaskCase { 5, 1, true }, MaskCase { 5, 2, false }, MaskCase { 5, 3, false },
        MaskCase { 5, 4, false }), // R Y G C B
    [](::testing::TestParamInfo<MaskCase> const& info) {
        return "Planes" + std::to_string(info.param.planes) + "Counter" + std::to_string(info.param.counter);
    });

TEST(PlaneSequenceWhite, ShowsEveryColourAndDropsTheFourthByte)
{
    CanvasFixture f(64, 32);
    Picture picture(64, 32);
    // The first colour sets the fourth byte, which the white plane must clear. The others give
    // distinct channel mixes.
    uint32_t const colours[] = { 0xFF123456u, 0x00ABCDEFu, 0x00FF0000u, 0x00010203u };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            picture.at(x, y) = colours[(x / 16 + y) % 4];
    f.canvas.Planes = 4;
    f.canvas.Masking = true;
    f.SetSaved(picture);
    // Counter 2 becomes 3, which is the white plane of four and the last one, hence FrameComplete.
    f.canvas.SetPlaneCounterForTesting(2);
    f.canvas.PresentPlane();
    for (uint32_t& word : picture.pixels)
        word &= 0xFFFFFF;
    EXPECT_EQ(f.Shown(), picture);
    EXPECT_TRUE(f.canvas.FrameComplete);
}

struct BadSize {
    int width, height;
};

void PrintTo(BadSize const& size, std::ostream* out) { *out << size.width << " x " << size.height; }

class SurfaceFailure : public ::testing::TestWithParam<BadSize> { };

TEST_P(SurfaceFailure, ReportsOnceKeepsSizeAndRecovers)
{
    CanvasFixture f(732, 398);
    ASSERT_TRUE(f.ok);
    int const shownBefore = f.presenter.count();

    // A zero dimension is refused. Exactly one box reports EINVAL's text under the fixture's
    // caption, the previous Width and Height stay, and the canvas is left with no surface.
    EXPECT_FALSE(f.canvas.SetSurface(GetParam().width, GetParam().height, &f.presenter, 5, 5));
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text, "Invalid argument");
    EXPECT_EQ(f.boxes.shown[0].caption, "caption");
    EXPECT_EQ(f.canvas.LastError, uint32_t(EINVAL));
    EXPECT_EQ(f.canvas.Width, 732);
    EXPECT_EQ(f.canvas.Height, 398);
    EXPECT_FALSE(f.canvas.HasSurface());

    // Ticks meanwhile do nothing.
    f.Select(CrosshatchTestNo);
    // With no surface, Steps add nothing to the presenter's count.
    f.Step(3);
    EXPECT_EQ(f.presenter.count(), shownBefore);

    // A valid size afterwards succeeds without a second box and clears LastError to 0.
    EXPECT_TRUE(f.canvas.SetSurface(320, 200, &f.presenter, 0, 0));
    EXPECT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.canvas.LastError, 0u);
    f.Step();
    EXPECT_EQ(f.presenter.count(), shownBefore + 1);
    EXPECT_EQ(f.presenter.last().width, 320);
}

// Each dimension at zero on its own, then both.
INSTANTIATE_TEST_SUITE_P(ZeroArea, SurfaceFailure, ::testing::Values(BadSize { 0, 398 }, BadSize { 732, 0 }, BadSize { 0, 0 }),
    [](::testing::TestParamInfo<BadSize> const& info) {
        return "Width" + std::to_string(info.param.width) + "Height" + std::to_string(info.param.height);
    });

TEST(WheelAndPlanes, WheelLeavesTheSequenceWhereItStood)
{
    CanvasFixture f(120, 80);
    f.canvas.SetClockHz(60);
    // Counter 4 with FrameComplete set: a mid-sequence state that the wheel must leave as it is.
    f.canvas.SetPlaneCounterForTesting(4);
    f.canvas.FrameComplete = true;
    f.Select(WheelTestNo);
    // Each wheel Step presents once but leaves the counter, FrameComplete and Masking alone.
    f.Step(5);
    EXPECT_EQ(f.presenter.count(), 5);
    EXPECT_EQ(f.canvas.PlaneCounter(), 4);
    EXPECT_TRUE(f.canvas.FrameComplete);
    EXPECT_FALSE(f.canvas.Masking);

    // A masked picture continues the sequence: counter 5 is the blue plane with 3 planes.
    f.Select(CrosshatchTestNo);
    f.Step();
    // Counter 5 mod 3 = 2, the last of three planes, so the frame completes again.
    EXPECT_EQ(f.canvas.PlaneCounter(), 5);
    EXPECT_TRUE(f.canvas.FrameComplete);
}

// A retrace wait that fails must not cost a plane: every Step still reaches the panel, after one
// WAIT request (input 1, no output) on the canvas's handle.
TEST(RetraceWait, FailingWaitStillPresents)
{
    retrace::FakeRetraceDevice device;
    device.setWait(retrace::FakeRetraceDevice::Outcome::Fail);
    CanvasFixture f(64, 32, &device);
    // Opening the fake device gives a valid handle, which is set on the canvas directly.
    int32_t const handle = device.open(retrace::kRetraceDevicePath);
    ASSERT_NE(handle, -1);
    f.canvas.RetraceHandle = handle;

    f.Select(CrosshatchTestNo);
    f.Step(4);
    f.Select(WheelTestNo);
    f.canvas.SetClockHz(60);
    f.Step(2);
    // Four crosshatch and two wheel Steps: each one both waits and presents, so a failed wait
    // skips no presentation.
    EXPECT_EQ(f.presenter.count(), 6);
    EXPECT_EQ(device.waitCount(), 6);
    // Every recorded request uses the canvas's handle and the WAIT code, with a 4-byte input of 1
    // and no output buffer.
    for (retrace::FakeRetraceDevice::Request const& request : device.requests()) {
        EXPECT_EQ(request.handle, handle);
        EXPECT_EQ(request.code, retrace::IOCTL_RETRACE_WAIT);
        EXPECT_EQ(request.inSize, 4u);
        EXPECT_EQ(request.input, 1u);
        EXPECT_EQ(request.outSize, 0u);
    }

    // Back to -1: no more waits.
    f.canvas.RetraceHandle = -1;
    // With the handle at -1 the Step presents without any wait.
    f.Step();
    EXPECT_EQ(device.waitCount(), 6);
    EXPECT_EQ(f.presenter.count(), 7);
}
