// CNbcTimer: the arithmetic of Start, the process-wide resolution count and the tick path.
#include "timing/CNbcTimer.h"

#include "platform/clock/MonotonicCounter.h"
#include "platform/clock/PlatformTimerService.h"

#include <cmath>
#include <mutex>
#include <thread>

namespace {

// The 1 ms resolution is one process-wide request: taken when the first clock is created and
// given back, to the service that took it, when the last one is destroyed. The mutex only orders
// construction and destruction, which are rare.
std::mutex resolutionMutex;
std::atomic<uint32_t> resolutionUsers { 0 };
clocks::TimerService* resolutionHolder { nullptr };

}

clocks::TimerService& CNbcTimer::defaultTimerService() { return clocks::PlatformTimerService(); }

clocks::PerformanceCounter& CNbcTimer::defaultCounter() { return clocks::MonotonicCounter::instance(); }

uint32_t CNbcTimer::ResolutionUsers() { return resolutionUsers.load(); }

CNbcTimer::CNbcTimer(clocks::TimerService& timers, clocks::PerformanceCounter& counter)
    : m_timers { timers }
    , m_counter { counter }
{
    std::lock_guard lock { resolutionMutex };
    if (resolutionUsers.load() == 0) {
        m_timers.beginPeriod();
        resolutionHolder = &m_timers;
    }
    resolutionUsers.fetch_add(1);
}

CNbcTimer::~CNbcTimer()
{
    Stop();
    std::lock_guard lock { resolutionMutex };
    if (resolutionUsers.fetch_sub(1) == 1) {
        resolutionHolder->endPeriod();
        resolutionHolder = nullptr;
    }
}

bool CNbcTimer::Start(double frequency, TimerCallback callback, void* context)
{
    if (frequency > 1000) // not a number passes here, as 1000 itself does
        return false;
    if (TimerId != 0)
        return false;
    int64_t counterFrequency = 0;
    if (!m_counter.frequency(counterFrequency))
        return false;

    // 1000 as a single-precision constant, divided in extended precision, rounded to a double.
    long double const exactPeriod = static_cast<long double>(1000.0f) / static_cast<long double>(frequency);
    double const period = static_cast<double>(exactPeriod);
    // At 0 Hz, below 0, for NaN or for a frequency so small that its period is not a 32-bit number
    // of milliseconds, the conversions below have no defined result and no timer could honour the
    // period. Refuse before anything is written.
    if (!(frequency > 0) || !std::isfinite(period) || !(period < 4294967296.0))
        return false;

    Frequency = frequency;
    Callback = callback;
    Context = context;

    double whole = 0;
    double const fraction = std::modf(period, &whole);
    SpinTicks
        = static_cast<int64_t>(std::trunc(0.001L * static_cast<long double>(static_cast<double>(counterFrequency)) * fraction + 0.5L));
    PeriodMs = static_cast<uint32_t>(static_cast<int64_t>(whole));

    m_tickCount.store(0, std::memory_order_relaxed);
    // No timer runs now, so the last run's count is final: it joins the life-long total.
    m_skippedInEarlierRuns += m_skippedTicks.exchange(0, std::memory_order_relaxed);
    m_tickDeadlineNs.store(0, std::memory_order_relaxed);
    // The service gets the true period, not PeriodMs: it schedules every deadline itself.
    TimerId = m_timers.setEvent(period, &CNbcTimer::TimerProc, this);
    return TimerId != 0;
}

void CNbcTimer::Stop()
{
    if (TimerId == 0)
        return;
    m_timers.killEvent(TimerId);
    TimerId = 0;
}

void CNbcTimer::WaitForTickInProgress()
{
    // Pairs with TimerProc: the owner stored Suspended (seq_cst) before this load, the timer
    // thread stores m_inCallback (seq_cst) before loading Suspended. Either the tick saw the flag
    // and skipped the callback, or the flag it stored is visible here and we wait for its end.
    for (int spins = 0; m_inCallback.load(std::memory_order_seq_cst); ++spins) {
        // Yield first (a tick is short); then sleep, so a real-time owner thread cannot keep the
        // timer thread from the processor it needs to finish.
        if (spins < 1000)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

void CNbcTimer::TimerProc(void* user, clocks::TimerTick const& tick)
{
    auto* clock = static_cast<CNbcTimer*>(user);
    if (clock == nullptr)
        return;
    clock->m_tickCount.fetch_add(1, std::memory_order_relaxed);
    uint64_t const skippedBefore = clock->m_skippedTicks.exchange(tick.skipped, std::memory_order_relaxed);
    clock->m_skippedJustBefore.store(tick.skipped >= skippedBefore ? tick.skipped - skippedBefore : 0, std::memory_order_relaxed);
    clock->m_tickDeadlineNs.store(tick.deadlineNs, std::memory_order_relaxed);
    if (clock->Callback == nullptr)
        return;

    clock->m_inCallback.store(true, std::memory_order_seq_cst);
    if (!clock->Suspended.load(std::memory_order_seq_cst))
        clock->Callback(clock, clock->Context);
    // Release: what the callback did is visible to the owner once WaitForTickInProgress returns.
    clock->m_inCallback.store(false, std::memory_order_release);
}
