// Win32TimerService: the timer threads, their waitable timers and their schedule.
//
// A timer's thread is the only writer of its schedule; the service's table only lets killEvent
// find the thread to stop and join. The stop request is an atomic flag plus a manual-reset event
// the thread waits on beside its waitable timer, so a long sleep (a 1 Hz timer sleeps for most of a
// second) ends at once when the timer is killed; the flag is also read while spinning.
#include "platform/win32/Win32TimerService.h"

#include "platform/clock/MonotonicCounter.h"
#include "platform/clock/PlatformTimerService.h"
#include "platform/clock/TimerSchedule.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>
#include <thread>
#include <timeapi.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace clocks {

struct Win32TimerService::Timer {
    uint32_t id { 0 };
    long double periodNs { 0 };
    TimerProc proc { nullptr };
    void* user { nullptr };
    int64_t startNs { 0 };

    std::atomic<bool> stop { false };
    HANDLE stopEvent { nullptr };
    std::thread thread;

    ~Timer()
    {
        if (stopEvent)
            CloseHandle(stopEvent);
    }
};

namespace {

// The named normal priority is kept as this plus the priority, so 0 can stand for "none named"
// while every Win32 priority (-15 to 15) stays apart from it.
constexpr int kNamedNormal = 1000;

// A waitable timer for one timer thread: the high-resolution kind where the system has it, else a
// plain one with the system timer at 1 ms for as long as it lives.
class WaitableTimer {
public:
    WaitableTimer()
        : m_handle { CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS) }
        , m_highResolution { m_handle != nullptr }
    {
        if (!m_handle) {
            m_handle = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
            m_heldPeriod = timeBeginPeriod(1) == TIMERR_NOERROR;
        }
    }
    ~WaitableTimer()
    {
        if (m_heldPeriod)
            timeEndPeriod(1);
        if (m_handle)
            CloseHandle(m_handle);
    }
    WaitableTimer(WaitableTimer const&) = delete;
    WaitableTimer& operator=(WaitableTimer const&) = delete;

    bool highResolution() const { return m_highResolution; }

    // Sleeps for `ns` or until `stopEvent` is set; returns false when it was set. Without a timer
    // at all it falls back on the event wait's own millisecond timeout.
    bool sleep(int64_t ns, HANDLE stopEvent) const
    {
        if (!m_handle)
            return WaitForSingleObject(stopEvent, DWORD(ns / 1'000'000)) == WAIT_TIMEOUT;
        LARGE_INTEGER due {};
        due.QuadPart = -std::max<int64_t>(ns / 100, 1); // relative, in 100 ns units
        if (!SetWaitableTimer(m_handle, &due, 0, nullptr, nullptr, FALSE))
            return WaitForSingleObject(stopEvent, DWORD(ns / 1'000'000)) == WAIT_TIMEOUT;
        HANDLE const handles[] { stopEvent, m_handle };
        return WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0;
    }

private:
    HANDLE m_handle;
    bool m_highResolution;
    bool m_heldPeriod { false };
};

// Applies the service's priority wish to the calling timer thread when it changes. A refusal
// leaves the thread as it was and is not retried until the wish changes again. Going to RealTime
// first reads the priority the thread has, and Normal gives back exactly that until the service
// names another: a thread that ran below or above normal returns there, not to normal.
class ThreadSettings {
public:
    void apply(TimerPriority priority, int normal)
    {
        if (priority == m_priority && (priority == TimerPriority::RealTime || normal == m_normal))
            return;
        if (priority == TimerPriority::RealTime) {
            if (m_priority != TimerPriority::RealTime)
                m_before = GetThreadPriority(GetCurrentThread());
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
        } else if (normal != 0) {
            SetThreadPriority(GetCurrentThread(), normal - kNamedNormal);
        } else if (m_before != THREAD_PRIORITY_ERROR_RETURN) {
            SetThreadPriority(GetCurrentThread(), m_before);
        }
        m_priority = priority;
        m_normal = normal;
    }

private:
    // The thread's own priority when it last went to RealTime.
    int m_before { THREAD_PRIORITY_ERROR_RETURN };
    TimerPriority m_priority { TimerPriority::Normal };
    int m_normal { 0 };
};

}

