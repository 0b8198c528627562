// RetraceMode: vertical-retrace mode as one state machine. It owns everything the mode changes:
// the driver handle, the canvas's retrace handle, the presenter's timing and the priorities of
// the process and the window thread, and it keeps the orders that make switching safe while the
// clock thread runs.
//
// The states: Absent (no registration tool was found, so the commands are not offered), Closed
// (the device is not open), Open (open, planes are not tied to the blank) and In use (every plane
// waits for the vertical blank and the presenter hands it over for the next one). The canvas's
// handle is never set while the device is closed.
//
// The clock thread reads the canvas's handle once per plane and nothing else of this, so the
// order of the writes keeps it safe: switching on raises the priorities, then the presenter's
// timing, and sets the handle last; switching off restores the priorities and the timing first
// and clears the handle last; Uninstall switches off before it closes the device (which itself
// waits for a WAIT still in progress).
//
// The priorities are read once, when the mode is made, and restored to exactly those values:
// not to what was in force when the mode went on. Refusals (no permission for real-time
// scheduling) are ignored and the state changes all the same. Window thread only.
#pragma once

#include "common/Relaxed.h"
#include "platform/process/ProcessControl.h"

#include <cstdint>
#include <string>

namespace present {
class Presenter;
}
namespace retrace {
class RetraceDevice;
}
namespace message {
class MessageBoxes;
}

namespace projector {

enum class RetraceState { Absent, Closed, Open, InUse };

// Install as the user chose it registers the device before it opens it again; the silent attempt
// at start-up only opens a device that is registered already.
enum class InstallKind { Chosen, Silent };

struct RetraceParts {
    retrace::RetraceDevice* device { nullptr };
    process::ProcessControl* process { nullptr };
    present::Presenter* presenter { nullptr }; // may be null: nothing to retime
    Relaxed<int32_t>* canvasHandle { nullptr }; // the handle the canvas waits on, -1 when off
    message::MessageBoxes* messages { nullptr }; // the probe's message, owned by the main window
};

class RetraceMode {
public:
    // How long Install waits between registering the device and opening it again.
    static constexpr uint32_t kRegistrationPauseMs = 500;
    static constexpr char kUnsupportedText[] = "Sorry, you video card does not support this feature...\nThe driver will be uninstalled.";
    static constexpr char kUnsupportedCaption[] = "Brevan Vantor";

    explicit RetraceMode(RetraceParts parts);

    RetraceState State() const;

    // Looks for the registration tool; without it the mode stays Absent.
    void FindTool();
    void Install(InstallKind kind);
    void Uninstall();
    void Toggle();

    int32_t DriverHandle() const { return m_driverHandle; }
    bool InUse() const { return *m_parts.canvasHandle != -1; }
    std::string const& Tool() const { return m_tool; }

    // The handles every priority call names, and what was read through them at creation.
    process::PriorityHandle ProcessHandle { 0 };
    process::PriorityHandle ThreadHandle { 0 };
    int32_t SavedPriorityClass { 0 };
    int32_t SavedThreadPriority { 0 };

private:
    RetraceParts m_parts;
    int32_t m_driverHandle { -1 };
    bool m_toolFound { false };
    std::string m_tool;
};

}
