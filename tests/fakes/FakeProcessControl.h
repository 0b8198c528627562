// FakeProcessControl: process control for tests. It remembers every call, answers from values
// the test set, starts nothing and never sleeps.
#pragma once

#include "platform/process/ProcessControl.h"

#include <set>

namespace process {

class FakeProcessControl final : public ProcessControl {
public:
    enum class StartOutcome { Start, Fail };

    struct Started {
        std::string program;
        std::vector<std::string> arguments;
        // The arguments joined by single blanks, as a command line reads.
        std::string commandLine() const;
    };
    struct Waited {
        ProcessId process;
        uint32_t timeoutMs;
    };

    PriorityHandle currentProcess() override { return processHandle; }
    PriorityHandle currentThread() override { return threadHandle; }
    int32_t priorityClass(PriorityHandle process) override;
    bool setPriorityClass(PriorityHandle process, int32_t value) override;
    int32_t threadPriority(PriorityHandle thread) override;
    bool setThreadPriority(PriorityHandle thread, int32_t value) override;
    bool fileExists(std::string const& path) override { return existingFiles.count(path) != 0; }
    std::string programFolder() override { return folder; }
    std::optional<ProcessId> startProcess(std::string const& program, std::vector<std::string> const& arguments) override;
    WaitResult waitForProcess(ProcessId process, uint32_t timeoutMs) override;
    void sleepMs(uint32_t milliseconds) override { sleeps.push_back(milliseconds); }

    // What the fake answers.
    PriorityHandle processHandle { 4100 };
    PriorityHandle threadHandle { 4107 };
    int32_t currentPriorityClass { kNormalPriorityClass };
    int32_t currentThreadPriority { kThreadPriorityNormal };
    std::set<std::string> existingFiles;
    std::string folder { "/opt/korale/" };
    StartOutcome startOutcome { StartOutcome::Start };
    WaitResult waitResult { WaitResult::Exited };

    // What it was asked, in order.
    std::vector<int32_t> priorityClassCalls;
    std::vector<int32_t> threadPriorityCalls;
    // Every handle a priority call named, reads included, in order.
    std::vector<PriorityHandle> priorityHandles;
    std::vector<Started> started; // attempts, the failed ones included
    std::vector<Waited> waited;
    std::vector<uint32_t> sleeps;

private:
    ProcessId m_lastId { 1000 };
};

}
