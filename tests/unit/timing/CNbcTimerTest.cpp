// CNbcTimer: the arithmetic of Start, its refusals, the lifecycle against the timer service, the
// process-wide resolution, Suspended and the wait for a tick in progress. All but the last test
// drive ticks by hand through the fake service; the last one runs the real service.
#include "timing/CNbcTimer.h"

#include "fakes/FakePerformanceCounter.h"
#include "fakes/FakeTimerService.h"
#include "platform/clock/MonotonicCounter.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

using clocks::FakePerformanceCounter;
using clocks::FakeTimerService;
using namespace std::chrono_literals;

namespace {

// CountCall fills this in on whichever thread delivers the tick, so every field is atomic. clock
// and context keep the last call's arguments so a test can check what the timer passed back.
struct Calls {
    std::atomic<int> count { 0 };
    std::atomic<CNbcTimer*> clock { nullptr };
    std::atomic<void*> context { nullptr };
};

// This matches the callback signature that Start takes. The context must point at a Calls, and
// each test that passes CountCall supplies one.
void CountCall(CNbcTimer* clock, void* context)
{
    auto& calls = *static_cast<Calls*>(context);
    calls.clock = clock;
    calls.context = context;
    ++calls.count;
}

// Its only role is to be a second, distinct function address, so the tests can tell which of two
// Starts set Callback.
void OtherCallback(CNbcTimer*, void*) { }

// ---- Start's arithmetic ---------------------------------------------------------------------

struct WorkedRow {
    int64_t counterHz;
    double hz;
    uint32_t periodMs;
    // The rows round the leftover to the nearest counter tick. On a 3,579,545 Hz counter at 60 Hz,
    // 0.6667 ms × 3579.545 = 2386.4 gives 2386. On a 1,000,000,000 Hz counter, 666,666.7 gives
    // 666667.
    int64_t spinTicks;
};

void PrintTo(WorkedRow const& row, std::ostream* out)
{
    *out << row.hz << " Hz on a " << row.counterHz << " Hz counter: " << row.periodMs << " ms + " << row.spinTicks << " ticks";
}

class CNbcTimerWorkedTable : public testing::TestWithParam<WorkedRow> { };

TEST_P(CNbcTimerWorkedTable, SplitsThePeriodAndAsksForTheExactOne)
{
    WorkedRow const row = GetParam();
    FakeTimerService timers;
    FakePerformanceCounter counter { row.counterHz };
    CNbcTimer clock { timers, counter };
    Calls calls;

    ASSERT_TRUE(clock.Start(row.hz, CountCall, &calls));
    EXPECT_NE(clock.TimerId, 0u);
    EXPECT_EQ(clock.Frequency, row.hz);
    EXPECT_EQ(clock.PeriodMs, row.periodMs);
    EXPECT_EQ(clock.SpinTicks, row.spinTicks);
    ASSERT_EQ(timers.setCalls.size(), 1u);
    // The service schedules the true period, not the whole milliseconds.
    EXPECT_EQ(timers.setCalls[0].periodMs, double(1000.0L / (long double)row.hz));
    // The clock hands itself to the service as the user pointer of its timer.
    EXPECT_EQ(timers.setCalls[0].user, &clock);
}

// Worked example, 60 Hz on a 10,000,000 Hz counter: 1000/60 = 16.667 ms splits into PeriodMs 16.
// The remaining 0.6667 ms × 10,000 ticks per ms = 6666.7 gives SpinTicks 6667. Likewise 59.9 Hz
// gives 16.6945 ms, which is 16 and 6945.
INSTANTIATE_TEST_SUITE_P(timing, CNbcTimerWorkedTable,
    testing::Values(WorkedRow { 10'000'000, 60, 16, 6667 }, WorkedRow { 10'000'000, 72, 13, 8889 }, WorkedRow { 10'000'000, 75, 13, 3333 },
        WorkedRow { 10'000'000, 85, 11, 7647 }, WorkedRow { 10'000'000, 100, 10, 0 }, WorkedRow { 10'000'000, 280, 3, 5714 },
        WorkedRow { 10'000'000, 1000, 1, 0 }, WorkedRow { 10'000'000, 59.9, 16, 6945 }, WorkedRow { 10'000'000, 1, 1000, 0 },
        WorkedRow { 3'579'545, 60, 16, 2386 }, WorkedRow { 1'000'000'000, 60, 16, 666667 }),
    [](testing::TestParamInfo<WorkedRow> const& info) {
        return "Hz" + test_names::Number(info.param.hz) + "Counter" + std::to_string(info.param.counterHz);
    });

// ---- Refusals ------------------------------------------------------------------------------

struct RefusalRow {
    char const* name;
    double hz;
    FakePerformanceCounter::Availability counter;
    FakeTimerService::Answer service;
    // This is true only for ServiceRefuses; every other row is refused before the service is
    // called.
    bool reachesService; // the service was asked, and the fields were overwritten first
};

void PrintTo(RefusalRow const& row, std::ostream* out)
{
    *out << row.name << ": " << row.hz << " Hz, counter "
         << (row.counter == FakePerformanceCounter::Availability::Present ? "present" : "missing") << ", service "
         << (row.service == FakeTimerService::Answer::Accept ? "accepts" : "refuses");
}

class CNbcTimerRefusal : public testing::TestWithParam<RefusalRow> { };

TEST_P(CNbcTimerRefusal, RefusedStartLeavesTheClockStopped)
{
    RefusalRow const row = GetParam();
    FakeTimerService timers;
    FakePerformanceCounter counter;
    CNbcTimer clock { timers, counter };
    // An earlier run leaves values behind, so "unchanged" differs from "cleared".
    Calls earlier;
    // This 75 Hz run leaves Frequency 75, PeriodMs 13 and SpinTicks 3333 behind after Stop. Those
    // are the "unchanged" values checked in the else branch.
    ASSERT_TRUE(clock.Start(75, OtherCallback, &earlier));
    clock.Stop();

    counter.setAvailability(row.counter);
    timers.setAnswer(row.service);
    Calls calls;
    EXPECT_FALSE(clock.Start(row.hz, CountCall, &calls));
    EXPECT_EQ(clock.TimerId, 0u);
    // One set call belongs to the earlier run; a second one appears only when this Start got as
    // far as the service.
    EXPECT_EQ(timers.setCalls.size(), row.reachesService ? 2u : 1u);
    if (row.reachesService) {
        EXPECT_EQ(clock.Frequency, row.hz);
        EXPECT_EQ(clock.Callback, &CountCall);
        EXPECT_EQ(clock.Context, &calls);
        // The refused 60 Hz Start had already written its split: 16 ms plus 6667 ticks.
        EXPECT_EQ(clock.PeriodMs, 16u);
        EXPECT_EQ(clock.SpinTicks, 6667);
    } else {
        EXPECT_EQ(clock.Frequency, 75);
        EXPECT_EQ(clock.Callback, &OtherCallback);
        EXPECT_EQ(clock.Context, &earlier);
        EXPECT_EQ(clock.PeriodMs, 13u);
        EXPECT_EQ(clock.SpinTicks, 3333);
    }
}

constexpr auto Present = FakePerformanceCounter::Availability::Present;
constexpr auto Missing = FakePerformanceCounter::Availability::Missing;
constexpr auto Accept = FakeTimerService::Answer::Accept;
constexpr auto Refuse = FakeTimerService::Answer::Refuse;

// 1000.1 Hz is refused although 1000 Hz is a worked row. 1e-7 Hz gives a period of 1e10 ms, past a
// uint32_t's 4,294,967,295. For the subnormal 1e-320, 1000/hz overflows a double to infinity.
INSTANTIATE_TEST_SUITE_P(timing, CNbcTimerRefusal,
    testing::Values(RefusalRow { "AboveThousand", 1000.1, Present, Accept, false },
        RefusalRow { "Infinite", std::numeric_limits<double>::infinity(), Present, Accept, false },
        RefusalRow { "NoCounter", 60, Missing, Accept, false }, RefusalRow { "ServiceRefuses", 60, Present, Refuse, true },
        // Below: no period can be worked out; refused before anything is written.
        RefusalRow { "Zero", 0, Present, Accept, false }, RefusalRow { "Negative", -60, Present, Accept, false },
        RefusalRow { "NotANumber", std::numeric_limits<double>::quiet_NaN(), Present, Accept, false },
        RefusalRow { "PeriodBeyond32Bits", 1e-7, Present, Accept, false }, RefusalRow { "PeriodInfinite", 1e-320, Present, Accept, false }),
    [](testing::TestParamInfo<RefusalRow> const& info) { return std::string(info.param.name); });

// ---- Lifecycle -----------------------------------------------------------------------------

class CNbcTimerLifecycle : public testing::Test {
protected:
    FakeTimerService timers;
    FakePerformanceCounter counter;
    Calls calls;
};

TEST_F(CNbcTimerLifecycle, SecondStartWhileRunningChangesNothing)
{
    CNbcTimer clock { timers, counter };
    ASSERT_TRUE(clock.Start(60, CountCall, &calls));
    uint32_t const id = clock.TimerId;

    // A Start on a running clock returns false and touches no field and no service call, even with
    // another rate and callback.
    EXPECT_FALSE(clock.Start(75, OtherCallback, nullptr));
    EXPECT_EQ(clock.TimerId, id);
    EXPECT_EQ(clock.Callback, &CountCall);
    EXPECT_EQ(clock.Context, &calls);
    EXPECT_EQ(clock.Frequency, 60);
    EXPECT_EQ(clock.PeriodMs, 16u);
    EXPECT_EQ(timers.setCalls.size(), 1u);
    // fire() delivers one tick by hand; the count shows the first callback and context are still
    // in place.
    timers.fire();
    EXPECT_EQ(calls.count.load(), 1);
}

TEST_F(CNbcTimerLifecycle, StopKillsTheTimerOnceAndStartWorksAgain)
{
    CNbcTimer clock { timers, counter };
    ASSERT_TRUE(clock.Start(60, OtherCallback, nullptr));
    uint32_t const first = clock.TimerId;
    clock.Stop();
    // The second Stop finds TimerId already 0, so killCalls holds the first id only once.
    clock.Stop();
    EXPECT_EQ(clock.TimerId, 0u);
    EXPECT_EQ(timers.killCalls, std::vector<uint32_t> { first });

    ASSERT_TRUE(clock.Start(75, CountCall, &calls));
    EXPECT_NE(clock.TimerId, 0u);
    EXPECT_EQ(clock.PeriodMs, 13u);
    EXPECT_EQ(clock.SpinTicks, 3333);
    EXPECT_EQ(timers.setCalls.back().periodMs, 1000.0 / 75);
    timers.fire();
    EXPECT_EQ(calls.count.load(), 1);
    EXPECT_EQ(calls.clock.load(), &clock);
    EXPECT_EQ(calls.context.load(), &calls);
}

TEST_F(CNbcTimerLifecycle, DestroyingARunningClockKillsItsTimer)
{
    uint32_t id = 0;
    {
        CNbcTimer clock { timers, counter };
        ASSERT_TRUE(clock.Start(60, CountCall, &calls));
        id = clock.TimerId;
    }
    // Leaving the scope without Stop still kills the timer, and the service reports nothing
    // running.
    EXPECT_EQ(timers.killCalls, std::vector<uint32_t> { id });
    EXPECT_EQ(timers.runningId(), 0u);
}

TEST_F(CNbcTimerLifecycle, ResolutionIsHeldFromTheFirstClockToTheLast)
{
    // ResolutionUsers is static and rises with each constructed clock, not with Start: it reads 2
    // below before any Start. So this test needs every earlier clock destroyed before it begins.
    ASSERT_EQ(CNbcTimer::ResolutionUsers(), 0u);
    auto first = std::make_unique<CNbcTimer>(timers, counter);
    auto second = std::make_unique<CNbcTimer>(timers, counter);
    EXPECT_EQ(CNbcTimer::ResolutionUsers(), 2u);
    ASSERT_TRUE(second->Start(60, CountCall, &calls));
    second->Stop();
    // Two clocks and a Start/Stop still raised the service's resolution only once.
    EXPECT_EQ(timers.beginPeriodCalls, 1);

    first.reset();
    EXPECT_EQ(CNbcTimer::ResolutionUsers(), 1u);
    // The first clock's destruction leaves the resolution held while one clock remains; endPeriod
    // comes only with the last.
    EXPECT_EQ(timers.endPeriodCalls, 0);
    second.reset();
    EXPECT_EQ(CNbcTimer::ResolutionUsers(), 0u);
    EXPECT_EQ(timers.beginPeriodCalls, 1);
    EXPECT_EQ(timers.endPeriodCalls, 1);
}

// ---- Ticks ---------------------------------------------------------------------------------

TEST_F(CNbcTimerLifecycle, SuspendedTicksGoOnWithoutTheCallback)
{
    CNbcTimer clock { timers, counter };
    ASSERT_TRUE(clock.Start(60, CountCall, &calls));
    timers.fire(3);
    // Suspended is set between fires. Ticks keep counting and only the callback is skipped: 3
    // calls out of 5 ticks.
    clock.Suspended = true;
    timers.fire(2);
    EXPECT_EQ(calls.count.load(), 3);
    EXPECT_EQ(clock.TickCount(), 5u);

    clock.Suspended = false;
    timers.fire();
    EXPECT_EQ(calls.count.load(), 4);
    // The tick itself spins for nothing: the service already delivered it on its deadline.
    EXPECT_EQ(counter.countReads(), 0);
}

TEST_F(CNbcTimerLifecycle, SkippedDeadlinesAreCountedPerRun)
{
    CNbcTimer clock { timers, counter };
    ASSERT_TRUE(clock.Start(60, CountCall, &calls));
    timers.fire();
    // skip(4) marks four deadlines as missed. The next fire adds them to SkippedTicks and still
    // delivers a single tick.
    timers.skip(4);
    timers.fire();
    EXPECT_EQ(clock.SkippedTicks(), 4u);
    EXPECT_EQ(clock.TickCount(), 2u);
    EXPECT_EQ(calls.count.load(), 2); // the late tick is delivered once, not five times

    clock.Stop();
    // A new Start zeroes the per-run counts. The total survives Stop and Start: 4 from the first
    // run plus 3 from this one gives 7.
    ASSERT_TRUE(clock.Start(60, CountCall, &calls));
    EXPECT_EQ(clock.SkippedTicks(), 0u);
    EXPECT_EQ(clock.TickCount(), 0u);

    // The life-long total, which the program reports at its end, keeps every run's count.
    timers.skip(3);
    timers.fire();
    EXPECT_EQ(clock.TotalSkippedTicks(), 7u);
    clock.Stop();
    EXPECT_EQ(clock.TotalSkippedTicks(), 7u);
}

// A callback that announces it is running and then blocks until the test lets it go.
// The gates are a mutex and a condition variable rather than std::latch: the MinGW standard
// library's atomic wait (which std::latch uses) can miss a wake-up under load, and hung this test
// under Wine.
class Gate {
public:
    // The flag is set under the lock, so a waiter cannot miss it between its check and its sleep.
    // Notification comes after the lock is released.
    void open()
    {
        {
            std::lock_guard lock { m_mutex };
            m_open = true;
        }
        m_opened.notify_all();
    }
    void wait()
    {
        std::unique_lock lock { m_mutex };
        // The predicate lets wait return at once if open came first, and it absorbs spurious
        // wake-ups.
        m_opened.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open { false };
};

// The callback opens entered on its first call; the test opens release to let that call finish.
struct Blocking {
    Gate entered;
    Gate release;
    std::atomic<bool> finished { false };
    std::atomic<int> count { 0 };
};

void BlockingCall(CNbcTimer*, void* context)
{
    auto& blocking = *static_cast<Blocking*>(context);
    // Only the first call blocks. Later calls just add to count, so count shows how many ticks
    // reached the callback.
    if (++blocking.count == 1) {
        blocking.entered.open();
        blocking.release.wait();
        blocking.finished = true;
    }
}

TEST_F(CNbcTimerLifecycle, WaitForTickInProgressWaitsForTheRunningCallback)
{
    CNbcTimer clock { timers, counter };
    Blocking blocking;
    ASSERT_TRUE(clock.Start(60, BlockingCall, &blocking));
    // The tick runs on its own thread because its callback blocks. Waiting on entered ensures the
    // callback is running before Suspended is raised.
    std::thread tick([&] { timers.fire(); });
    blocking.entered.wait();

    clock.Suspended = true;
    std::atomic<bool> waited { false };
    std::thread owner([&] {
        // This wait must not return while the first callback is blocked. The relaxed load below
        // relies on the wait to order the callback's writes before it returns.
        clock.WaitForTickInProgress();
        // Everything the callback did is visible once the wait is over.
        EXPECT_TRUE(blocking.finished.load(std::memory_order_relaxed));
        waited = true;
    });
    // Fifty milliseconds gives an early return time to show; waited still being false means the
    // owner is held.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(waited.load());

    blocking.release.open();
    owner.join();
    tick.join();
    EXPECT_TRUE(waited.load());

    // With the flag raised, later ticks do not reach the callback.
    timers.fire();
    EXPECT_EQ(blocking.count.load(), 1);
    // The tick after the wait is counted (2) but never reaches the callback, whose count stays at
    // 1.
    EXPECT_EQ(clock.TickCount(), 2u);
}

// ---- On the real timer service -------------------------------------------------------------

struct RealCalls {
    std::atomic<int> count { 0 };
    std::atomic<bool> inside { false };
};

void RealCall(CNbcTimer*, void* context)
{
    auto& calls = *static_cast<RealCalls*>(context);
    calls.inside = true;
    std::this_thread::sleep_for(1ms); // so a Stop that did not join would land inside a call
    ++calls.count;
    calls.inside = false;
}

TEST(CNbcTimerReal, TicksAtAboutTheRequestedRateAndStopJoins)
{
    // Built with no arguments, the clock runs on the real timer service and counter rather than
    // the fakes used above.
    CNbcTimer clock;
    RealCalls calls;
    int64_t const begin = clocks::MonotonicCounter::nowNs();
    ASSERT_TRUE(clock.Start(100, RealCall, &calls));
    std::this_thread::sleep_for(300ms);
    clock.Stop();
    // 10e6 ns is 10 ms, the period at 100 Hz, so this is the number of deadlines that passed:
    // about 30 over 300 ms.
    double const deadlinesPassed = double(clocks::MonotonicCounter::nowNs() - begin) / 10e6;

    // inside being false right after Stop shows that Stop waited for a running call to finish.
    EXPECT_FALSE(calls.inside.load());
    int const count = calls.count.load();
    EXPECT_EQ(uint64_t(count), clock.TickCount());
    // Rates only: every passed deadline was delivered or skipped, with room for a busy machine.
    double const scheduled = double(clock.TickCount() + clock.SkippedTicks());
    EXPECT_LE(scheduled, deadlinesPassed);
    // At least three quarters of the passed deadlines must have been delivered or counted as
    // skipped.
    EXPECT_GE(scheduled, 0.75 * deadlinesPassed);

    std::this_thread::sleep_for(30ms);
    // Thirty milliseconds, three periods, after Stop the count has not moved, so no tick arrived
    // after Stop.
    EXPECT_EQ(calls.count.load(), count);
}

}
