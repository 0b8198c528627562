// TMainForm retrace mode: the "Vertical Retrace" commands Toggle, Install and Uninstall, and the
// priorities that go with the mode.
//
// The mode has four states: Absent (no registration tool at start-up, the sub-menu hidden),
// Closed (DriverHandle is -1), Open (the device is open, RetraceHandle is -1) and In use
// (RetraceHandle equals DriverHandle: every plane waits for the vertical blank and the presenter
// hands it over for the next one). RetraceHandle is never set while DriverHandle is -1.
//
// The clock thread reads RetraceHandle once per plane and nothing else of this, so the order of
// the writes is what keeps it safe: switching on raises the priorities, then the presenter's
// timing, and sets RetraceHandle last; switching off restores the priorities and the timing first
// and clears RetraceHandle last; Uninstall switches off before it closes the device (which itself
// waits for a WAIT still in progress).
//
// The priorities go to the process control, which passes the real-time class to the clock's timer
// threads; refusals (no permission for real-time scheduling) are ignored and the state changes
// all the same. They are restored to what was read when the window was created, not to what was
// in force when the mode went on. Closing the window does none of this: the device stays
// registered, so the next run finds it.
#include "app/TMainForm.h"

#include "platform/message/MessageBoxes.h"
#include "platform/present/Presenter.h"
#include "platform/process/ProcessControl.h"
#include "platform/retrace/RetraceDevice.h"
#include "render/CDlpCanvas.h"
#include "timing/RetraceDriver.h"

namespace {

// How long Install waits between registering the device and opening it again.
constexpr uint32_t kRegistrationPauseMs = 500;

char const kUnsupportedText[] = "Sorry, you video card does not support this feature...\nThe driver will be uninstalled.";
char const kUnsupportedCaption[] = "Brevan Vantor";

}

void TMainForm::actVRToggleExecute()
{
    if (DriverHandle == -1)
        return;
    process::ProcessControl& process = *m_platform.process;
    if (Canvas->RetraceHandle != -1) {
        process.setPriorityClass(ProcessHandle, int32_t(SavedPriorityClass));
        process.setThreadPriority(ThreadHandle, SavedThreadPriority);
        if (PaintDC)
            PaintDC->setTiming(present::Timing::Immediate);
        Canvas->RetraceHandle = -1;
    } else {
        process.setPriorityClass(ProcessHandle, process::kRealtimePriorityClass);
        process.setThreadPriority(ThreadHandle, process::kThreadPriorityTimeCritical);
        if (PaintDC)
            PaintDC->setTiming(present::Timing::NextBlank);
        Canvas->RetraceHandle = DriverHandle;
    }
    UpdateStatus();
}

// `sender` -1 is the silent attempt of the first idle step: it does not register the device, it
// only opens one that is registered already.
void TMainForm::actVRInstallExecute(intptr_t sender)
{
    if (DriverHandle != -1)
        return;
    retrace::RetraceDevice& device = *m_platform.retraceDevice;
    process::ProcessControl& process = *m_platform.process;
    OpenRetraceDriver(device, DriverHandle);
    if (DriverHandle == -1) {
        if (sender != -1)
            RegisterRetraceDriver(process, RetraceTool);
        process.sleepMs(kRegistrationPauseMs);
        OpenRetraceDriver(device, DriverHandle);
    }
    if (DriverHandle == -1)
        return;
    if (ProbeRetraceDriver(device, DriverHandle)) {
        actVRToggleExecute();
        return;
    }
    actVRUninstallExecute();
    OwnMessageBoxes().show(kUnsupportedText, kUnsupportedCaption, message::Icon::Information);
}

void TMainForm::actVRUninstallExecute()
{
    if (DriverHandle == -1)
        return;
    if (Canvas->RetraceHandle != -1)
        actVRToggleExecute();
    CloseRetraceDriver(*m_platform.retraceDevice, DriverHandle);
    UnregisterRetraceDriver(*m_platform.process, RetraceTool);
    DriverHandle = -1;
}
