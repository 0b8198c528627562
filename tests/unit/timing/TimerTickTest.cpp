// The tick path as the program runs it, with no window: the real timer thread calls TimerTick, the
// canvas steps the Crosshatch and hands each plane to a presenter. What reaches the presenter is a
// plane of the saved picture, and the plane counter moves with every presentation.
#include "render/TimerTick.h"

#include "fakes/MemoryPresenter.h"
#include "render/CDlpCanvas.h"
#include "timing/CNbcTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
