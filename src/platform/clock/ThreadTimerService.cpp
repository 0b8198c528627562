// ThreadTimerService: the timer threads and their schedule.
//
// A timer's thread is the only writer of its schedule; the service's table only lets killEvent
// find the thread to stop and join. The stop request is an atomic flag plus a condition variable
// so a long sleep (a 1 Hz timer sleeps for most of a second) ends at once when the timer is
// killed; the flag is also read while spinning, so the spin ends as promptly.
#include "platform/clock/ThreadTimerService.h"

#include "platform/clock/MonotonicCounter.h"
#include "platform/clock/PlatformTimerService.h"
#include "platform/clock/TimerSchedule.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <thread>

namespace clocks {

struct ThreadTimerService::Timer {
    uint32_t id { 0 };
    long double periodNs { 0 };
    TimerProc proc { nullptr };
    void* user { nullptr };
    int64_t startNs { 0 };

    std::atomic<bool> stop { false };
    std::mutex sleepMutex;
    std::condition_variable wake;
    std::thread thread;
};

namespace {

// The named normal scheduling in one word, so timer threads read it without a lock: bit 63 says
// one is named, then policy, priority and nice + 20 a byte each.
uint64_t pack(ThreadScheduling const& s)
{
    return uint64_t(1) << 63 | uint64_t(uint8_t(s.policy)) << 16 | uint64_t(uint8_t(s.priority)) << 8 | uint64_t(uint8_t(s.nice + 20));
}
std::optional<ThreadScheduling> unpack(uint64_t packed)
{
    if (packed == 0)
        return std::nullopt;
    return ThreadScheduling { int((packed >> 16) & 0xFF), int((packed >> 8) & 0xFF), int(packed & 0xFF) - 20 };
}

// Applies the service's wishes to the calling timer thread when they change. Both are
// attempts: a refused SCHED_FIFO (no CAP_SYS_NICE) leaves the thread as it was and is not
// retried until the wish changes again. The scheduling the thread started with is read at its
// first tick; Normal keeps it until the service names another.
class ThreadSettings {
public:
    void apply(TimerPriority priority, uint64_t normal, bool fineResolution)
    {
        if (!m_started) {
            m_started = true;
            m_startedWith = ThreadScheduling::Of(0);
            // Nothing to change yet while Normal means the scheduling the thread has.
            m_priority = TimerPriority::Normal;
            m_normal = 0;
        }
        if (priority != m_priority || (priority == TimerPriority::Normal && normal != m_normal)) {
            if (priority == TimerPriority::RealTime) {
                // One below the top, which the window thread takes in retrace mode.
                ThreadScheduling realTime { SCHED_FIFO, sched_get_priority_max(SCHED_FIFO) - 1, m_startedWith ? m_startedWith->nice : 0 };
                realTime.ApplyTo(0);
            } else if (std::optional<ThreadScheduling> target = normal ? unpack(normal) : m_startedWith) {
                target->ApplyTo(0);
            }
            m_priority = priority;
            m_normal = normal;
        }
        if (fineResolution != m_fineResolution) {
            // 0 returns the thread to the slack it inherited at creation.
            prctl(PR_SET_TIMERSLACK, fineResolution ? 1UL : 0UL, 0UL, 0UL, 0UL);
            m_fineResolution = fineResolution;
        }
    }

private:
    bool m_started { false };
    std::optional<ThreadScheduling> m_startedWith;
    TimerPriority m_priority { TimerPriority::Normal };
    uint64_t m_normal { 0 };
    bool m_fineResolution { false };
};

}

ThreadTimerService::ThreadTimerService(TimerPriority priority, int64_t spinMarginNs)
    : m_spinMarginNs { spinMarginNs }
    , m_priority { priority }
{
}

ThreadTimerService::~ThreadTimerService()
{
    for (auto& entry : m_table.takeAll())
        stopAndJoin(*entry.second);
}

ThreadTimerService& ThreadTimerService::instance()
{
    static ThreadTimerService service;
    return service;
}

TimerService& PlatformTimerService() { return ThreadTimerService::instance(); }

uint32_t ThreadTimerService::setEvent(double periodMs, TimerProc proc, void* user)
{
    std::optional<long double> const periodNs = AcceptedPeriodNs(periodMs, proc);
    if (!periodNs)
        return 0;

    auto timer = std::make_shared<Timer>();
    timer->periodNs = *periodNs;
    timer->proc = proc;
    timer->user = user;
    return m_table.add(std::move(timer), [this](std::shared_ptr<Timer> const& added) { added->thread = std::thread(run, added, this); });
}

void ThreadTimerService::killEvent(uint32_t id)
{
    if (std::shared_ptr<Timer> const timer = m_table.take(id))
        stopAndJoin(*timer);
}

void ThreadTimerService::stopAndJoin(Timer& timer)
{
    {
        // Under the sleep mutex, so the thread cannot test the flag and then miss the wake-up.
        std::lock_guard lock { timer.sleepMutex };
        timer.stop.store(true);
    }
    timer.wake.notify_all();
    if (timer.thread.get_id() == std::this_thread::get_id())
        timer.thread.detach(); // killed from its own proc: the thread ends when the proc returns
    else
        timer.thread.join();
}

void ThreadTimerService::beginPeriod() { ++m_resolutionUsers; }

void ThreadTimerService::endPeriod()
{
    int users = m_resolutionUsers.load();
    while (users > 0 && !m_resolutionUsers.compare_exchange_weak(users, users - 1)) { }
}

void ThreadTimerService::setPriority(TimerPriority priority) { m_priority = priority; }

void ThreadTimerService::setNormalScheduling(ThreadScheduling const& scheduling) { m_normal = pack(scheduling); }

std::size_t ThreadTimerService::running() const { return m_table.size(); }

void ThreadTimerService::run(std::shared_ptr<Timer> timer, ThreadTimerService* service)
{
    // The service outlives its timers (its destructor kills them), so reading its wishes here is safe.
    ThreadSettings settings;
    TimerTick tick;
    tick.id = timer->id;
    uint64_t n = 0;

    while (!timer->stop.load(std::memory_order_relaxed)) {
        settings.apply(service->m_priority.load(std::memory_order_relaxed), service->m_normal.load(std::memory_order_relaxed),
            service->m_resolutionUsers.load(std::memory_order_relaxed) > 0);

        ++n;
        int64_t deadline = DeadlineOf(timer->startNs, timer->periodNs, n);
        int64_t const wakeAt = deadline - service->m_spinMarginNs;
        if (MonotonicCounter::nowNs() < wakeAt) {
            std::unique_lock lock { timer->sleepMutex };
            auto const until = std::chrono::steady_clock::time_point { std::chrono::nanoseconds { wakeAt } };
            if (timer->wake.wait_until(lock, until, [&] { return timer->stop.load(); }))
                break;
        }
        int64_t now = MonotonicCounter::nowNs();
        while (now < deadline) {
            if (timer->stop.load(std::memory_order_relaxed))
                return;
            now = MonotonicCounter::nowNs();
        }

        // Too late for this deadline: deliver the latest one that has passed instead.
        if (uint64_t const deliver = DeadlineToDeliver(timer->startNs, timer->periodNs, n, now); deliver != n) {
            tick.skipped += deliver - n;
            n = deliver;
            deadline = DeadlineOf(timer->startNs, timer->periodNs, n);
        }
        tick.index = n;
        tick.deadlineNs = deadline;
        timer->proc(timer->user, tick);
    }
}

}
