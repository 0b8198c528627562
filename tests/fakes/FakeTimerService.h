// FakeTimerService: a periodic timer that a test drives by hand.
//
// setEvent accepts or refuses as the test says and only records the timer; nothing runs on its
// own. fire() delivers ticks synchronously on the calling thread, with deadlines n x period from
// 0, and skip() makes the next fire() report missed deadlines, as the real service does after a
// stall. A test may call fire() from a thread of its own (to hold a tick inside its callback);
// everything it reads was written before that thread started.
#pragma once

#include "platform/clock/TimerService.h"

#include <cstdint>
#include <vector>

namespace clocks {

class FakeTimerService final : public TimerService {
public:
    enum class Answer { Accept, Refuse };

    struct SetCall {
        double periodMs;
        TimerProc proc;
        void* user;
        uint32_t result;
    };

    void setAnswer(Answer answer) { m_answer = answer; }

    uint32_t setEvent(double periodMs, TimerProc proc, void* user) override;
    void killEvent(uint32_t id) override;
    void beginPeriod() override { ++beginPeriodCalls; }
    void endPeriod() override { ++endPeriodCalls; }
    void setPriority(TimerPriority priority) override { priorities.push_back(priority); }
    void setNormalScheduling(ThreadScheduling const& scheduling) override { normalSchedulings.push_back(scheduling); }

    // The running timer, if any (0 when none). Only one runs at a time in the tests that use this.
    uint32_t runningId() const { return m_running; }
    // Delivers `count` ticks of the running timer, one after the other; does nothing when none runs.
    void fire(int count = 1);
    // The next fire() first passes over `count` deadlines.
    void skip(uint64_t count) { m_pendingSkips += count; }

    std::vector<SetCall> setCalls;
    std::vector<uint32_t> killCalls;
    std::vector<TimerPriority> priorities;
    std::vector<ThreadScheduling> normalSchedulings;
    int beginPeriodCalls { 0 };
    int endPeriodCalls { 0 };

private:
    Answer m_answer { Answer::Accept };
    uint32_t m_lastId { 0 };
    uint32_t m_running { 0 };
    TimerTick m_tick;
    double m_periodMs { 0 };
    TimerProc m_proc { nullptr };
    void* m_user { nullptr };
    uint64_t m_pendingSkips { 0 };
};

}
