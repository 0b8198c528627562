// The real periodic timer service: what it refuses, that it keeps the schedule's count, skips
// rather than bursts after a stall, joins on kill, and applies the resolution and priority wishes
// to its threads. No test bounds how soon a tick comes: machines, virtual ones above all, stall now
// and then, so the tests check what holds however late the ticks are (the clock's rate is
// measured in bench/). The same cases run on the Windows service; only how a thread's priority
// and timer slack are read differs.
#include "platform/clock/MonotonicCounter.h"
#ifdef _WIN32
#include "platform/win32/Win32TimerService.h"
#else
#include "platform/clock/ThreadTimerService.h"
#endif

#include "TestNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#endif

using clocks::TimerTick;
#ifdef _WIN32
using PlatformTimerService = clocks::Win32TimerService;
#else
using PlatformTimerService = clocks::ThreadTimerService;
#endif

namespace {

using namespace std::chrono_literals;

// What the timer thread saw; written by the timer thread, read by the test after killEvent.
struct Record {
    std::mutex mutex;
    std::vector<TimerTick> ticks;
    std::atomic<int> calls { 0 };
    std::atomic<bool> inside { false };
    std::chrono::milliseconds holdOnce { 0 };
    int holdAtCall { -1 };
    std::atomic<long> slack { -1 };
    std::atomic<int> policy { -1 }; // the scheduling policy; on Windows the thread priority
};

void Remember(void* user, TimerTick const& tick)
{
    auto& record = *static_cast<Record*>(user);
    record.inside = true;
    int const call = record.calls.load();
    {
        std::lock_guard lock { record.mutex };
        record.ticks.push_back(tick);
    }
#ifdef _WIN32
    record.policy = GetThreadPriority(GetCurrentThread());
#else
    record.slack = long(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0));
    // From the kernel: the C library's pthread_getschedparam answers from what it last set itself.
    record.policy = sched_getscheduler(0);
#endif
    if (call == record.holdAtCall)
        std::this_thread::sleep_for(record.holdOnce);
    else
        std::this_thread::sleep_for(1ms); // long enough that a kill without a join would overlap it
    record.inside = false;
    record.calls = call + 1;
}

void WaitForCalls(Record const& record, int calls)
{
    while (record.calls.load() < calls)
        std::this_thread::sleep_for(1ms);
}

#ifndef _WIN32
bool CanRunRealTime()
{
    bool allowed = false;
    std::thread probe([&] {
        sched_param param {};
        param.sched_priority = sched_get_priority_min(SCHED_FIFO);
        allowed = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    });
    probe.join();
    return allowed;
}
#endif

class CNbcTimerPlatformClockRefusal : public testing::TestWithParam<double> { };

TEST_P(CNbcTimerPlatformClockRefusal, RefusesPeriodsThatAreNotFinitePositive)
{
    PlatformTimerService service;
    Record record;
    EXPECT_EQ(service.setEvent(GetParam(), Remember, &record), 0u);
    EXPECT_EQ(service.running(), 0u);
}

INSTANTIATE_TEST_SUITE_P(clock, CNbcTimerPlatformClockRefusal,
    testing::Values(0.0, -16.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300),
    [](testing::TestParamInfo<double> const& info) { return "PeriodMs" + test_names::Number(info.param); });

TEST(CNbcTimerPlatformClock, KeepsTheScheduleCountOverASpan)
{
    PlatformTimerService service;
    Record record;
    constexpr int64_t kPeriodNs = 10'000'000;
    int64_t const begin = clocks::MonotonicCounter::nowNs();
    uint32_t const id = service.setEvent(10.0, Remember, &record);
    ASSERT_NE(id, 0u);
    WaitForCalls(record, 20);
    service.killEvent(id);
    int64_t const end = clocks::MonotonicCounter::nowNs();

    // However late the ticks came, these hold: a stall only turns deliveries into skips.
    std::lock_guard lock { record.mutex };
    ASSERT_GE(record.ticks.size(), 20u);
    TimerTick const& first = record.ticks.front();
    TimerTick const& last = record.ticks.back();
    // Every deadline up to the last tick was either delivered or counted as skipped: none lost, none extra.
    EXPECT_EQ(last.index, record.ticks.size() + last.skipped);
    // No deadline is delivered before it comes: never more deadlines than the span holds.
    EXPECT_GT(first.deadlineNs, begin);
    EXPECT_LE(last.deadlineNs, end);
    EXPECT_LE(last.index, uint64_t((end - begin) / kPeriodNs));
    for (std::size_t i = 1; i < record.ticks.size(); ++i) {
        EXPECT_GT(record.ticks[i].index, record.ticks[i - 1].index);
        EXPECT_GT(record.ticks[i].deadlineNs, record.ticks[i - 1].deadlineNs);
        // The deadlines stay on the one schedule start + n x period; a late tick does not shift it.
        EXPECT_EQ(record.ticks[i].deadlineNs - first.deadlineNs, int64_t(record.ticks[i].index - first.index) * kPeriodNs);
        EXPECT_EQ(record.ticks[i].id, id);
    }
}

