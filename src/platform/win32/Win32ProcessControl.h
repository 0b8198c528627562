// Win32ProcessControl: process control on Windows.
//
// The interface's numbers are Win32's own, so they pass straight through: the priority class of
// the process (GetPriorityClass / SetPriorityClass; without the privilege Windows quietly gives
// HIGH_PRIORITY_CLASS for REALTIME_PRIORITY_CLASS) and the priority of a thread (GetThreadPriority /
// SetThreadPriority). The class is also passed to the clock's timer service, which raises its
// timer threads under the real-time class and gives them back exactly the priority they had before
// it under any other. Handles are the pseudo-handles of GetCurrentProcess and GetCurrentThread, so
// a thread handle means the thread that uses it.
//
// Helper programs are started with CreateProcessW; a process id is its process handle, which
// waitForProcess closes whether or not it ended in time.
#pragma once

#include "platform/process/ProcessControl.h"

namespace clocks {
class TimerService;
}

namespace process {

class Win32ProcessControl final : public ProcessControl {
public:
    // `clockTimers` is the service whose timer threads the priority class acts on; the default
    // is the process-wide one the clock uses.
    Win32ProcessControl();
    explicit Win32ProcessControl(clocks::TimerService& clockTimers);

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

    // The command line CreateProcessW is given for `program` and `arguments`, quoted so the
    // program's C runtime splits it back into exactly these words.
    static std::wstring commandLine(std::string const& program, std::vector<std::string> const& arguments);

private:
    clocks::TimerService& m_clockTimers;
};

}
