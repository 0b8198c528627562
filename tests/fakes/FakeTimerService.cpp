// FakeTimerService: records the calls and delivers ticks when the test asks.
#include "fakes/FakeTimerService.h"

#include <cmath>

namespace clocks {

// A refusal returns 0 and changes nothing, but the call is still recorded. An acceptance takes a
// new id, replaces any running timer and starts its ticks and pending skips from zero.
uint32_t FakeTimerService::setEvent(double periodMs, TimerProc proc, void* user)
{
    uint32_t id = 0;
    if (m_answer == Answer::Accept) {
        id = ++m_lastId;
        m_running = id;
        m_periodMs = periodMs;
        m_proc = proc;
        m_user = user;
        m_tick = TimerTick {};
        m_tick.id = id;
        m_pendingSkips = 0;
    }
    setCalls.push_back({ periodMs, proc, user, id });
    return id;
}

void FakeTimerService::killEvent(uint32_t id)
{
    killCalls.push_back(id);
    // Killing 0 or an id that is no longer running is only recorded.
    if (id != 0 && id == m_running)
        m_running = 0;
}

void FakeTimerService::fire(int count)
{
    // The loop checks m_running before each tick, so a callback that kills the timer stops the
    // remaining ticks.
    for (int i = 0; i < count && m_running != 0; ++i) {
        m_tick.index += 1 + m_pendingSkips;
        m_tick.skipped += m_pendingSkips;
        m_pendingSkips = 0;
        // With a 2 ms period, skip(3) and then fire() move index from 0 to 4 and skipped to 3, and
        // deadlineNs becomes 4 x 2 x 1e6 = 8,000,000.
        m_tick.deadlineNs = std::llround(double(m_tick.index) * m_periodMs * 1e6);
        m_proc(m_user, m_tick);
    }
}

}
