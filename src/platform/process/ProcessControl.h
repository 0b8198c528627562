// ProcessControl: what the program asks of the operating system about processes: the priority of
// the process and of the calling thread, whether a file exists, where the program lives, and
// starting a helper program and waiting for it.
//
// Priorities are plain numbers, so the code that saves and restores them keeps them as it read
// them: a priority class (normal 0x20, real-time 0x100) and a thread priority (normal 0,
// time-critical 15); each implementation maps them onto its system's scheduling. Setting one is an attempt; callers
// ignore refusals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace process {

inline constexpr int32_t kNormalPriorityClass = 0x20;
inline constexpr int32_t kRealtimePriorityClass = 0x100;
inline constexpr int32_t kThreadPriorityNormal = 0;
inline constexpr int32_t kThreadPriorityTimeCritical = 15;

// A started helper process, until it has been waited for.
using ProcessId = int64_t;

enum class WaitResult { Exited, TimedOut };

class ProcessControl {
public:
    virtual ~ProcessControl() = default;

    virtual int32_t priorityClass() = 0;
    virtual bool setPriorityClass(int32_t priorityClass) = 0;
    // Of the calling thread.
    virtual int32_t threadPriority() = 0;
    virtual bool setThreadPriority(int32_t priority) = 0;

    virtual bool fileExists(std::string const& path) = 0;
    // The folder of the running program, with a trailing slash.
    virtual std::string programFolder() = 0;

    // Starts `program` (a path) with `arguments` (argv[1] onwards). Returns nothing when it could
    // not be started.
    virtual std::optional<ProcessId> startProcess(std::string const& program, std::vector<std::string> const& arguments) = 0;
    // Waits up to `timeoutMs` for the process to end and lets go of it either way; the id is not
    // valid afterwards.
    virtual WaitResult waitForProcess(ProcessId process, uint32_t timeoutMs) = 0;

    virtual void sleepMs(uint32_t milliseconds) = 0;
};

}
