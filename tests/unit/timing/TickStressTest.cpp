// The two threads of the program, hammered together: the real timer thread ticks the canvas at
// 280 Hz while this thread does, at random and as fast as it can, what the window thread does
// while ticks run: wheel layouts, tab switches with their stop-change-start pattern, parameter
// steps, clock changes, the status line's Describe, Suspended on its own, and the
// suspend-wait-rebuild of a resize. Built under ThreadSanitizer this is the proof that the shared
// settings are the atomics they should be and that the rebuild never overlaps a tick.
//
// Every presentation is checked as it happens: a masked plane moves the program's plane counter
// by exactly one and shows the mask of that plane for one of the plane counts the window can set;
// a full-colour wheel frame leaves the counter alone. So a plane that is skipped, repeated or shown
// with the wrong colour is caught whatever the interleaving.
//
// The run lasts VANTOR_STRESS_SECONDS seconds (default 2.5); VANTOR_STRESS_SEED picks the
// sequence of window actions (default: a fixed seed, printed).
#include "render/TimerTick.h"

#include "fakes/RecordingMessageBoxes.h"
#include "platform/present/Presenter.h"
#include "render/CDlpCanvas.h"
#include "timing/CNbcTimer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

double EnvNumber(char const* name, double fallback)
{
    char const* text = std::getenv(name);
    if (text == nullptr || *text == 0)
        return fallback;
    char* end = nullptr;
    double const value = std::strtod(text, &end);
    return end != text && value > 0 ? value : fallback;
}

// The masks a plane numbered `n` may carry: one per plane count the window can choose.
std::array<uint32_t, 3> AllowedMasks(int32_t n)
{
    // The canvas's PlaneIndex reads the live Planes; this works the index out for each count.
    constexpr uint32_t kMasks[6] = { 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFFFFFF };
    std::array<uint32_t, 3> allowed {};
    int k = 0;
    for (int32_t planes : { 3, 4, 5 }) {
        int32_t i = n % planes;
        if (planes != 5)
            i = 2 * i;
        allowed[std::size_t(k++)] = kMasks[i > 5 ? 5 : i];
    }
    return allowed;
}

// Checks each presentation against the plane counter as it arrives. present() runs on the timer
// thread, or on this thread while the clock is stopped, never on both at once; the results are read
// only after the clock has been stopped.
class SequencePresenter final : public present::Presenter {
public:
    explicit SequencePresenter(CDlpCanvas const& canvas)
        : m_canvas { canvas }
        , m_lastCounter { canvas.PlaneCounter() }
    {
    }

    bool present(raster::Surface const& image, uint32_t mask, int, int) override
    {
        ++presented;
        if (image.width() <= 0 || image.height() <= 0)
            ++faults;
        int32_t const counter = m_canvas.PlaneCounter();
        int32_t const moved = int32_t(uint32_t(counter) - uint32_t(m_lastCounter));
        m_lastCounter = counter;
        if (moved == 0) {
            if (mask != present::kFullColour)
                ++faults;
            return true;
        }
        ++masked;
        if (moved != 1) {
            ++faults;
            return true;
        }
        bool allowed = false;
        for (uint32_t candidate : AllowedMasks(counter))
            allowed = allowed || candidate == mask;
        if (!allowed)
            ++faults;
        return true;
    }

    long presented { 0 };
    long masked { 0 };
    long faults { 0 };

private:
    CDlpCanvas const& m_canvas;
    int32_t m_lastCounter;
};

// What the window thread does, by name, so a failure message says which mix was running.
enum class WindowAction { Segments, Tab, Parameter, Clock, Describe, Suspend, Resize, Forward, Count };

// How often each action comes up: the settings that change under running ticks most, the restarts
// (which stop and join the timer thread) less, so the clock spends most of the run ticking.
constexpr WindowAction kMix[] = {
    WindowAction::Segments,
    WindowAction::Segments,
    WindowAction::Segments,
    WindowAction::Parameter,
    WindowAction::Parameter,
    WindowAction::Parameter,
    WindowAction::Describe,
    WindowAction::Describe,
    WindowAction::Suspend,
    WindowAction::Suspend,
    WindowAction::Resize,
    WindowAction::Resize,
    WindowAction::Forward,
    WindowAction::Tab,
    WindowAction::Clock,
};

class WindowThread {
public:
    WindowThread(CDlpCanvas& canvas, CNbcTimer& clock, SequencePresenter& presenter, uint32_t seed)
        : m_canvas { canvas }
        , m_clock { clock }
        , m_presenter { presenter }
        , m_random { seed }
    {
    }

    void Start()
    {
        if (m_clock.TimerId != 0)
            return;
        m_canvas.ClearFrame();
        m_canvas.SetClockHz(m_clockHz);
        m_clock.Start(m_clockHz, TimerTick, &m_canvas);
    }

    void Stop()
    {
        if (m_clock.TimerId == 0)
            return;
        m_clock.Stop();
        m_canvas.Run(TestAction::Step);
    }

