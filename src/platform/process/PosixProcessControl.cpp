// PosixProcessControl: sched_setscheduler-style calls, /proc/self/exe, posix_spawn and waitpid.
#include "platform/process/PosixProcessControl.h"

#include "platform/clock/ThreadTimerService.h"

#include <atomic>
#include <cerrno>
#include <climits>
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

// The process's priority class as last set; the process starts in the normal class.
std::atomic<int32_t> currentPriorityClass { kNormalPriorityClass };

// The scheduling of this thread when a normal priority was last read here. Setting the normal
// priority puts exactly that back (a batch thread stays batch), not merely the default policy.
struct NormalScheduling {
    bool read { false };
    int policy { SCHED_OTHER };
    sched_param param {};
};
thread_local NormalScheduling normalScheduling;

}

PosixProcessControl::PosixProcessControl()
    : m_clockTimers { clocks::ThreadTimerService::instance() }
{
}

PosixProcessControl::PosixProcessControl(clocks::TimerService& clockTimers)
    : m_clockTimers { clockTimers }
{
}

int32_t PosixProcessControl::priorityClass() { return currentPriorityClass.load(); }

bool PosixProcessControl::setPriorityClass(int32_t priorityClass)
{
    currentPriorityClass.store(priorityClass);
    m_clockTimers.setPriority(priorityClass == kRealtimePriorityClass ? clocks::TimerPriority::RealTime : clocks::TimerPriority::Normal);
    return true;
}

int32_t PosixProcessControl::threadPriority()
{
    int policy = SCHED_OTHER;
    sched_param param {};
    if (pthread_getschedparam(pthread_self(), &policy, &param) != 0)
        return kThreadPriorityNormal;
    if (policy == SCHED_FIFO || policy == SCHED_RR)
        return kThreadPriorityTimeCritical;
    normalScheduling = { true, policy, param };
    return kThreadPriorityNormal;
}

bool PosixProcessControl::setThreadPriority(int32_t priority)
{
    sched_param param {};
    int policy = SCHED_OTHER;
    if (priority >= kThreadPriorityTimeCritical) {
        policy = SCHED_FIFO;
        param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    } else if (normalScheduling.read) {
        policy = normalScheduling.policy;
        param = normalScheduling.param;
    }
    return pthread_setschedparam(pthread_self(), policy, &param) == 0;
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
