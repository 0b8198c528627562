// FakeProcessControl: records and answers.
#include "platform/process/FakeProcessControl.h"

namespace process {

std::string FakeProcessControl::Started::commandLine() const
{
    // A blank goes in only once the line holds something, so leading empty arguments add none, and
    // no arguments give an empty string.
    std::string line;
    for (auto const& argument : arguments) {
        if (!line.empty())
            line += ' ';
        line += argument;
    }
    return line;
}

bool FakeProcessControl::setPriorityClass(int32_t value)
{
    // Never refuses. The value is logged and becomes what priorityClass() answers next;
    // setThreadPriority works the same way.
    priorityClassCalls.push_back(value);
    currentPriorityClass = value;
    return true;
}

bool FakeProcessControl::setThreadPriority(int32_t value)
{
    threadPriorityCalls.push_back(value);
    currentThreadPriority = value;
    return true;
}

std::optional<ProcessId> FakeProcessControl::startProcess(std::string const& program, std::vector<std::string> const& arguments)
{
    started.push_back({ program, arguments });
    if (startOutcome == StartOutcome::Fail)
        return std::nullopt;
    // Ids count up from 1001, one for each successful start; a failed start uses none.
    return ++m_lastId;
}

WaitResult FakeProcessControl::waitForProcess(ProcessId process, uint32_t timeoutMs)
{
    // Answers the preset waitResult whatever the id or timeout, without checking that the id was
    // ever started.
    waited.push_back({ process, timeoutMs });
    return waitResult;
}

}
