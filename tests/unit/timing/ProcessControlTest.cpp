// PosixProcessControl: the program folder, file tests, starting and waiting for a helper, and the
// priority mapping (the real-time class reaches the clock's timer threads; a thread priority read
// comes back exactly). StartedPriorityTest runs the whole round under the schedulings a user may
// start the program with.
#include "platform/process/PosixProcessControl.h"

#include "fakes/FakeTimerService.h"
#include "platform/clock/ThreadScheduling.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sched.h>
#include <thread>

using process::PosixProcessControl;

namespace {

TEST(RetraceToolProcess, ProgramFolderHoldsThisProgram)
{
    PosixProcessControl processes;
    std::string const folder = processes.programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(processes.fileExists(folder + program_invocation_short_name));
    EXPECT_FALSE(processes.fileExists(folder)); // a folder is not a file
    EXPECT_FALSE(processes.fileExists(folder + "no-such-file"));
}

TEST(RetraceToolProcess, StartsAndWaitsForAHelper)
{
    PosixProcessControl processes;
    auto const finished = processes.startProcess("/bin/sh", { "-c", "exit 3" });
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(processes.waitForProcess(*finished, 10000), process::WaitResult::Exited);

    EXPECT_FALSE(processes.startProcess("/nonexistent/regdrv", { "/u", "/c", "VRETRACE.SYS" }).has_value());

    auto const slow = processes.startProcess("/bin/sleep", { "30" });
    ASSERT_TRUE(slow.has_value());
    EXPECT_EQ(processes.waitForProcess(*slow, 20), process::WaitResult::TimedOut);
    kill(pid_t(*slow), SIGKILL); // the reaper collects it
}

TEST(RetracePriority, RealtimeClassReachesTheClockTimersAndTheClassReadComesBack)
{
    clocks::FakeTimerService timers;
    PosixProcessControl processes { timers };
    process::PriorityHandle const self = processes.currentProcess();
    int32_t const saved = processes.priorityClass(self);

    processes.setPriorityClass(self, process::kRealtimePriorityClass);
    processes.setPriorityClass(self, saved);
    EXPECT_EQ(timers.priorities, (std::vector { clocks::TimerPriority::RealTime, clocks::TimerPriority::Normal }));
    // Normal is named as the scheduling the process's main thread has, which this is.
    EXPECT_EQ(timers.normalSchedulings, (std::vector { *clocks::ThreadScheduling::Of(0) }));
}

// A window thread that started as a batch thread goes back to batch at its nice value, not to the
// default policy.
TEST(RetracePriority, ThreadPriorityReadIsRestoredExactly)
{
    // On a thread of its own, so the test runner never runs real-time.
    std::thread window([] {
        clocks::ThreadScheduling const batch { SCHED_BATCH, 0, 3 };
        ASSERT_TRUE(batch.ApplyTo(0));
        PosixProcessControl processes;
        process::PriorityHandle const self = processes.currentThread();
        int32_t const saved = processes.threadPriority(self);
        EXPECT_NE(saved, process::kThreadPriorityNormal);
        bool const raised = processes.setThreadPriority(self, process::kThreadPriorityTimeCritical);
        // Without CAP_SYS_NICE the request is refused and the thread stays as it was.
        EXPECT_EQ(clocks::ThreadScheduling::Of(0)->policy, raised ? SCHED_FIFO : SCHED_BATCH);
        processes.setThreadPriority(self, saved);
        EXPECT_EQ(clocks::ThreadScheduling::Of(0), batch);
    });
    window.join();
}

}
