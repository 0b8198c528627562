// Retrace mode's priorities on the real process control and the real timer threads, from the
// scheduling the process was started with; ctest runs this plain, under `chrt -f 10`, `chrt -b 0`
// and `nice -n 5 chrt -b 0`. Until the mode goes on, the window thread and the clock's timer
// thread keep that scheduling; switched on, they run SCHED_FIFO; switched off, both have exactly
// the one they started with again: policy, real-time priority and nice.
#include "platform/clock/ThreadScheduling.h"
#include "platform/clock/ThreadTimerService.h"
#include "platform/process/PosixProcessControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using clocks::ThreadScheduling;
using namespace std::chrono_literals;

// The timer thread's scheduling, as it saw it at its last tick.
struct Seen {
    std::atomic<int> ticks { 0 };
    std::atomic<int> policy { -1 };
    std::atomic<int> priority { -1 };
    std::atomic<int> nice { 99 };
    ThreadScheduling scheduling() const { return { policy.load(), priority.load(), nice.load() }; }
};

void Note(void* user, clocks::TimerTick const&)
{
    auto& seen = *static_cast<Seen*>(user);
    if (std::optional<ThreadScheduling> now = ThreadScheduling::Of(0)) {
        seen.policy = now->policy;
        seen.priority = now->priority;
        seen.nice = now->nice;
    }
    ++seen.ticks;
}

// A few more ticks, so the timer thread has taken the latest wish.
void AFewTicks(Seen const& seen)
{
    int const target = seen.ticks.load() + 3;
    for (auto deadline = std::chrono::steady_clock::now() + 10s; seen.ticks.load() < target && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(1ms);
}

std::string Describe(ThreadScheduling const& s)
{
    return "policy " + std::to_string(s.policy) + ", priority " + std::to_string(s.priority) + ", nice " + std::to_string(s.nice);
}

TEST(StartedPriority, KeptUntilRetraceModeAndGivenBackExactly)
{
    std::optional<ThreadScheduling> const started = ThreadScheduling::Of(0);
    ASSERT_TRUE(started);
    std::printf("started with %s\n", Describe(*started).c_str());

    clocks::ThreadTimerService timers;
    process::PosixProcessControl processes { timers };
    bool refused = false;
    // The window thread, as the main window reads and sets it; it starts as the process did.
    std::thread window([&] {
        process::PriorityHandle const process = processes.currentProcess();
        process::PriorityHandle const thread = processes.currentThread();
        int32_t const savedClass = processes.priorityClass(process);
        int32_t const savedThread = processes.threadPriority(thread);
        Seen seen;
        uint32_t const id = timers.setEvent(2.0, Note, &seen);
        ASSERT_NE(id, 0u);
        AFewTicks(seen);
        EXPECT_EQ(Describe(seen.scheduling()), Describe(*started)) << "the clock thread before retrace mode";
        EXPECT_EQ(Describe(*ThreadScheduling::Of(0)), Describe(*started)) << "the window thread before retrace mode";

        processes.setPriorityClass(process, process::kRealtimePriorityClass);
        if (!processes.setThreadPriority(thread, process::kThreadPriorityTimeCritical)) {
            refused = true;
            timers.killEvent(id);
            return;
        }
        AFewTicks(seen);
        // The kernel reads no nice value under SCHED_FIFO, though it keeps it for the way back.
        int const top = sched_get_priority_max(SCHED_FIFO);
        EXPECT_EQ(Describe(*ThreadScheduling::Of(0)), Describe({ SCHED_FIFO, top, 0 })) << "the window thread in retrace mode";
        EXPECT_EQ(Describe(seen.scheduling()), Describe({ SCHED_FIFO, top - 1, 0 })) << "the clock thread in retrace mode";

        processes.setPriorityClass(process, savedClass);
        processes.setThreadPriority(thread, savedThread);
        AFewTicks(seen);
        EXPECT_EQ(Describe(*ThreadScheduling::Of(0)), Describe(*started)) << "the window thread after retrace mode";
        EXPECT_EQ(Describe(seen.scheduling()), Describe(*started)) << "the clock thread after retrace mode";
        timers.killEvent(id);
    });
    window.join();
    if (refused)
        GTEST_SKIP() << "the system refuses SCHED_FIFO to this process: retrace mode's priorities cannot be tried here";
}

}
