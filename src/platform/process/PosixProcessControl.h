// PosixProcessControl: process control on Linux.
//
// Priorities follow the mapping the program uses everywhere: the real-time priority class makes
// the clock's timer threads SCHED_FIFO (through the timer service they run on), any other class
// returns them to normal scheduling; the time-critical thread priority makes the calling thread
// SCHED_FIFO at the highest priority, any other value returns it to normal scheduling (the very
// policy read there when the thread's priority was last read as normal). Without
// CAP_SYS_NICE the kernel refuses SCHED_FIFO and the threads simply stay as they were. The
// priority class is process-wide state, kept here because Linux has no such thing.
//
// Helper programs are started with posix_spawn. One still running when the wait ends is reaped
// later by a small detached thread, so no zombie is left behind.
#pragma once

#include "platform/process/ProcessControl.h"

namespace clocks {
class TimerService;
}

namespace process {

class PosixProcessControl final : public ProcessControl {
public:
    // `clockTimers` is the service whose timer threads the priority class acts on; the default
    // is the process-wide one the clock uses.
    PosixProcessControl();
    explicit PosixProcessControl(clocks::TimerService& clockTimers);

    int32_t priorityClass() override;
    bool setPriorityClass(int32_t priorityClass) override;
    int32_t threadPriority() override;
    bool setThreadPriority(int32_t priority) override;
    bool fileExists(std::string const& path) override;
    std::string programFolder() override;
    std::optional<ProcessId> startProcess(std::string const& program, std::vector<std::string> const& arguments) override;
    WaitResult waitForProcess(ProcessId process, uint32_t timeoutMs) override;
    void sleepMs(uint32_t milliseconds) override;

private:
    clocks::TimerService& m_clockTimers;
};

}