Win32TimerService::Win32TimerService(TimerPriority priority, int64_t spinMarginNs)
    : m_spinMarginNs { spinMarginNs }
    , m_priority { priority }
{
}

Win32TimerService::~Win32TimerService()
{
    for (auto& entry : m_table.takeAll())
        stopAndJoin(*entry.second);
    std::lock_guard lock { m_resolutionMutex };
    if (m_resolutionUsers > 0)
        timeEndPeriod(1);
}

Win32TimerService& Win32TimerService::instance()
{
    static Win32TimerService service;
    return service;
}

TimerService& PlatformTimerService() { return Win32TimerService::instance(); }

bool Win32TimerService::highResolutionTimers()
{
    static bool const available = [] {
        HANDLE const probe = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (!probe)
            return false;
        CloseHandle(probe);
        return true;
    }();
    return available;
}

uint32_t Win32TimerService::setEvent(double periodMs, TimerProc proc, void* user)
{
    std::optional<long double> const periodNs = AcceptedPeriodNs(periodMs, proc);
    if (!periodNs)
        return 0;

    auto timer = std::make_shared<Timer>();
    timer->periodNs = *periodNs;
    timer->proc = proc;
    timer->user = user;
    timer->stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!timer->stopEvent)
        return 0;
    return m_table.add(std::move(timer), [this](std::shared_ptr<Timer> const& added) { added->thread = std::thread(run, added, this); });
}

void Win32TimerService::killEvent(uint32_t id)
{
    if (std::shared_ptr<Timer> const timer = m_table.take(id))
        stopAndJoin(*timer);
}

void Win32TimerService::stopAndJoin(Timer& timer)
{
    timer.stop.store(true);
    SetEvent(timer.stopEvent);
    if (timer.thread.get_id() == std::this_thread::get_id())
        timer.thread.detach(); // killed from its own proc: the thread ends when the proc returns
    else
        timer.thread.join();
}

void Win32TimerService::beginPeriod()
{
    std::lock_guard lock { m_resolutionMutex };
    if (m_resolutionUsers++ == 0)
        timeBeginPeriod(1);
}

void Win32TimerService::endPeriod()
{
    std::lock_guard lock { m_resolutionMutex };
    if (m_resolutionUsers > 0 && --m_resolutionUsers == 0)
        timeEndPeriod(1);
}

void Win32TimerService::setPriority(TimerPriority priority) { m_priority = priority; }

void Win32TimerService::setNormalScheduling(ThreadScheduling const& scheduling) { m_normal = kNamedNormal + scheduling.priority; }

std::size_t Win32TimerService::running() const { return m_table.size(); }

void Win32TimerService::run(std::shared_ptr<Timer> timer, Win32TimerService* service)
{
    // The service outlives its timers (its destructor kills them), so reading its wishes here is safe.
    WaitableTimer waitable;
    int64_t const margin = waitable.highResolution() ? service->m_spinMarginNs : std::max(service->m_spinMarginNs, kCoarseSpinMarginNs);
    ThreadSettings settings;
    TimerTick tick;
    tick.id = timer->id;
    uint64_t n = 0;

    while (!timer->stop.load(std::memory_order_relaxed)) {
        settings.apply(service->m_priority.load(std::memory_order_relaxed), service->m_normal.load(std::memory_order_relaxed));

        ++n;
        int64_t deadline = DeadlineOf(timer->startNs, timer->periodNs, n);
        int64_t const wakeAt = deadline - margin;
        if (int64_t const ahead = wakeAt - MonotonicCounter::nowNs(); ahead > 0) {
            if (!waitable.sleep(ahead, timer->stopEvent))
                break;
        }
        int64_t now = MonotonicCounter::nowNs();
        while (now < deadline) {
            if (timer->stop.load(std::memory_order_relaxed))
                return;
            YieldProcessor();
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
