// TimerTable: the running timers of a timer service, by id, and the period check both services
// make before they start one.
//
// Each timer service keeps its own kind of timer (how a thread sleeps differs per platform), but the
// table around them is the same: ids that are never 0 and never reused while a timer with that id
// runs, a thread started under the table's lock so the id and the thread appear together, and
// removal before the thread is stopped and joined, so the lock is never held while a timer runs
// its proc or while it is joined.
#pragma once

#include "platform/clock/MonotonicCounter.h"
#include "platform/clock/TimerService.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

namespace clocks {

// The period in nanoseconds for a timer asked for with `periodMs` and `proc`, or none for a
// request no timer can serve: no proc, a period that is not finite and positive, or one of
// centuries (a deadline must stay representable for far longer than any run).
inline std::optional<long double> AcceptedPeriodNs(double periodMs, TimerProc proc)
{
    if (!std::isfinite(periodMs) || !(periodMs > 0) || proc == nullptr)
        return std::nullopt;
    long double const periodNs = (long double)periodMs * 1'000'000.0L;
    if (periodNs > 1e18L)
        return std::nullopt;
    return periodNs;
}

// Timer must have `uint32_t id` and `int64_t startNs`, which the table sets.
template <typename Timer> class TimerTable {
public:
    using Timers = std::map<uint32_t, std::shared_ptr<Timer>>;

    // Gives the timer the next free id and its start time, then starts its thread with
    // `start(timer)` and files it. Returns the id, or 0 when the thread could not be started.
    template <typename Start> uint32_t add(std::shared_ptr<Timer> timer, Start&& start)
    {
        std::lock_guard lock { m_mutex };
        uint32_t id = m_lastId;
        do {
            ++id;
        } while (id == 0 || m_timers.count(id) != 0);
        m_lastId = id;
        timer->id = id;
        timer->startNs = MonotonicCounter::nowNs();
        try {
            start(timer);
        } catch (std::system_error const&) {
            return 0; // no thread, no timer
        }
        m_timers.emplace(id, std::move(timer));
        return id;
    }

    // Takes the timer out of the table, for the caller to stop; null when there is none.
    std::shared_ptr<Timer> take(uint32_t id)
    {
        std::lock_guard lock { m_mutex };
        auto found = m_timers.find(id);
        if (found == m_timers.end())
            return nullptr;
        std::shared_ptr<Timer> timer = std::move(found->second);
        m_timers.erase(found);
        return timer;
    }

    // Takes every timer out, for the service's destructor to stop.
    Timers takeAll()
    {
        Timers timers;
        std::lock_guard lock { m_mutex };
        timers.swap(m_timers);
        return timers;
    }

    std::size_t size() const
    {
        std::lock_guard lock { m_mutex };
        return m_timers.size();
    }

private:
    mutable std::mutex m_mutex; // guards the table and the id counter, never held while a timer runs its proc
    Timers m_timers;
    uint32_t m_lastId { 0 };
};

}