    void Do(WindowAction action)
    {
        switch (action) {
        case WindowAction::Segments: {
            static constexpr int32_t kPairs[4][2] = { { 3, 3 }, { 4, 4 }, { 5, 5 }, { 6, 3 } };
            auto const& pair = kPairs[Pick(4)];
            m_canvas.Segments = pair[0];
            m_canvas.Planes = pair[1];
            break;
        }
        case WindowAction::Tab:
            Stop();
            m_canvas.CurrentTest = Pick(kTestCount);
            m_canvas.FrameReady = false;
            Start();
            break;
        case WindowAction::Parameter: {
            int32_t const test = m_canvas.CurrentTest;
            TestParamRow& row = m_canvas.TestParams[test];
            bool const first = Pick(2) == 0;
            bool const up = Pick(2) == 0;
            Relaxed<int32_t>& value = first ? row.ParamValue1 : row.ParamValue2;
            int32_t const limit = up ? (first ? row.ParamMax1 : row.ParamMax2) : (first ? row.ParamMin1 : row.ParamMin2);
            if (up ? value < limit : value > limit) {
                value = value + (up ? 1 : -1);
                m_canvas.FrameReady = false;
                if (first && test == WheelTestNo)
                    m_canvas.SetClockHz(m_canvas.ClockHz);
            }
            break;
        }
        case WindowAction::Clock: {
            // Mostly at or next to 280 Hz, where ticks are densest; now and then a fine step or the
            // bottom of the range.
            static constexpr double kRates[] = { 280.0, 279.0, 279.9, 280.0, 140.0, 1.0, 60.0 };
            Stop();
            m_clockHz = kRates[Pick(int(std::size(kRates)))];
            Start();
            break;
        }
        case WindowAction::Describe:
            m_suffix = m_canvas.Describe();
            break;
        case WindowAction::Suspend:
            m_clock.Suspended = true;
            if (Pick(2) == 0)
                m_clock.WaitForTickInProgress();
            m_clock.Suspended = false;
            break;
        case WindowAction::Resize: {
            // Now and then a surface that cannot be made: ticks must then do nothing.
            int32_t const width = Pick(8) == 0 ? 0 : 16 + Pick(240);
            int32_t const height = 16 + Pick(160);
            m_clock.Suspended = true;
            m_clock.WaitForTickInProgress();
            m_canvas.SetSurface(width, height, &m_presenter, 12, 12);
            m_clock.Suspended = false;
            break;
        }
        case WindowAction::Forward:
            if (m_clock.TimerId == 0)
                m_canvas.Run(TestAction::Step);
            break;
        case WindowAction::Count:
            break;
        }
    }

    int32_t Pick(int n) { return int32_t(std::uniform_int_distribution<int>(0, n - 1)(m_random)); }

private:
    CDlpCanvas& m_canvas;
    CNbcTimer& m_clock;
    SequencePresenter& m_presenter;
    std::mt19937 m_random;
    double m_clockHz { 280.0 };
    // The last status suffix read while ticks ran.
    std::string m_suffix;
};

TEST(TickStress, WindowActionsRaceTheTimerThreadWithoutLosingThePlaneSequence)
{
    double const seconds = EnvNumber("VANTOR_STRESS_SECONDS", 2.5);
    auto const seed = uint32_t(EnvNumber("VANTOR_STRESS_SEED", 20261212));
    std::printf("tick stress: %.1f s, seed %u\n", seconds, seed);

    message::RecordingMessageBoxes boxes;
    CDlpCanvas canvas { CanvasServices { &boxes, nullptr } };
    SequencePresenter presenter { canvas };
    ASSERT_TRUE(canvas.SetSurface(200, 120, &presenter, 12, 12));
    CNbcTimer clock;
    WindowThread window { canvas, clock, presenter, seed };
    window.Start();
    ASSERT_NE(clock.TimerId, 0u) << "the real timer service refused 280 Hz";

    std::array<long, size_t(WindowAction::Count)> done {};
    auto const end = SteadyClock::now() + std::chrono::duration<double>(seconds);
    while (SteadyClock::now() < end) {
        auto const action = kMix[window.Pick(int(std::size(kMix)))];
        window.Do(action);
        ++done[size_t(action)];
        // Yield now and then so the timer thread gets the processor on a loaded two-core machine.
        if (window.Pick(16) == 0)
            std::this_thread::yield();
    }
    window.Stop();
    uint64_t const skipped = clock.SkippedTicks();

    std::string mix;
    for (long count : done)
        mix += std::to_string(count) + " ";
    std::printf("presented %ld (masked %ld), window actions %s, skipped deadlines %llu\n", presenter.presented, presenter.masked,
        mix.c_str(), static_cast<unsigned long long>(skipped));
    EXPECT_EQ(presenter.faults, 0) << "planes out of sequence; seed " << seed << ", actions " << mix;
    EXPECT_GT(presenter.masked, 0) << "no masked plane was shown at all";
    for (long count : done)
        EXPECT_GT(count, 0) << "every kind of window action ran";
}

}
