// RetraceDriver: the requests and the registration tool's command lines.
#include "timing/RetraceDriver.h"

#include "platform/process/ProcessControl.h"

#include <string>
#include <vector>

namespace {

// The tool's arguments: "/<verb> /c <folder><driver>.SYS", the folder empty for removal. They go
// to the tool as separate words so that a folder with blanks in its name stays one argument.
std::vector<std::string> ToolArguments(char verb, std::string const& folder)
{
    char option[3] = { '/', verb, '\0' };
    // For removal the empty folder leaves just the driver's file name.
    return { option, "/c", folder + retrace::kRetraceDriverName + ".SYS" };
}

bool RunRetraceTool(process::ProcessControl& processes, std::string const& tool, char verb, std::string const& folder, uint32_t waitMs)
{
    auto const started = processes.startProcess(tool, ToolArguments(verb, folder));
    if (!started)
        return false;
    // The wait's outcome is not looked at: a started tool counts as success even if it runs past
    // waitMs.
    processes.waitForProcess(*started, waitMs);
    return true;
}

}

void OpenRetraceDriver(retrace::RetraceDevice& device, int32_t& handle)
{
    handle = -1;
    handle = device.open(retrace::kRetraceDevicePath);
}

void CloseRetraceDriver(retrace::RetraceDevice& device, int32_t& handle)
{
    // -1 marks a closed handle, so closing twice does nothing the second time.
    if (handle == -1)
        return;
    device.close(handle);
    handle = -1;
}

bool ProbeRetraceDriver(retrace::RetraceDevice& device, int32_t handle)
{
    uint32_t value = 0;
    // Short-circuit: TEST is only sent when QUERY succeeded with a value of at least 256.
    if (!device.control(handle, IOCTL_RETRACE_QUERY, nullptr, 0, &value, sizeof value) || value < 256)
        return false;
    uint32_t const input = 0;
    // Reset so that the QUERY result left in value cannot make TEST pass.
    value = 0;
    return device.control(handle, IOCTL_RETRACE_TEST, &input, sizeof input, &value, sizeof value) && value != 0;
}

bool WaitForRetrace(retrace::RetraceDevice& device, int32_t handle)
{
    uint32_t const input = 1;
    // The input word is 1 and no output is read back.
    return device.control(handle, IOCTL_RETRACE_WAIT, &input, sizeof input, nullptr, 0);
}

std::optional<std::string> FindRetraceTool(process::ProcessControl& processes)
{
    // The current directory is tried first, and the name is prefixed with "./" so that it is taken
    // from there.
    if (processes.fileExists(kRetraceToolName))
        return std::string("./") + kRetraceToolName;
    // programFolder is joined without a separator, so it has to end with one.
    std::string const besideProgram = processes.programFolder() + kRetraceToolName;
    if (processes.fileExists(besideProgram))
        return besideProgram;
    return std::nullopt;
}

bool RegisterRetraceDriver(process::ProcessControl& processes, std::string const& tool, uint32_t waitMs)
{
    // Registration names the driver by the program's folder; removal passes no folder.
    return RunRetraceTool(processes, tool, 'i', processes.programFolder(), waitMs);
}

bool UnregisterRetraceDriver(process::ProcessControl& processes, std::string const& tool, uint32_t waitMs)
{
    return RunRetraceTool(processes, tool, 'u', "", waitMs);
}
