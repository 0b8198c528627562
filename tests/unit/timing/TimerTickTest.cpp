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

struct CatchUpCase {
    char const* name;
    bool retrace;
    uint64_t skipped; // deadlines skipped just before the tick
    uint64_t room; // planes the queue ahead takes without waiting
    std::vector<int> deadlines; // of the planes the tick hands over, in periods from the tick's own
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
    timers.fire();
    int64_t const deadline = clock.TickDeadlineNs();
    clock.Stop();
    std::vector<int64_t> expected;
    for (int periods : c.deadlines)
        expected.push_back(deadline + periods * 10'000'000);
    EXPECT_EQ(presenter.deadlines(), expected);
}

INSTANTIATE_TEST_SUITE_P(Ticks, TickCatchUp,
    ::testing::Values(CatchUpCase { "OnlyItsOwn", true, 0, 5, { 0 } },
        CatchUpCase { "SkippedDeadlinesMadeUpFirst", true, 2, 5, { -2, -1, 0 } },
        CatchUpCase { "MadeUpOnlyAsFarAsTheQueueHasRoom", true, 3, 1, { -3, 0 } },
        CatchUpCase { "FullQueueMakesNothingUp", true, 3, 0, { 0 } },
        CatchUpCase { "OutsideRetraceModeSkippedStaySkipped", false, 2, 5, { 0 } }),
    [](::testing::TestParamInfo<CatchUpCase> const& info) { return std::string(info.param.name); });

}
