// PosixProcessControl: sched_setscheduler-style calls, /proc/self/exe, posix_spawn and waitpid.
#include "platform/process/PosixProcessControl.h"

#include "platform/clock/ThreadScheduling.h"
#include "platform/clock/ThreadTimerService.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace process {

namespace {

using clocks::ThreadScheduling;

// A value that names a scheduling whole: this bit, then policy, real-time priority and nice + 20 a
// byte each. It lies outside the classes and thread priorities that are asked for by name.
constexpr int32_t kExactScheduling = 0x40000000;

int32_t valueOf(std::optional<ThreadScheduling> const& scheduling, int32_t normal)
{
    if (!scheduling || *scheduling == ThreadScheduling {})
        return normal;
    return kExactScheduling | (scheduling->policy & 0xFF) << 16 | (scheduling->priority & 0xFF) << 8 | ((scheduling->nice + 20) & 0xFF);
}

// The scheduling a value names; plain SCHED_OTHER at nice 0 for the normal values (and any other
// that names none).
ThreadScheduling schedulingOf(int32_t value)
{
    if ((value & kExactScheduling) == 0)
        return ThreadScheduling {};
    return ThreadScheduling { (value >> 16) & 0xFF, (value >> 8) & 0xFF, (value & 0xFF) - 20 };
}

}

PosixProcessControl::PosixProcessControl()
    : m_clockTimers { clocks::ThreadTimerService::instance() }
{
}

PosixProcessControl::PosixProcessControl(clocks::TimerService& clockTimers)
    : m_clockTimers { clockTimers }
{
}

PriorityHandle PosixProcessControl::currentProcess() { return PriorityHandle(getpid()); }

PriorityHandle PosixProcessControl::currentThread() { return PriorityHandle(gettid()); }

int32_t PosixProcessControl::priorityClass(PriorityHandle process)
{
    return valueOf(ThreadScheduling::Of(pid_t(process)), kNormalPriorityClass);
}

bool PosixProcessControl::setPriorityClass(PriorityHandle, int32_t priorityClass)
{
    // The class is the clock's: its timer threads take it at their next tick.
    if (priorityClass == kRealtimePriorityClass) {
        m_clockTimers.setPriority(clocks::TimerPriority::RealTime);
    } else {
        m_clockTimers.setNormalScheduling(schedulingOf(priorityClass));
        m_clockTimers.setPriority(clocks::TimerPriority::Normal);
    }
    return true;
}

int32_t PosixProcessControl::threadPriority(PriorityHandle thread)
{
    return valueOf(ThreadScheduling::Of(pid_t(thread)), kThreadPriorityNormal);
}

bool PosixProcessControl::setThreadPriority(PriorityHandle thread, int32_t priority)
{
    ThreadScheduling wanted = schedulingOf(priority);
    if (priority == kThreadPriorityTimeCritical) {
        std::optional<ThreadScheduling> now = ThreadScheduling::Of(pid_t(thread));
        // The nice value is kept: the kernel holds it under SCHED_FIFO too, for the way back.
        wanted = { SCHED_FIFO, sched_get_priority_max(SCHED_FIFO), now ? now->nice : 0 };
    }
    return wanted.ApplyTo(pid_t(thread));
}

bool PosixProcessControl::fileExists(std::string const& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string PosixProcessControl::programFolder()
{
    char path[PATH_MAX];
    ssize_t const length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "./";
    std::string program { path, std::size_t(length) };
    return program.substr(0, program.rfind('/') + 1);
}

std::optional<ProcessId> PosixProcessControl::startProcess(std::string const& program, std::vector<std::string> const& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto const& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    return ProcessId(pid);
}

WaitResult PosixProcessControl::waitForProcess(ProcessId process, uint32_t timeoutMs)
{
    auto const pid = pid_t(process);
    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        pid_t const result = waitpid(pid, nullptr, WNOHANG);
        if (result == pid || (result < 0 && errno != EINTR))
            return WaitResult::Exited; // ended, or not ours to wait for
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        int64_t const elapsedMs = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000;
        if (elapsedMs >= int64_t(timeoutMs))
            break;
        sleepMs(2);
    }
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
    }).detach();
    return WaitResult::TimedOut;
}

void PosixProcessControl::sleepMs(uint32_t milliseconds)
{
    timespec remaining { time_t(milliseconds / 1000), long(milliseconds % 1000) * 1'000'000L };
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) { }
}

}
