// CNbcTimer: the precision clock that paces the display. Once started it calls a function at the
// given frequency, normally the monitor's refresh rate, on the timer service's thread; the
// renderer shows one colour plane per call.
//
// PeriodMs and SpinTicks are worked out as the whole milliseconds of the period and the rest in
// counter ticks, because other code reads them. The ticks themselves are not paced by them: the
// timer service is asked for the exact period and delivers every tick at its true deadline
// (start + n x period), so 60 Hz really ticks at 60 Hz rather than at 1000 / 16 Hz, and no tick
// spins for the fraction. Deadlines the service had to miss are skipped, counted and not made up.
//
// Threads: Start, Stop, construction and destruction run on the owner's (window) thread; the
// callback runs on the timer thread. Callback, Context and SpinTicks are written only by Start
// before the timer exists. Suspended is written by the owner at any time; with
// WaitForTickInProgress the owner can also wait out a callback that started before it raised it.
#pragma once

#include "platform/clock/PerformanceCounter.h"
#include "platform/clock/TimerService.h"

#include <atomic>
#include <cstdint>

class CNbcTimer;

using TimerCallback = void (*)(CNbcTimer* clock, void* context);

class CNbcTimer {
public:
    // The defaults are the process-wide real timer service and performance counter.
    explicit CNbcTimer(clocks::TimerService& timers = defaultTimerService(), clocks::PerformanceCounter& counter = defaultCounter());
    ~CNbcTimer();
    CNbcTimer(CNbcTimer const&) = delete;
    CNbcTimer& operator=(CNbcTimer const&) = delete;

    // Starts calling `callback(this, context)` at `frequency` Hz. Returns false, and the clock
    // stays stopped, above 1000 Hz, while running, without a performance counter, at a frequency
    // that is not above 0 (or whose period is not a finite 32-bit number of milliseconds), and
    // when the timer service refuses; only the last of these overwrites the fields below.
    bool Start(double frequency, TimerCallback callback, void* context);
    // Ends the timer and waits for its thread: no callback runs once this returns. Does nothing
    // when stopped.
    void Stop();

    // With Suspended raised, returns once no callback that had already passed the Suspended test
    // is still running; later ticks see the flag and do not call back. Must not be called from
    // the callback itself.
    void WaitForTickInProgress();

    // Ticks delivered since the last Start (suspended ones included).
    uint64_t TickCount() const { return m_tickCount.load(std::memory_order_relaxed); }
    // Deadlines the timer service missed since the last Start.
    uint64_t SkippedTicks() const { return m_skippedTicks.load(std::memory_order_relaxed); }
    // Deadlines missed over the clock's whole life, every run included: what the program reports
    // when it ends. Owner's thread only.
    uint64_t TotalSkippedTicks() const { return m_skippedInEarlierRuns + SkippedTicks(); }
    // The deadline of the tick being delivered, on the timer service's time base (CLOCK_MONOTONIC
    // nanoseconds for the real service). Meant to be read from inside the callback.
    int64_t TickDeadlineNs() const { return m_tickDeadlineNs.load(std::memory_order_relaxed); }
    // How many deadlines the service skipped just before the tick being delivered. Meant to be
    // read from inside the callback, which may make up for them (retrace mode's queue of planes
    // does).
    uint64_t SkippedJustBefore() const { return m_skippedJustBefore.load(std::memory_order_relaxed); }

    // How many clock objects exist in the process.
    static uint32_t ResolutionUsers();

    static clocks::TimerService& defaultTimerService();
    static clocks::PerformanceCounter& defaultCounter();

    uint32_t TimerId { 0 }; // the timer service's id while running, 0 when stopped
    double Frequency { 0 }; // of the last Start that got past the counter test
    TimerCallback Callback { nullptr };
    void* Context { nullptr };
    int64_t SpinTicks { 0 }; // the fraction of a millisecond of the period, in counter ticks
    uint32_t PeriodMs { 0 }; // the whole milliseconds of the period
    std::atomic<bool> Suspended { false }; // while true, ticks go on but Callback is not called

private:
    static void TimerProc(void* user, clocks::TimerTick const& tick);

    clocks::TimerService& m_timers;
    clocks::PerformanceCounter& m_counter;

    std::atomic<bool> m_inCallback { false };
    std::atomic<uint64_t> m_tickCount { 0 };
    std::atomic<uint64_t> m_skippedTicks { 0 };
    uint64_t m_skippedInEarlierRuns { 0 }; // owner's thread only
    std::atomic<int64_t> m_tickDeadlineNs { 0 };
    std::atomic<uint64_t> m_skippedJustBefore { 0 };
};