TEST(CNbcTimerPlatformClock, LongTickSkipsMissedDeadlinesInsteadOfBursting)
{
    PlatformTimerService service;
    Record record;
    record.holdAtCall = 1;
    record.holdOnce = 65ms; // more than six 10 ms periods
    uint32_t const id = service.setEvent(10.0, Remember, &record);
    ASSERT_NE(id, 0u);
    WaitForCalls(record, 3);
    service.killEvent(id);

    std::lock_guard lock { record.mutex };
    ASSERT_GE(record.ticks.size(), 3u);
    TimerTick const& held = record.ticks[1];
    TimerTick const& after = record.ticks[2];
    // The tick after the long one is the latest passed deadline, not the next in line.
    EXPECT_GE(after.index, held.index + 6);
    EXPECT_EQ(after.skipped - held.skipped, after.index - held.index - 1);
}

TEST(CNbcTimerPlatformClock, KillJoinsTheTimerThread)
{
    PlatformTimerService service;
    Record record;
    uint32_t const id = service.setEvent(2.0, Remember, &record);
    ASSERT_NE(id, 0u);
    WaitForCalls(record, 5);
    service.killEvent(id);
    int const calls = record.calls.load();
    EXPECT_FALSE(record.inside.load());
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(record.calls.load(), calls);
    EXPECT_EQ(service.running(), 0u);
    service.killEvent(id); // a second kill of the same id is ignored
}

#ifndef _WIN32
// Linux's timer slack is per thread; Windows holds its resolution for the whole process.
enum class Resolution { Held, NotHeld };

class CNbcTimerPlatformClockResolution : public testing::TestWithParam<Resolution> { };

TEST_P(CNbcTimerPlatformClockResolution, TimerThreadSlackFollowsTheResolution)
{
    PlatformTimerService service;
    if (GetParam() == Resolution::Held)
        service.beginPeriod();
    Record record;
    uint32_t const id = service.setEvent(5.0, Remember, &record);
    ASSERT_NE(id, 0u);
    WaitForCalls(record, 1);
    service.killEvent(id);
    if (GetParam() == Resolution::Held) {
        EXPECT_EQ(record.slack.load(), 1);
        service.endPeriod();
    } else {
        EXPECT_GT(record.slack.load(), 1);
    }
}

void PrintTo(Resolution resolution, std::ostream* out) { *out << (resolution == Resolution::Held ? "held" : "not held"); }

INSTANTIATE_TEST_SUITE_P(clock, CNbcTimerPlatformClockResolution, testing::Values(Resolution::Held, Resolution::NotHeld),
    [](testing::TestParamInfo<Resolution> const& info) { return std::string(info.param == Resolution::Held ? "Held" : "NotHeld"); });

#endif

#ifdef _WIN32
TEST(CNbcTimerPlatformClock, PriorityWishReachesARunningTimerThread)
{
    PlatformTimerService service { clocks::TimerPriority::RealTime };
    Record record;
    uint32_t const id = service.setEvent(2.0, Remember, &record);
    ASSERT_NE(id, 0u);
    WaitForCalls(record, 2);
    // One below the time-critical priority the window thread takes in retrace mode.
    EXPECT_EQ(record.policy.load(), THREAD_PRIORITY_HIGHEST);

    service.setPriority(clocks::TimerPriority::Normal);
    int seen = record.calls.load();
    WaitForCalls(record, seen + 2);
    EXPECT_EQ(record.policy.load(), THREAD_PRIORITY_NORMAL);

    // A named normal priority replaces the one the thread started with.
    service.setNormalScheduling({ SCHED_OTHER, THREAD_PRIORITY_BELOW_NORMAL, 0 });
    seen = record.calls.load();
    WaitForCalls(record, seen + 2);
    service.killEvent(id);
    EXPECT_EQ(record.policy.load(), THREAD_PRIORITY_BELOW_NORMAL);
}
#else
TEST(CNbcTimerPlatformClock, PriorityWishReachesARunningTimerThread)
{
    bool const realTimeAllowed = CanRunRealTime();
    PlatformTimerService service { clocks::TimerPriority::RealTime };
    Record record;
    uint32_t const id = service.setEvent(2.0, Remember, &record);
    ASSERT_NE(id, 0u);
    WaitForCalls(record, 2);
    // Without the permission the wish is ignored and the thread keeps normal scheduling.
    EXPECT_EQ(record.policy.load(), realTimeAllowed ? SCHED_FIFO : SCHED_OTHER);

    service.setPriority(clocks::TimerPriority::Normal);
    int const seen = record.calls.load();
    WaitForCalls(record, seen + 2);
    service.killEvent(id);
    EXPECT_EQ(record.policy.load(), SCHED_OTHER);
}
#endif

TEST(CNbcTimerPlatformClock, KillFromItsOwnTickReturns)
{
    struct Self {
        PlatformTimerService* service;
        std::atomic<uint32_t> id { 0 };
        std::atomic<int> calls { 0 };
    };
    PlatformTimerService service;
    Self self { &service };
    auto proc = [](void* user, TimerTick const& tick) {
        auto& me = *static_cast<Self*>(user);
        ++me.calls;
        me.service->killEvent(tick.id);
    };
    self.id = service.setEvent(2.0, proc, &self);
    ASSERT_NE(self.id.load(), 0u);
    while (service.running() != 0)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(self.calls.load(), 1);
}

}
