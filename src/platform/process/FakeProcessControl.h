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

    int32_t priorityClass() override { return currentPriorityClass; }
    bool setPriorityClass(int32_t value) override;
    int32_t threadPriority() override { return currentThreadPriority; }
    bool setThreadPriority(int32_t value) override;
    bool fileExists(std::string const& path) override { return existingFiles.count(path) != 0; }
    std::string programFolder() override { return folder; }
    std::optional<ProcessId> startProcess(std::string const& program, std::vector<std::string> const& arguments) override;
    WaitResult waitForProcess(ProcessId process, uint32_t timeoutMs) override;
    void sleepMs(uint32_t milliseconds) override { sleeps.push_back(milliseconds); }

    // What the fake answers.
    int32_t currentPriorityClass { kNormalPriorityClass };
    int32_t currentThreadPriority { kThreadPriorityNormal };
    std::set<std::string> existingFiles;
    std::string folder { "/opt/korale/" };
    StartOutcome startOutcome { StartOutcome::Start };
    WaitResult waitResult { WaitResult::Exited };

    // What it was asked, in order.
    std::vector<int32_t> priorityClassCalls;
    std::vector<int32_t> threadPriorityCalls;
    std::vector<Started> started; // attempts, the failed ones included
    std::vector<Waited> waited;
    std::vector<uint32_t> sleeps;

private:
    ProcessId m_lastId { 1000 };
};

}
