// Win32TimerService: the real periodic timer on Windows, one thread per running timer.
//
// Each thread keeps absolute deadlines start + n x period on the performance counter
// (MonotonicCounter) and follows the shared schedule rule (TimerSchedule): missed deadlines are
// skipped and counted, never delivered in a burst. It sleeps on a waitable timer until a margin
// before the deadline and spins on the counter for the rest. The timer is a high-resolution one
// (CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, Windows 10 1803 and later); where the system refuses that,
// the thread holds timeBeginPeriod(1) for its life and sleeps on a plain waitable timer with a wider
// margin. beginPeriod and endPeriod hold timeBeginPeriod(1) for the process while any clock asks.
// The RealTime wish raises timer threads to THREAD_PRIORITY_HIGHEST, one below the time-critical
// priority the window thread takes in retrace mode.
#pragma once

#include "platform/clock/TimerService.h"
#include "platform/clock/TimerTable.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace clocks {

class Win32TimerService final : public TimerService {
public:
    // How long before a deadline the thread stops sleeping and starts to spin: on the
    // high-resolution timer, and on the plain one at 1 ms resolution.
    static constexpr int64_t kDefaultSpinMarginNs = 1'000'000;
    static constexpr int64_t kCoarseSpinMarginNs = 2'000'000;

    explicit Win32TimerService(TimerPriority priority = TimerPriority::Normal, int64_t spinMarginNs = kDefaultSpinMarginNs);
    // Kills every timer still running and gives back a resolution still held.
    ~Win32TimerService() override;
    Win32TimerService(Win32TimerService const&) = delete;
    Win32TimerService& operator=(Win32TimerService const&) = delete;

    // The process-wide service the clock uses unless it is given another.
    static Win32TimerService& instance();

    uint32_t setEvent(double periodMs, TimerProc proc, void* user) override;
    void killEvent(uint32_t id) override;
    void beginPeriod() override;
    void endPeriod() override;
    void setPriority(TimerPriority priority) override;
    void setNormalScheduling(ThreadScheduling const& scheduling) override;

    // How many timers are running.
    std::size_t running() const;
    // Whether this system gives timer threads the high-resolution waitable timer.
    static bool highResolutionTimers();

private:
    struct Timer;
    static void run(std::shared_ptr<Timer> timer, Win32TimerService* service);
    static void stopAndJoin(Timer& timer);

    int64_t const m_spinMarginNs;
    std::atomic<TimerPriority> m_priority;
    // The Win32 thread priority Normal stands for, offset (see Win32TimerService.cpp); 0 while none is named.
    std::atomic<int> m_normal { 0 };

    std::mutex m_resolutionMutex; // guards the count and the timeBeginPeriod call it makes
    int m_resolutionUsers { 0 };

    TimerTable<Timer> m_table;
};

}
