// The tick path as the program runs it, with no window: the real timer thread calls TimerTick, the
// canvas steps the Crosshatch and hands each plane to a presenter. What reaches the presenter is a
// plane of the saved picture, and the plane counter moves with every presentation. And what a tick
// hands over when it comes late or after skipped deadlines: in retrace mode the skipped deadlines'
// planes first, marked late, as far as the queue ahead has room; elsewhere only the tick's own.
#include "render/TimerTick.h"

#include "fakes/FakePerformanceCounter.h"
#include "fakes/FakeTimerService.h"
#include "fakes/MemoryPresenter.h"
#include "render/CDlpCanvas.h"
#include "timing/CNbcTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

TEST(TimerTickOnTheTimerThread, PresentsPlanesOfTheSavedPicture)
{
    present::MemoryPresenter presenter;
    CDlpCanvas canvas;
    ASSERT_TRUE(canvas.SetSurface(64, 48, &presenter, 0, 0));
    canvas.CurrentTest = CrosshatchTestNo;
    canvas.SetClockHz(280);
    int32_t const counterBefore = canvas.PlaneCounter();

    CNbcTimer clock;
    ASSERT_TRUE(clock.Start(280, TimerTick, &canvas));
    // Bounded by wall time only so that a stalled machine fails instead of hanging.
    auto const giveUp = std::chrono::steady_clock::now() + 10s;
    while (presenter.count() < 20 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(1ms);
    clock.Stop();
    ASSERT_GE(presenter.count(), 20);

    // One presentation per Step; the first Step draws the grid and shows its first plane too.
    EXPECT_EQ(canvas.PlaneCounter() - counterBefore, presenter.count());
    present::PresentedFrame const last = presenter.last();
    uint32_t const mask = canvas.PlaneMask(canvas.PlaneCounter());
    int lit = 0;
    for (int y = 0; y < last.height; ++y) {
        for (int x = 0; x < last.width; ++x) {
            uint32_t const saved = canvas.SavedBitmap->pixel(x, y);
            ASSERT_EQ(last.at(x, y), saved & mask) << "at (" << x << ", " << y << ")";
            lit += saved != 0;
        }
    }
    EXPECT_GT(lit, 0) << "the grid was drawn";
}

namespace {

using present::PlaneDue;
constexpr PlaneDue T = PlaneDue::OnTime;
constexpr PlaneDue L = PlaneDue::Late;

struct CatchUpCase {
    char const* name;
    bool retrace;
    double lateInPeriods; // how late the tick is delivered
    uint64_t skipped; // deadlines skipped just before it
    uint64_t room; // planes the queue ahead takes without waiting
    std::vector<PlaneDue> dues; // of the planes the tick hands over, in order
};

void PrintTo(CatchUpCase const& c, std::ostream* out) { *out << c.name; }

class TickCatchUp : public ::testing::TestWithParam<CatchUpCase> { };

TEST_P(TickCatchUp, HandsOverTheSkippedPlanesFirstAsFarAsTheQueueTakesThem)
{
    CatchUpCase const& c = GetParam();
    clocks::FakeTimerService timers;
    clocks::FakePerformanceCounter counter;
    present::MemoryPresenter presenter;
    CDlpCanvas canvas;
    ASSERT_TRUE(canvas.SetSurface(16, 12, &presenter, 0, 0));
    canvas.CurrentTest = CrosshatchTestNo;
    canvas.SetClockHz(100);
    canvas.RetraceHandle = c.retrace ? 7 : -1; // no device: no wait, only the queue's rules
    CNbcTimer clock(timers, counter);
    ASSERT_TRUE(clock.Start(100, TimerTick, &canvas));
    timers.fire(); // the picture's set-up and first plane
    presenter.clear();

    presenter.setRoomAhead(c.room);
    timers.skip(c.skipped);
    timers.deliverLate(int64_t(c.lateInPeriods * 10'000'000));
    timers.fire();
    clock.Stop();
    EXPECT_EQ(presenter.dues(), c.dues);
}

INSTANTIATE_TEST_SUITE_P(Ticks, TickCatchUp,
    ::testing::Values(CatchUpCase { "OnTime", true, 0.0, 0, 5, { T } }, CatchUpCase { "JustUnderAQuarterLate", true, 0.24, 0, 5, { T } },
        CatchUpCase { "AQuarterOfAPeriodLate", true, 0.26, 0, 5, { L } },
        CatchUpCase { "SkippedDeadlinesMadeUpFirst", true, 0.0, 2, 5, { L, L, T } },
        CatchUpCase { "MadeUpOnlyAsFarAsTheQueueHasRoom", true, 0.5, 3, 1, { L, L } },
        CatchUpCase { "FullQueueMakesNothingUp", true, 0.0, 3, 0, { T } },
        CatchUpCase { "OutsideRetraceModeSkippedStaySkipped", false, 0.0, 2, 5, { T } }),
    [](::testing::TestParamInfo<CatchUpCase> const& info) { return std::string(info.param.name); });

}
