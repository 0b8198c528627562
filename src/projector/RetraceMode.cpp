// RetraceMode: see RetraceMode.h.
#include "projector/RetraceMode.h"

#include "platform/message/MessageBoxes.h"
#include "platform/present/Presenter.h"
#include "platform/retrace/RetraceDevice.h"
#include "timing/RetraceDriver.h"

namespace projector {

RetraceMode::RetraceMode(RetraceParts parts)
    : m_parts(parts)
{
    // The process control is dereferenced at once; the device is dereferenced later, in Install
    // and Uninstall.
    process::ProcessControl& process = *m_parts.process;
    // The priorities are those of this process and of the thread that makes the mode (the window
    // thread); every priority call names them by these handles.
    ProcessHandle = process.currentProcess();
    ThreadHandle = process.currentThread();
    SavedPriorityClass = process.priorityClass(ProcessHandle);
    SavedThreadPriority = process.threadPriority(ThreadHandle);
}

RetraceState RetraceMode::State() const
{
    // InUse is decided by the canvas's handle, so it comes before the driver handle's test.
    if (InUse())
        return RetraceState::InUse;
    if (m_driverHandle != -1)
        return RetraceState::Open;
    // With no driver open, the tool search alone decides between Closed and Absent.
    return m_toolFound ? RetraceState::Closed : RetraceState::Absent;
}

void RetraceMode::FindTool()
{
    std::optional<std::string> tool = FindRetraceTool(*m_parts.process);
    m_toolFound = tool.has_value();
    m_tool = tool.value_or(std::string());
}

void RetraceMode::Toggle()
{
    // Without an open driver, both directions are refused.
    if (m_driverHandle == -1)
        return;
    process::ProcessControl& process = *m_parts.process;
    if (InUse()) {
        process.setPriorityClass(ProcessHandle, SavedPriorityClass);
        process.setThreadPriority(ThreadHandle, SavedThreadPriority);
        if (m_parts.presenter)
            m_parts.presenter->setTiming(present::Timing::Immediate);
        *m_parts.canvasHandle = -1;
    } else {
        process.setPriorityClass(ProcessHandle, process::kRealtimePriorityClass);
        process.setThreadPriority(ThreadHandle, process::kThreadPriorityTimeCritical);
        if (m_parts.presenter)
            m_parts.presenter->setTiming(present::Timing::NextBlank);
        *m_parts.canvasHandle = m_driverHandle;
    }
}

void RetraceMode::Install(InstallKind kind)
{
    // An already open driver makes Install do nothing, so a second Install cannot switch the mode.
    if (m_driverHandle != -1)
        return;
    retrace::RetraceDevice& device = *m_parts.device;
    process::ProcessControl& process = *m_parts.process;
    OpenRetraceDriver(device, m_driverHandle);
    if (m_driverHandle == -1) {
        // A silent install skips registration but still pauses and tries the open once more.
        if (kind == InstallKind::Chosen)
            RegisterRetraceDriver(process, m_tool);
        process.sleepMs(kRegistrationPauseMs);
        OpenRetraceDriver(device, m_driverHandle);
    }
    // Still closed after the second try, Install gives up without a message.
    if (m_driverHandle == -1)
        return;
    if (ProbeRetraceDriver(device, m_driverHandle)) {
        // A probe that passes switches the mode on at once.
        Toggle();
        return;
    }
    // A failed probe closes and unregisters the driver, and only then shows the message, if a
    // message box was given.
    Uninstall();
    if (m_parts.messages)
        m_parts.messages->show(kUnsupportedText, kUnsupportedCaption, message::Icon::Information);
}

void RetraceMode::Uninstall()
{
    if (m_driverHandle == -1)
        return;
    // Switched off first, so the canvas's handle is cleared before the device closes.
    if (InUse())
        Toggle();
    CloseRetraceDriver(*m_parts.device, m_driverHandle);
    // Unregisters with m_tool whichever kind of Install opened the driver.
    UnregisterRetraceDriver(*m_parts.process, m_tool);
    // Reset here, so State reports Closed or Absent afterwards.
    m_driverHandle = -1;
}

}
