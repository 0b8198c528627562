// PosixProcessControl: the program folder, file tests, starting and waiting for a helper, and the
// priority mapping (the real-time class reaches the clock's timer threads; the thread priority
// round-trips on the calling thread).
#include "platform/process/PosixProcessControl.h"

#include "platform/clock/FakeTimerService.h"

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

TEST(RetracePriority, RealtimeClassReachesTheClockTimers)
{
    clocks::FakeTimerService timers;
    PosixProcessControl processes { timers };
    int32_t const saved = processes.priorityClass();
    EXPECT_EQ(saved, process::kNormalPriorityClass);

    processes.setPriorityClass(process::kRealtimePriorityClass);
    EXPECT_EQ(processes.priorityClass(), process::kRealtimePriorityClass);
    processes.setPriorityClass(saved);
    EXPECT_EQ(processes.priorityClass(), saved);
    EXPECT_EQ(timers.priorities, (std::vector { clocks::TimerPriority::RealTime, clocks::TimerPriority::Normal }));
}

TEST(RetracePriority, ThreadPriorityIsRestoredExactly)
{
    // On a thread of its own, so the test runner never runs real-time.
    std::thread window([] {
        PosixProcessControl processes;
        int32_t const saved = processes.threadPriority();
        EXPECT_EQ(saved, process::kThreadPriorityNormal);
        bool const raised = processes.setThreadPriority(process::kThreadPriorityTimeCritical);
        // Without CAP_SYS_NICE the request is refused and the thread stays as it was.
        EXPECT_EQ(processes.threadPriority(), raised ? process::kThreadPriorityTimeCritical : saved);
        processes.setThreadPriority(saved);
        EXPECT_EQ(processes.threadPriority(), saved);
    });
    window.join();
}

// A window thread that started as a batch thread goes back to batch, not to the default policy.
TEST(RetracePriority, NormalPriorityRestoresTheSchedulingReadBefore)
{
    std::thread window([] {
        sched_param none {};
        ASSERT_EQ(pthread_setschedparam(pthread_self(), SCHED_BATCH, &none), 0);
        PosixProcessControl processes;
        int32_t const saved = processes.threadPriority();
        EXPECT_EQ(saved, process::kThreadPriorityNormal);
        processes.setThreadPriority(process::kThreadPriorityTimeCritical);
        processes.setThreadPriority(saved);
        int policy = -1;
        sched_param param {};
        pthread_getschedparam(pthread_self(), &policy, &param);
        EXPECT_EQ(policy, SCHED_BATCH);
    });
    window.join();
}

}
