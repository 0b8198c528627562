// PosixProcessControl: process control on Linux.
//
// Priorities follow the mapping the program uses everywhere: the real-time priority class makes
// the clock's timer threads SCHED_FIFO (through the timer service they run on); the time-critical
// thread priority makes the named thread SCHED_FIFO at the highest priority. Linux has no
// priority class: the class of a process is read from the scheduling of its main thread, which
// its threads start with. Whatever is read comes back as a value that names that scheduling
// whole (policy, real-time priority, nice), and setting that value restores exactly it: the class
// to the timer threads, the thread priority to the thread. A plain SCHED_OTHER at nice 0 reads as
// the normal class and priority. Without CAP_SYS_NICE the kernel refuses SCHED_FIFO and the
// threads simply stay as they were.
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

    PriorityHandle currentProcess() override;
    PriorityHandle currentThread() override;
    int32_t priorityClass(PriorityHandle process) override;
    bool setPriorityClass(PriorityHandle process, int32_t priorityClass) override;
    int32_t threadPriority(PriorityHandle thread) override;
    bool setThreadPriority(PriorityHandle thread, int32_t priority) override;
    bool fileExists(std::string const& path) override;
    std::string programFolder() override;
    std::optional<ProcessId> startProcess(std::string const& program, std::vector<std::string> const& arguments) override;
    WaitResult waitForProcess(ProcessId process, uint32_t timeoutMs) override;
    void sleepMs(uint32_t milliseconds) override;

private:
    clocks::TimerService& m_clockTimers;
};

}
