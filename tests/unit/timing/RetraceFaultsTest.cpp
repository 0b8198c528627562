// A retrace device that lets the planes down, on the real timer thread: its WAIT fails at once, or
// stalls until the bound every wait of the device has and then fails (a monitor that is off or
// blanked sends no retrace). Either way the canvas must still present every plane it steps, and
// stopping the clock must not hang behind a wait.
#include "render/TimerTick.h"

#include "fakes/MemoryPresenter.h"
#include "platform/retrace/RetraceDevice.h"
#include "render/CDlpCanvas.h"
#include "timing/CNbcTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Answers QUERY and TEST as a working device would; every WAIT takes `stall` and then fails.
class FailingWaitDevice final : public retrace::RetraceDevice {
public:
    explicit FailingWaitDevice(std::chrono::milliseconds stall)
        : m_stall { stall }
    {
    }

    int32_t open(std::string const&) override { return 7; }
    void close(int32_t) override { }
    bool control(int32_t, uint32_t code, void const*, uint32_t, void*, uint32_t) override
    {
        if (code != retrace::IOCTL_RETRACE_WAIT)
            return false;
        ++waits;
        std::this_thread::sleep_for(m_stall);
        return false;
    }

    std::atomic<int> waits { 0 };

private:
    std::chrono::milliseconds m_stall;
};

struct WaitFault {
    char const* name;
    std::chrono::milliseconds stall;
    TestNumber picture;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(WaitFault const& fault, std::ostream* out) { *out << fault.name; }

class RetraceWaitFault : public ::testing::TestWithParam<WaitFault> { };

TEST_P(RetraceWaitFault, PlanesStillReachThePresenterAndStopDoesNotHang)
{
    WaitFault const fault = GetParam();
    FailingWaitDevice device { fault.stall };
    present::MemoryPresenter presenter;
    CDlpCanvas canvas { CanvasServices { nullptr, &device } };
    ASSERT_TRUE(canvas.SetSurface(64, 48, &presenter, 0, 0));
    canvas.CurrentTest = fault.picture;
    canvas.SetClockHz(280);
    canvas.RetraceHandle = device.open("");

    CNbcTimer clock;
    ASSERT_TRUE(clock.Start(280, TimerTick, &canvas));
    // Bounded by wall time only, so a stalled machine fails rather than hangs.
    auto const giveUp = SteadyClock::now() + 10s;
    while (presenter.count() < 10 && SteadyClock::now() < giveUp)
        std::this_thread::sleep_for(1ms);
    auto const stopAsked = SteadyClock::now();
    clock.Stop();
    auto const stopTook = SteadyClock::now() - stopAsked;

    EXPECT_GE(presenter.count(), 10);
    // One wait per presentation: none skipped, none repeated.
    EXPECT_EQ(device.waits.load(), presenter.count());
    // Stop waits for the tick in progress, and so for at most one stalled wait.
    EXPECT_LT(stopTook, fault.stall + 5s);
}

INSTANTIATE_TEST_SUITE_P(Faults, RetraceWaitFault,
    ::testing::Values(WaitFault { "FailsAtOnceMasked", 0ms, CrosshatchTestNo }, WaitFault { "FailsAtOnceWheel", 0ms, WheelTestNo },
        WaitFault { "StallsToItsBoundMasked", 50ms, NoiseTestNo }),
    [](::testing::TestParamInfo<WaitFault> const& info) { return std::string(info.param.name); });

}
