// RetraceDriver: the client side of the vertical-retrace driver. It opens and closes the driver
// through a RetraceDevice, checks that it works (QUERY, then TEST), waits for a retrace (WAIT),
// and registers or removes the driver by running the registration tool `regdrv`, found in the
// current directory or beside the program.
//
// The driver is registered by the tool before it can be opened, and is opened for reading and
// writing by name (kRetraceDevicePath). The request codes live with the device interface, which
// answers them.
#pragma once

#include "platform/retrace/RetraceDevice.h"

#include <cstdint>
#include <optional>
#include <string>

namespace process {
class ProcessControl;
}

using retrace::IOCTL_RETRACE_QUERY;
using retrace::IOCTL_RETRACE_TEST;
using retrace::IOCTL_RETRACE_WAIT;

// The registration tool's file name, looked for in the current directory, then in the program's folder.
#ifdef _WIN32
inline constexpr char kRetraceToolName[] = "regdrv.exe";
#else
inline constexpr char kRetraceToolName[] = "regdrv";
#endif
// How long registration waits for the tool before going on without it.
inline constexpr uint32_t kRetraceToolWaitMs = 10000;

// Sets `handle` to -1, then to the handle of the opened driver (-1 when it cannot be opened).
void OpenRetraceDriver(retrace::RetraceDevice& device, int32_t& handle);
// Closes `handle` unless it is -1, and sets it to -1.
void CloseRetraceDriver(retrace::RetraceDevice& device, int32_t& handle);
// True only if QUERY succeeds with a value of at least 256 and then TEST succeeds with a value
// other than 0. TEST is not sent when QUERY fails.
bool ProbeRetraceDriver(retrace::RetraceDevice& device, int32_t handle);
// One WAIT request: returns when the next vertical retrace begins. The result says whether the
// device carried it out; the plane is shown either way.
bool WaitForRetrace(retrace::RetraceDevice& device, int32_t handle);

// The path to start the registration tool by: "./regdrv" when it is in the current directory,
// else the one in the program's folder; nothing when neither exists. A program started from a
// shell anywhere, or installed, still finds the tool installed beside it.
std::optional<std::string> FindRetraceTool(process::ProcessControl& processes);

// Run `<tool> /i /c <program folder>VRETRACE.SYS` (register) or `<tool> /u /c VRETRACE.SYS`
// (remove), `tool` being where FindRetraceTool found it, and wait up to `waitMs` for it. False
// only when the tool could not be started; its exit status and a time-out are not looked at,
// since only opening the driver afterwards tells whether it worked.
bool RegisterRetraceDriver(process::ProcessControl& processes, std::string const& tool, uint32_t waitMs = kRetraceToolWaitMs);
bool UnregisterRetraceDriver(process::ProcessControl& processes, std::string const& tool, uint32_t waitMs = kRetraceToolWaitMs);
