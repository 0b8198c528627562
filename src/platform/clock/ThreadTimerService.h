// ThreadTimerService: the real periodic timer, one thread per running timer.
//
// Each thread keeps absolute deadlines start + n x period on CLOCK_MONOTONIC. It sleeps with
// clock_nanosleep until a margin before the deadline (the kernel wakes sleepers 50-140 us late
// on this kind of machine) and spins on the clock for the rest, so ticks land on their deadline
// rather than after it. Deadlines that passed more than a period ago are skipped and counted
// (see TimerService). While the resolution is held (beginPeriod) the timer threads run with a
// timer slack of 1 ns instead of the default 50 us.
#pragma once

#include "platform/clock/TimerService.h"
#include "platform/clock/TimerTable.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace clocks {

class ThreadTimerService final : public TimerService {
public:
    static constexpr int64_t kDefaultSpinMarginNs = 300'000;

    explicit ThreadTimerService(TimerPriority priority = TimerPriority::Normal, int64_t spinMarginNs = kDefaultSpinMarginNs);
    // Kills every timer still running.
    ~ThreadTimerService() override;
    ThreadTimerService(ThreadTimerService const&) = delete;
    ThreadTimerService& operator=(ThreadTimerService const&) = delete;

    // The process-wide service the clock uses unless it is given another.
    static ThreadTimerService& instance();

    uint32_t setEvent(double periodMs, TimerProc proc, void* user) override;
    void killEvent(uint32_t id) override;
    void beginPeriod() override;
    void endPeriod() override;
    void setPriority(TimerPriority priority) override;
    void setNormalScheduling(ThreadScheduling const& scheduling) override;

    // How many timers are running.
    std::size_t running() const;

private:
    struct Timer;
    static void run(std::shared_ptr<Timer> timer, ThreadTimerService* service);
    static void stopAndJoin(Timer& timer);

    int64_t const m_spinMarginNs;
    std::atomic<int> m_resolutionUsers { 0 };
    std::atomic<TimerPriority> m_priority;
    // The scheduling Normal stands for, packed (see ThreadTimerService.cpp); 0 while none is named.
    std::atomic<uint64_t> m_normal { 0 };

    TimerTable<Timer> m_table;
};

}
