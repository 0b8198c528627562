// Renderer timings, each beside its reference in the same run:
//   BM_MaskPass (the plane's one pass: the saved frame ANDed with the mask into the target's memory)
//   against BM_Memcpy of the same 732 x 398 x 4 bytes, which this program already has
//   (bench_x11.cpp, built whatever the X11 support); the target is at most 1.15 x the memcpy.
//   BM_WheelStep (draw the wedges and hub, then copy the frame out) against BM_Memcpy; the target
//   at 6 segments is at most 2.5 x the memcpy (it was 5.6 x while every wedge row solved its ellipse
//   and wedge afresh).
//   The other pictures' Steps and set-ups, to show where their drawing costs land.
//   BM_ScanlinesCompensated (a Step of Scanlines with compensated planes) against
//   BM_ScanlinesUncompensated and BM_ScanlinesLineDraw (one drawing of the two lines): a compensated
//   plane costs at most one line drawing more than an uncompensated one, as a later plane only
//   erases the lines' bands and draws them anew; BM_Memcpy732x398 gives the scale.
#include "fakes/MemoryPresenter.h"
#include "platform/present/NullPresenter.h"
#include "platform/present/PlaneBlit.h"
#include "render/CDlpCanvas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kWidth = 732;
constexpr int kHeight = 398;
constexpr std::size_t kBytes = std::size_t(kWidth) * kHeight * 4;

struct Bench {
    explicit Bench(TestNumber test, present::Presenter& target)
    {
        canvas.SetSurface(kWidth, kHeight, &target, 0, 0);
        canvas.SetClockHz(280);
        canvas.CurrentTest = test;
        canvas.FrameReady = false;
        canvas.Run(TestAction::Step);
    }
    CDlpCanvas canvas;
};

// The masked copy a presenter makes of every plane, from the saved frame into its target's memory.
void BM_MaskPass(benchmark::State& state)
{
    int error = 0;
    auto frame = raster::Surface::create(kWidth, kHeight, error);
    std::fill_n(frame->bits(), frame->pixelCount(), 0x00FFFFFFu);
    std::vector<uint32_t> target(frame->pixelCount());
    present::PlaneBlit blit;
    blit.configure(kWidth, kHeight, 1.0);
    for (auto _ : state) {
        blit.write(*frame, 0x00FF0000, 0, present::ByteOrder::Native, target.data(), kWidth);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_MaskPass);

void BM_WheelStep(benchmark::State& state)
{
    present::MemoryPresenter target;
    Bench b(WheelTestNo, target);
    b.canvas.Segments = int32_t(state.range(0));
    b.canvas.Planes = state.range(0) == 6 ? 3 : int32_t(state.range(0));
    b.canvas.TestParams[WheelTestNo].ParamValue1 = 7;
    b.canvas.SetClockHz(280);
    for (auto _ : state)
        b.canvas.Run(TestAction::Step);
}
BENCHMARK(BM_WheelStep)->Arg(3)->Arg(5)->Arg(6)->Unit(benchmark::kMicrosecond);

// Set-up and drawing of the page (font made and dropped), plus the first plane.
void BM_TextSetup(benchmark::State& state)
{
    present::NullPresenter target;
    Bench b(TextTestNo, target);
    b.canvas.TestParams[TextTestNo].ParamValue1 = int32_t(state.range(0));
    for (auto _ : state) {
        b.canvas.FrameReady = false;
        b.canvas.Run(TestAction::Step);
    }
}
BENCHMARK(BM_TextSetup)->Arg(41)->Arg(99)->Unit(benchmark::kMicrosecond);

// A Step that draws a new noise field (clear, dots, save) and presents its first plane.
void BM_NoiseFrame(benchmark::State& state)
{
    present::NullPresenter target;
    Bench b(NoiseTestNo, target);
    b.canvas.TestParams[NoiseTestNo].ParamValue1 = int32_t(state.range(0));
    b.canvas.TestParams[NoiseTestNo].ParamValue2 = 1;
    b.canvas.FrameReady = false;
    for (auto _ : state) {
        b.canvas.FrameComplete = true;
        b.canvas.Run(TestAction::Step);
    }
}
BENCHMARK(BM_NoiseFrame)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);

// Steady running of the masked pictures: mostly mask passes, with a drawing at the frame
// boundaries that are due (every frame for Scanlines, every Motion frames for the Rectangle).
void BM_MaskedStep(benchmark::State& state, TestNumber test)
{
    present::NullPresenter target;
    Bench b(test, target);
    for (auto _ : state)
        b.canvas.Run(TestAction::Step);
}
BENCHMARK_CAPTURE(BM_MaskedStep, Crosshatch, CrosshatchTestNo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MaskedStep, Scanlines, ScanlinesTestNo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MaskedStep, Rectangle, RectangleTestNo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MaskedStep, Noise, NoiseTestNo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MaskedStep, Text, TextTestNo)->Unit(benchmark::kMicrosecond);

// Scanlines with and without compensated planes, with the masked copy of every plane included
// (into memory, as the presenters do), and one drawing of the lines alone.
void BM_Scanlines(benchmark::State& state, MotionCompensation compensation)
{
    present::MemoryPresenter target;
    Bench b(ScanlinesTestNo, target);
    b.canvas.Compensation = compensation;
    for (auto _ : state)
        b.canvas.Run(TestAction::Step);
}
BENCHMARK_CAPTURE(BM_Scanlines, Uncompensated, MotionCompensation::Off)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scanlines, Compensated, MotionCompensation::On)->Unit(benchmark::kMicrosecond);

void BM_ScanlinesLineDraw(benchmark::State& state)
{
    int error = 0;
    auto surface = raster::Surface::create(kWidth, kHeight, error);
    raster::Painter dc(*surface);
    dc.selectPen(raster::Pen::solid(4, 0xFFFFFF));
    int position = 0;
    for (auto _ : state) {
        dc.moveTo(0, position % kHeight);
        dc.lineTo(kWidth, position % kHeight);
        dc.moveTo(position % kWidth, 0);
        dc.lineTo(position % kWidth, kHeight);
        position += 2;
        benchmark::DoNotOptimize(surface->bits());
    }
}
BENCHMARK(BM_ScanlinesLineDraw)->Unit(benchmark::kMicrosecond);

}
