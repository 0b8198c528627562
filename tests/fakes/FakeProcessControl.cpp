// FakeProcessControl: records and answers.
#include "fakes/FakeProcessControl.h"

namespace process {

// Only the arguments are joined; the program is left out. { "-a", "b" } gives "-a b", and no
// arguments give an empty string.
std::string FakeProcessControl::Started::commandLine() const
{
    std::string line;
    for (auto const& argument : arguments) {
        if (!line.empty())
            line += ' ';
        line += argument;
    }
    return line;
}

// Reads are logged in priorityHandles as well as writes.
int32_t FakeProcessControl::priorityClass(PriorityHandle process)
{
    priorityHandles.push_back(process);
    return currentPriorityClass;
}

int32_t FakeProcessControl::threadPriority(PriorityHandle thread)
{
    priorityHandles.push_back(thread);
    return currentThreadPriority;
}

// Each setter logs the value and makes it the current one, so a later read returns it. Setters
// always report success.
bool FakeProcessControl::setPriorityClass(PriorityHandle process, int32_t value)
{
    priorityHandles.push_back(process);
    priorityClassCalls.push_back(value);
    currentPriorityClass = value;
    return true;
}

bool FakeProcessControl::setThreadPriority(PriorityHandle thread, int32_t value)
{
    priorityHandles.push_back(thread);
    threadPriorityCalls.push_back(value);
    currentThreadPriority = value;
    return true;
}

// The attempt is recorded before the outcome is checked, so failed starts show up in started. Only
// successful starts use an id, counting up from 1001.
std::optional<ProcessId> FakeProcessControl::startProcess(std::string const& program, std::vector<std::string> const& arguments)
{
    started.push_back({ program, arguments });
    if (startOutcome == StartOutcome::Fail)
        return std::nullopt;
    return ++m_lastId;
}

// The same waitResult is returned whatever process and timeout are passed.
WaitResult FakeProcessControl::waitForProcess(ProcessId process, uint32_t timeoutMs)
{
    waited.push_back({ process, timeoutMs });
    return waitResult;
}

}
