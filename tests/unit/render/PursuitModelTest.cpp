// The pursuit model: a thin white line breaks up into bands of the plane colours, of the width the
// eye moves per plane, in the order the planes are shown; a still eye sees the frame itself; light
// is neither lost nor made at fractional shifts; a white area stays white; edges far past the
// frame read only black.
#include "render/PursuitModel.h"
#include "CanvasFixture.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <tuple>

using render_test::CanvasFixture;
using render_test::FromBottomUp;
using render_test::Picture;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// Picture order in, the model's bottom-up layout out.
std::vector<uint32_t> ToBottomUp(Picture const& picture)
{
    std::vector<uint32_t> words(picture.pixels.size());
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            words[std::size_t(picture.height - 1 - y) * std::size_t(picture.width) + std::size_t(x)] = picture.at(x, y);
    return words;
}

std::vector<uint32_t> CycleFor(int32_t segments)
{
    CDlpCanvas canvas;
    canvas.Segments = segments;
    canvas.Planes = segments == 6 ? 3 : segments;
    return PursuitModel::PlaneCycle(canvas);
}

Picture Integrated(Picture const& frame, std::vector<uint32_t> masks, PursuitSettings const& settings)
{
    PursuitModel model;
    std::vector<uint32_t> words = ToBottomUp(frame);
    model.SetFrame(words.data(), frame.width, frame.height);
    model.SetPlaneMasks(std::move(masks));
    model.Integrate(settings);
    return FromBottomUp(model.Result().data(), model.Width(), model.Height());
}

// Which channels a colour letter has: bit 2 red, bit 1 green, bit 0 blue.
int ChannelsOf(char letter)
{
    switch (letter) {
    case 'R':
        return 4;
    case 'Y':
        return 6;
    case 'G':
        return 2;
    case 'C':
        return 3;
    case 'B':
        return 1;
    default:
        return 7;
    }
}

std::string DirectionName(EyeDirection direction) { return direction == EyeDirection::Horizontal ? "Horizontal" : "Vertical"; }

// Reads the picture along the motion: position `along` on line `across`.
uint32_t AlongMotion(Picture const& picture, EyeDirection direction, int along, int across)
{
    return direction == EyeDirection::Horizontal ? picture.at(along, across) : picture.at(across, along);
}

// A one-pixel white line across the motion at position `at`.
Picture LineAcross(EyeDirection direction, int width, int height, int at)
{
    Picture picture(width, height);
    for (int i = 0; i < (direction == EyeDirection::Horizontal ? height : width); ++i) {
        if (direction == EyeDirection::Horizontal)
            picture.at(at, i) = kWhite;
        else
            picture.at(i, at) = kWhite;
    }
    return picture;
}

struct BandCase {
    int32_t segments;
    std::string colours; // the bands, first plane first
    EyeDirection direction;
    int width { 120 }; // rows longer than 8224 px take their running sums channel by channel
};

void PrintTo(BandCase const& c, std::ostream* out)
{
    *out << c.segments << " segments, " << c.colours << ", " << DirectionName(c.direction) << ", " << c.width << " px wide";
}

class WhiteLineBands : public ::testing::TestWithParam<BandCase> { };

