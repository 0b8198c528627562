// The cost of one tick on X11, through the canvas as the clock thread runs it: a masked plane (the
// saved frame ANDed with the mask straight into the shared segment, and the put into a mapped
// 732 x 398 window) and a wheel frame (drawing plus
// copy), next to the copy alone (shared memory and the plain fallback) and a
// memcpy of the same bytes as the reference for this machine's memory speed. Run under Xvfb; the X11
// benchmarks skip themselves when there is no display.
#include <benchmark/benchmark.h>

#include "platform/raster/Surface.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if VANTOR_HAVE_X11
#include "platform/x11/X11Presenter.h"
#include "render/CDlpCanvas.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <xcb/xcb.h>
#endif

namespace {

constexpr int kWidth = 732;
constexpr int kHeight = 398;

// A memcpy of the frame at range(0) device pixels per logical pixel (1: the frame itself).
void BM_Memcpy(benchmark::State& state)
{
    std::size_t const bytes = std::size_t(kWidth * state.range(0)) * std::size_t(kHeight * state.range(0)) * 4;
    std::vector<uint32_t> source(bytes / 4, 0x00123456), target(bytes / 4);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_Memcpy)->Arg(1)->Arg(2);

#if VANTOR_HAVE_X11

using present::X11Presenter;

// The benchmark's own connection, open for the whole run: Xvfb resets when its last client leaves
// and drops the connections that arrive meanwhile, which would make the next benchmark skip.
xcb_connection_t* benchConnection()
{
    static xcb_connection_t* connection = [] {
        xcb_connection_t* c = std::getenv("DISPLAY") ? xcb_connect(nullptr, nullptr) : nullptr;
        return c && !xcb_connection_has_error(c) ? c : nullptr;
    }();
    return connection;
}

// A mapped window of the plane's size on that connection, and a presenter drawing into it.
class BenchWindow {
public:
    explicit BenchWindow(X11Presenter::Transport transport, int scale = 1)
        : m_connection(benchConnection())
    {
        if (!m_connection)
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        uint32_t const background = 0;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, uint16_t(kWidth * scale),
            uint16_t(kHeight * scale), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
        xcb_map_window(m_connection, m_window);
        sync();
        m_presenter = X11Presenter::create(m_window, 0, 0, {}, transport, double(scale));
    }
    ~BenchWindow()
    {
        m_presenter.reset();
        if (m_window) {
            xcb_destroy_window(m_connection, m_window);
            sync();
        }
    }

    X11Presenter* presenter() { return m_presenter.get(); }

private:
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_connection_t* m_connection;
    uint32_t m_window { 0 };
    std::unique_ptr<X11Presenter> m_presenter;
};

std::unique_ptr<raster::Surface> plane()
{
    int error = 0;
    auto surface = raster::Surface::create(kWidth, kHeight, error);
    uint32_t* bits = surface->bits();
    for (std::size_t i = 0; i < surface->pixelCount(); ++i)
        bits[i] = uint32_t(i * 2654435761u) & 0x00FFFFFF;
    return surface;
}

// A tick as the clock thread runs it: the canvas's Step of a picture, presented into the window.
void canvasTick(benchmark::State& state, TestNumber test, int32_t segments, int scale = 1)
{
    BenchWindow window(X11Presenter::Transport::SharedMemoryIfAvailable, scale);
    if (!window.presenter()) {
        state.SkipWithError("no X display");
        return;
    }
    CDlpCanvas canvas;
    canvas.SetSurface(kWidth, kHeight, window.presenter(), 0, 0);
    canvas.Segments = segments;
    canvas.Planes = segments == 6 ? 3 : segments;
    canvas.CurrentTest = test;
    canvas.SetClockHz(280.0);
    canvas.Run(TestAction::Step); // the set-up, drawn once, is not a tick
    for (auto _ : state)
        canvas.Run(TestAction::Step);
    window.presenter()->finish();
}

// One masked tick: the saved Crosshatch frame ANDed with the plane's mask straight into the shared
// segment, and the put. Arg 2: a high-density window of twice the size, the plane scaled on the way
// (compare with BM_Memcpy/2).
void BM_MaskedTickX11(benchmark::State& state) { canvasTick(state, CrosshatchTestNo, 3, int(state.range(0))); }
BENCHMARK(BM_MaskedTickX11)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One wheel tick: the wedges and the hub drawn afresh plus the copy into the window.
void BM_WheelTickX11(benchmark::State& state) { canvasTick(state, WheelTestNo, int32_t(state.range(0))); }
BENCHMARK(BM_WheelTickX11)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMicrosecond);

void presentOnly(benchmark::State& state, X11Presenter::Transport transport)
{
    BenchWindow window(transport);
    if (!window.presenter()) {
        state.SkipWithError("no X display");
        return;
    }
    auto bits = plane();
    for (auto _ : state) {
        if (!window.presenter()->present(*bits, present::kFullColour, 0, 0)) {
            state.SkipWithError("present failed");
            break;
        }
    }
    window.presenter()->finish();
}

void BM_X11PresentOnly(benchmark::State& state) { presentOnly(state, X11Presenter::Transport::SharedMemoryIfAvailable); }
BENCHMARK(BM_X11PresentOnly)->Unit(benchmark::kMicrosecond);

void BM_X11PresentPlain(benchmark::State& state) { presentOnly(state, X11Presenter::Transport::PlainPutOnly); }
BENCHMARK(BM_X11PresentPlain)->Unit(benchmark::kMicrosecond);

// What a checked put would cost: the put followed by waiting for the server. Back to back, as above,
// both ways pay for the server's copy; spaced like real ticks, the deferred wait finds the completion
// already queued. The pause between ticks is not timed.
enum class Wait { UntilNextPut, RoundTripEveryPut };
enum class Spacing { BackToBack, LikeTicksAt280Hz };

void presentWaiting(benchmark::State& state, Wait wait, Spacing spacing)
{
    BenchWindow window(X11Presenter::Transport::SharedMemoryIfAvailable);
    if (!window.presenter()) {
        state.SkipWithError("no X display");
        return;
    }
    auto bits = plane();
    for (auto _ : state) {
        if (!window.presenter()->present(*bits, present::kFullColour, 0, 0)
            || (wait == Wait::RoundTripEveryPut && !window.presenter()->finish())) {
            state.SkipWithError("present failed");
            break;
        }
        if (spacing == Spacing::LikeTicksAt280Hz) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::microseconds(3400));
            state.ResumeTiming();
        }
    }
    window.presenter()->finish();
}

void BM_X11PresentRoundTrip(benchmark::State& state) { presentWaiting(state, Wait::RoundTripEveryPut, Spacing::BackToBack); }
BENCHMARK(BM_X11PresentRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_X11PresentSpaced(benchmark::State& state) { presentWaiting(state, Wait::UntilNextPut, Spacing::LikeTicksAt280Hz); }
BENCHMARK(BM_X11PresentSpaced)->Unit(benchmark::kMicrosecond);

void BM_X11PresentRoundTripSpaced(benchmark::State& state) { presentWaiting(state, Wait::RoundTripEveryPut, Spacing::LikeTicksAt280Hz); }
BENCHMARK(BM_X11PresentRoundTripSpaced)->Unit(benchmark::kMicrosecond);

#endif

}
