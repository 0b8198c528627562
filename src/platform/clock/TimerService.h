// TimerService: the platform's periodic timer. A periodic timer calls a function on a thread of
// the service, once for every deadline start + n x period (n = 1, 2, ...), until it is killed.
//
// The service, not its user, owns the schedule: a tick is delivered at its true deadline, and a
// tick that could not be delivered within a period of its deadline (the machine stalled, or the
// previous call ran long) is not made up in a burst. Those deadlines are skipped and counted, and
// the next delivered tick is the latest deadline that has passed.
#pragma once

#include "platform/clock/ThreadScheduling.h"

#include <cstdint>

namespace clocks {

// What the service tells the timer function about the tick it delivers.
struct TimerTick {
    uint32_t id { 0 }; // the timer's id, as setEvent returned it
    uint64_t index { 0 }; // n of the deadline start + n x period, from 1; grows by 1 + the deadlines just skipped
    int64_t deadlineNs { 0 }; // the deadline on the service's time base (CLOCK_MONOTONIC ns for the real one)
    uint64_t skipped { 0 }; // deadlines skipped since the timer was set, this tick's included
};

// Called on the service's thread; `user` is the word given to setEvent.
using TimerProc = void (*)(void* user, TimerTick const& tick);

// Whether timer threads should try to run real-time (SCHED_FIFO). A refusal is ignored.
enum class TimerPriority { Normal, RealTime };

class TimerService {
public:
    virtual ~TimerService() = default;

    // Starts a periodic timer. Returns its id (never 0), or 0 when the service refuses, which it
    // does for a period that is not a finite positive number of milliseconds.
    virtual uint32_t setEvent(double periodMs, TimerProc proc, void* user) = 0;
    // Ends the timer and waits until its thread is gone: once this returns, `proc` is not running
    // for it and will not be called again. An unknown id is ignored.
    virtual void killEvent(uint32_t id) = 0;

    // The finest timer resolution, asked for by the first clock and given back by the last one.
    // Calls nest: the resolution is held while more begins than ends have been made.
    virtual void beginPeriod() = 0;
    virtual void endPeriod() = 0;

    // The scheduling wish for timer threads, applied to running timers at their next tick and to
    // new ones from their start.
    virtual void setPriority(TimerPriority priority) = 0;
    // What Normal means from now on: exactly this scheduling. Until it is named, Normal leaves a
    // timer thread as it was started (threads start with the scheduling of the thread that made
    // them) and gives that back after RealTime.
    virtual void setNormalScheduling(ThreadScheduling const& scheduling) = 0;
};

}