// At 480 px/s and 60 Hz every plane lands 8 px further. The line at `at` lights, for plane k, the
// 8 px ending k * 8 px before it against the motion; a channel shown by N planes gets 255 / (N * 8)
// in each of its bands.
TEST_P(WhiteLineBands, ColoursWidthsAndOrder)
{
    BandCase const& c = GetParam();
    constexpr int kHeight = 90, kShift = 8;
    int const kWidth = c.width;
    int const length = c.direction == EyeDirection::Horizontal ? kWidth : kHeight;
    int const across = c.direction == EyeDirection::Horizontal ? kHeight : kWidth;
    int const at = length - 20;
    Picture result = Integrated(LineAcross(c.direction, kWidth, kHeight, at), CycleFor(c.segments), { 480.0, c.direction, 60.0 });

    int shownBy[3] = {}; // planes showing red, green, blue
    for (char letter : c.colours)
        for (int ch = 0; ch < 3; ++ch)
            shownBy[ch] += (ChannelsOf(letter) >> (2 - ch)) & 1;
    auto expected = [&](char letter) {
        uint32_t word = 0;
        for (int ch = 0; ch < 3; ++ch)
            if ((ChannelsOf(letter) >> (2 - ch)) & 1)
                word |= uint32_t(std::lround(255.0 / (shownBy[ch] * kShift))) << (8 * (2 - ch));
        return word;
    };

    for (int line : { 0, across / 2, across - 1 }) {
        for (int pos = 0; pos < length; ++pos) {
            int band = (at - pos) / kShift; // which plane lights this pixel, counted back from the line
            bool lit = pos <= at && band < int(c.colours.size());
            uint32_t want = lit ? expected(c.colours[std::size_t(band)]) : 0;
            ASSERT_EQ(AlongMotion(result, c.direction, pos, line), want) << "line " << line << ", position " << pos;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Render, WhiteLineBands,
    ::testing::Values(BandCase { 3, "RGB", EyeDirection::Horizontal }, BandCase { 3, "RGB", EyeDirection::Vertical },
        BandCase { 4, "RGBW", EyeDirection::Horizontal }, BandCase { 4, "RGBW", EyeDirection::Vertical },
        BandCase { 5, "RYGCB", EyeDirection::Horizontal }, BandCase { 5, "RYGCB", EyeDirection::Vertical },
        BandCase { 6, "RGB", EyeDirection::Horizontal }, BandCase { 6, "RGB", EyeDirection::Vertical },
        BandCase { 4, "RGBW", EyeDirection::Horizontal, 9000 }),
    [](auto const& info) {
        return std::to_string(info.param.segments) + "Segments" + DirectionName(info.param.direction)
            + (info.param.width > 8224 ? "LongRows" : "");
    });

struct StillCase {
    TestNumber picture;
    double speed;
    EyeDirection direction;
    int tolerance; // per channel
};

class StillEye : public ::testing::TestWithParam<StillCase> { };

// A real picture from the canvas: at speed 0 the view is the saved frame word for word; at the
// slowest speed and fastest clock (1/280 px per plane) it differs by rounding at most; a speed too
// small to scale by counts as still.
TEST_P(StillEye, SeesTheSavedFrame)
{
    StillCase const& c = GetParam();
    CanvasFixture f(240, 160);
    f.Select(c.picture);
    f.Step();
    PursuitModel model;
    model.SetFrame(f.canvas.SavedFrame, f.canvas.Width, f.canvas.Height);
    model.SetPlaneMasks(PursuitModel::PlaneCycle(f.canvas));
    model.Integrate({ c.speed, c.direction, 280.0 });
    ASSERT_EQ(model.Result().size(), model.Frame().size());
    if (c.tolerance == 0) {
        EXPECT_EQ(model.Result(), model.Frame());
        return;
    }
    for (std::size_t i = 0; i < model.Frame().size(); ++i) {
        for (int shift : { 16, 8, 0 }) {
            int want = int((model.Frame()[i] >> shift) & 0xFF);
            int got = int((model.Result()[i] >> shift) & 0xFF);
            ASSERT_LE(std::abs(want - got), c.tolerance) << "pixel " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Render, StillEye,
    ::testing::Values(StillCase { TextTestNo, 0.0, EyeDirection::Horizontal, 0 }, StillCase { NoiseTestNo, 0.0, EyeDirection::Vertical, 0 },
        StillCase { TextTestNo, 1.0, EyeDirection::Horizontal, 1 }, StillCase { NoiseTestNo, 1.0, EyeDirection::Vertical, 1 },
        StillCase { NoiseTestNo, 1e-300, EyeDirection::Horizontal, 0 }),
    [](auto const& info) {
        char const* speed = info.param.speed == 0 ? "Still" : info.param.speed < 1e-200 ? "Vanishing" : "Slowest";
        return std::string(info.param.picture == TextTestNo ? "Text" : "Noise") + speed + DirectionName(info.param.direction);
    });

// Each case runs on the build the processor would use and on the baseline build.
class Fractional : public ::testing::TestWithParam<std::tuple<EyeDirection, PursuitBuild>> {
protected:
    void SetUp() override { PursuitModel::SelectBuildForTesting(std::get<1>(GetParam())); }
    void TearDown() override { PursuitModel::SelectBuildForTesting(PursuitBuild::Fastest); }
};

// 1234 px/s at 59.9 Hz: 20.6 px per plane, so every box edge falls inside a pixel. The light of a
// one-pixel line is spread, not lost: each channel sums to 255 along the motion, within the
// rounding of each lit pixel. Inside a wide white area, more than a cycle from its edges, every
// plane and thus every pixel is full white.
TEST_P(Fractional, LightIsKeptAndWhiteStaysWhite)
{
    EyeDirection const direction = std::get<0>(GetParam());
    PursuitSettings settings { 1234.0, direction, 59.9 };
    double const cycle = 5 * 1234.0 / 59.9;
    for (int32_t segments : { 3, 4, 5 }) {
        Picture line = Integrated(LineAcross(direction, 200, 200, 150), CycleFor(segments), settings);
        for (int shift : { 16, 8, 0 }) {
            int sum = 0, lit = 0;
            for (int pos = 0; pos < 200; ++pos) {
                int v = int((AlongMotion(line, direction, pos, 7) >> shift) & 0xFF);
                sum += v;
                lit += v != 0 ? 1 : 0;
            }
            EXPECT_LE(std::abs(sum - 255), (lit + 1) / 2) << segments << " segments, channel shift " << shift;
        }

        Picture field(200, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                field.at(x, y) = (direction == EyeDirection::Horizontal ? x : y) < 180 ? kWhite : 0;
        Picture white = Integrated(field, CycleFor(segments), settings);
        for (int pos = 0; pos + cycle < 180; ++pos)
            ASSERT_EQ(AlongMotion(white, direction, pos, 100), kWhite) << segments << " segments, position " << pos;
    }
}

// At 1 Hz and 4000 px/s a plane lands 4000 px further: every box edge is past the frame, where
// only black is read. A white frame then fades along the motion and nothing is read out of range.
TEST_P(Fractional, EdgesFarPastTheFrameReadOnlyBlack)
{
    EyeDirection const direction = std::get<0>(GetParam());
    Picture frame(64, 48, kWhite);
    Picture result = Integrated(frame, CycleFor(4), { 4000.0, direction, 1.0 });
    int const length = direction == EyeDirection::Horizontal ? 64 : 48;
    // Only the first plane's box starts inside the frame: 1/4000 of it per remaining pixel, at most
    // 64 px of 4000, shared by the two planes that show each channel: below 3 of 255.
    for (int pos = 0; pos < length; ++pos)
        for (int shift : { 16, 8, 0 })
            ASSERT_LE((AlongMotion(result, direction, pos, 5) >> shift) & 0xFF, 3u) << "position " << pos;
}

INSTANTIATE_TEST_SUITE_P(Render, Fractional,
    ::testing::Combine(::testing::Values(EyeDirection::Horizontal, EyeDirection::Vertical),
        ::testing::Values(PursuitBuild::Fastest, PursuitBuild::Baseline)),
    [](auto const& info) {
        return DirectionName(std::get<0>(info.param)) + (std::get<1>(info.param) == PursuitBuild::Fastest ? "Fastest" : "Baseline");
    });

// The slow, plain reading of the model: for every pixel and channel, the overlap of each plane's
// box with each pixel along the motion, in double precision. Pixels past the frame are black.
std::vector<uint32_t> ReferenceIntegral(
    std::vector<uint32_t> const& frame, int width, int height, std::vector<uint32_t> const& masks, PursuitSettings const& settings)
{
    double const d = PursuitModel::PlaneShift(settings.eyeSpeed, settings.clockHz);
    bool const horizontal = settings.direction == EyeDirection::Horizontal;
    int const length = horizontal ? width : height;
    int const lines = horizontal ? height : width;
    // Bottom-up rows: picture row y (from the top) is memory row height - 1 - y.
    auto index = [&](int along, int line) {
        int x = horizontal ? along : line;
        int y = horizontal ? line : along;
        return std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x);
    };
    std::vector<uint32_t> out(frame.size());
    for (int line = 0; line < lines; ++line) {
        for (int pos = 0; pos < length; ++pos) {
            uint32_t word = 0;
            for (int shift : { 16, 8, 0 }) {
                int shown = 0;
                double sum = 0;
                for (std::size_t k = 0; k < masks.size(); ++k) {
                    if (((masks[k] >> shift) & 0xFF) == 0)
                        continue;
                    ++shown;
                    double const from = pos + double(k) * d, to = pos + double(k + 1) * d;
                    for (int i = int(std::floor(from)); i < length && i < to; ++i) {
                        double overlap = std::min(to, double(i + 1)) - std::max(from, double(i));
                        if (overlap > 0)
                            sum += overlap * double((frame[index(i, line)] >> shift) & 0xFF);
                    }
                }
                int value = shown == 0 ? 0 : int(std::lround(sum / (double(shown) * d)));
                word |= uint32_t(std::clamp(value, 0, 255)) << shift;
            }
            out[index(pos, line)] = word;
        }
    }
    return out;
}

struct RandomCase {
    EyeDirection direction;
    PursuitBuild build;
};

class AgainstReference : public ::testing::TestWithParam<RandomCase> {
protected:
    void SetUp() override { PursuitModel::SelectBuildForTesting(GetParam().build); }
    void TearDown() override { PursuitModel::SelectBuildForTesting(PursuitBuild::Fastest); }
};

// Seeded random pictures, sizes, plane cycles and speeds (whole and fractional shifts, slow and
// past the frame) against the plain reading: every channel within one step of rounding. A failure
// prints the seed and the settings, which replay it.
TEST_P(AgainstReference, RandomPicturesAndSettings)
{
    RandomCase const& c = GetParam();
    std::mt19937 random(20261213);
    uint32_t const colours[] = { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFFFF00, 0x00FFFF, 0xFF00FF };
    for (int trial = 0; trial < 60; ++trial) {
        int const width = 1 + int(random() % 150), height = 1 + int(random() % 90);
        std::vector<uint32_t> frame(std::size_t(width) * std::size_t(height));
        bool const smooth = trial % 3 == 0;
        for (uint32_t& word : frame)
            word = smooth ? (random() & 1 ? 0xFFFFFF : 0) : uint32_t(random()) & 0xFFFFFF;
        std::vector<uint32_t> masks(1 + random() % PursuitModel::kMaxPlanes);
        for (uint32_t& mask : masks)
            mask = colours[random() % std::size(colours)];
        double const speeds[] = { 1200.0, 600.0, 1234.0, 37.5, 3999.0, double(random() % 4001) };
        PursuitSettings const settings { speeds[trial % std::size(speeds)], c.direction, trial % 4 == 0 ? 1.0 : 59.9 + trial };

        PursuitModel model;
        model.SetFrame(frame.data(), width, height);
        model.SetPlaneMasks(masks);
        model.Integrate(settings);
        std::vector<uint32_t> const want = ReferenceIntegral(frame, width, height, masks, settings);
        for (std::size_t i = 0; i < want.size(); ++i) {
            for (int shift : { 16, 8, 0 }) {
                int w = int((want[i] >> shift) & 0xFF), g = int((model.Result()[i] >> shift) & 0xFF);
                ASSERT_LE(std::abs(w - g), 1) << "trial " << trial << ": " << width << " x " << height << ", " << masks.size()
                                              << " planes, " << settings.eyeSpeed << " px/s at " << settings.clockHz << " Hz, pixel " << i
                                              << " channel shift " << shift;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Render, AgainstReference,
    ::testing::Values(RandomCase { EyeDirection::Horizontal, PursuitBuild::Fastest },
        RandomCase { EyeDirection::Vertical, PursuitBuild::Fastest }, RandomCase { EyeDirection::Horizontal, PursuitBuild::Baseline },
        RandomCase { EyeDirection::Vertical, PursuitBuild::Baseline }),
    [](auto const& info) {
        return DirectionName(info.param.direction) + (info.param.build == PursuitBuild::Fastest ? "Fastest" : "Baseline");
    });

}
