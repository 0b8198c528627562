// The pursuit view's model against BM_Memcpy (bench_x11.cpp) of the same 732 x 398 x 4 bytes, in
// the same run. The target is at most 10 x the memcpy, so that the view follows its speed slider
// without lag. The picture is the Text page, whose many edges are the view's usual work; the
// arguments are the plane count (3, 4, 5) and the direction (0 horizontal, 1 vertical), at an eye
// speed of 1200 px/s and a 60 Hz clock: 20 px per plane. BM_PursuitViewFractional moves the eye
// 1234 px/s, 20.57 px per plane, as a slider mostly leaves it: every box edge then falls inside a
// pixel and costs the fractions at both ends.
#include "fakes/MemoryPresenter.h"
#include "render/CDlpCanvas.h"
#include "render/PursuitModel.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 732;
constexpr int kHeight = 398;
constexpr std::size_t kBytes = std::size_t(kWidth) * kHeight * 4;

void RunPursuitView(benchmark::State& state, double eyeSpeed)
{
    present::MemoryPresenter target;
    CDlpCanvas canvas;
    canvas.SetSurface(kWidth, kHeight, &target, 0, 0);
    canvas.CurrentTest = TextTestNo;
    canvas.Run(TestAction::Step);
    int32_t const planes = int32_t(state.range(0));
    canvas.Segments = planes;
    canvas.Planes = planes;

    PursuitModel model;
    model.SetFrame(canvas.SavedFrame, kWidth, kHeight);
    model.SetPlaneMasks(PursuitModel::PlaneCycle(canvas));
    PursuitSettings settings { eyeSpeed, state.range(1) == 0 ? EyeDirection::Horizontal : EyeDirection::Vertical, 60.0 };
    for (auto _ : state) {
        model.Integrate(settings);
        benchmark::DoNotOptimize(model.Result().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
void BM_PursuitView(benchmark::State& state) { RunPursuitView(state, 1200.0); }
void BM_PursuitViewFractional(benchmark::State& state) { RunPursuitView(state, 1234.0); }

BENCHMARK(BM_PursuitView)->ArgsProduct({ { 3, 4, 5 }, { 0, 1 } })->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PursuitViewFractional)->ArgsProduct({ { 4 }, { 0, 1 } })->Unit(benchmark::kMicrosecond);

}
