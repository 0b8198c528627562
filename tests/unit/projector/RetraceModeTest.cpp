// Retrace mode's transitions as a table: from each state, each command, with the device working or
// not, the state it ends in, what it asked of the process and the presenter, and the order of the
// writes that keeps a running clock thread safe.
#include "projector/RetraceMode.h"
#include "fakes/FakeProcessControl.h"
#include "fakes/FakeRetraceDevice.h"
#include "fakes/RecordingMessageBoxes.h"
#include "platform/present/Presenter.h"
#include "timing/RetraceDriver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using projector::InstallKind;
using projector::RetraceMode;
using projector::RetraceState;
using retrace::FakeRetraceDevice;

namespace {

// Notes each timing change with the canvas handle as it stood then.
class OrderPresenter final : public present::Presenter {
public:
    explicit OrderPresenter(Relaxed<int32_t> const& handle)
        : m_handle(handle)
    {
    }
    bool present(raster::Surface const&, uint32_t, int, int) override { return true; }
    void setTiming(present::Timing timing) override { log.push_back({ timing, m_handle.load() }); }
    struct Entry {
        present::Timing timing;
        int32_t handleThen;
    };
    std::vector<Entry> log;

private:
    Relaxed<int32_t> const& m_handle;
};

enum class Verb { FindTool, InstallChosen, InstallSilent, Toggle, Uninstall };
enum class Device { Works, Unsupported, Unregistered };

struct TransitionCase {
    char const* name;
    RetraceState from;
    Verb verb;
    Device device;
    RetraceState to;
    std::vector<int32_t> priorityClasses; // asked for by the verb
    int toolRuns; // registration tool started by the verb
    bool message; // the unsupported-card message shown
};

void PrintTo(TransitionCase const& c, std::ostream* out) { *out << c.name; }

struct Mode {
    Mode()
        : presenter(handle)
        , mode({ &device, &process, &presenter, &handle, &boxes })
    {
    }
    Relaxed<int32_t> handle { -1 };
    FakeRetraceDevice device;
    process::FakeProcessControl process;
    message::RecordingMessageBoxes boxes;
    OrderPresenter presenter;
    RetraceMode mode;
};

void run(RetraceMode& mode, Verb verb)
{
    switch (verb) {
    case Verb::FindTool:
        mode.FindTool();
        break;
    case Verb::InstallChosen:
        mode.Install(InstallKind::Chosen);
        break;
    case Verb::InstallSilent:
        mode.Install(InstallKind::Silent);
        break;
    case Verb::Toggle:
        mode.Toggle();
        break;
    case Verb::Uninstall:
        mode.Uninstall();
        break;
    }
}

// Brings a fresh mode to `state` with a working device and clears what that recorded.
void reach(Mode& m, RetraceState state)
{
    if (state != RetraceState::Absent) {
        m.process.existingFiles.insert(kRetraceToolName);
        m.mode.FindTool();
    }
    if (state == RetraceState::Open || state == RetraceState::InUse)
        m.mode.Install(InstallKind::Chosen);
    if (state == RetraceState::Open)
        m.mode.Toggle();
    ASSERT_EQ(m.mode.State(), state);
    m.process.priorityClassCalls.clear();
    m.process.started.clear();
    m.presenter.log.clear();
}

class Transition : public ::testing::TestWithParam<TransitionCase> { };

TEST_P(Transition, EndsInItsStateHavingAskedWhatItShould)
{
    TransitionCase const& c = GetParam();
    Mode m;
    reach(m, c.from);
    if (c.device == Device::Unsupported)
        m.device.setTest(FakeRetraceDevice::Outcome::Succeed, 0);
    if (c.device == Device::Unregistered && m.mode.DriverHandle() == -1)
        m.device.setPresence(FakeRetraceDevice::Presence::Absent);
    run(m.mode, c.verb);

    EXPECT_EQ(m.mode.State(), c.to);
    EXPECT_EQ(m.process.priorityClassCalls, c.priorityClasses);
    EXPECT_EQ(int(m.process.started.size()), c.toolRuns);
    EXPECT_EQ(m.boxes.shown.size(), c.message ? 1u : 0u);
    // The handle the canvas waits on is only ever the open device's, and an open device is the only
    // one the fake still holds.
    EXPECT_EQ(m.device.openHandles(), m.mode.DriverHandle() == -1 ? 0 : 1);
    if (m.mode.InUse()) {
        EXPECT_EQ(m.handle.load(), m.mode.DriverHandle());
    }
    // Switching on retimes the presenter before the handle is set; switching off clears the handle
    // only after the presenter is back to immediate.
    for (OrderPresenter::Entry const& entry : m.presenter.log) {
        if (entry.timing == present::Timing::NextBlank) {
            EXPECT_EQ(entry.handleThen, -1) << "handle set before the presenter waits for the blank";
        } else
            EXPECT_NE(entry.handleThen, -1) << "handle cleared before the presenter stopped waiting";
    }
}

constexpr int32_t kUp = 0x100;
constexpr int32_t kBack = 0x20;

INSTANTIATE_TEST_SUITE_P(Table, Transition,
    ::testing::Values(
        TransitionCase { "AbsentFindsNoTool", RetraceState::Absent, Verb::FindTool, Device::Works, RetraceState::Absent, {}, 0, false },
        TransitionCase { "ClosedToggleDoesNothing", RetraceState::Closed, Verb::Toggle, Device::Works, RetraceState::Closed, {}, 0, false },
        TransitionCase {
            "ClosedUninstallDoesNothing", RetraceState::Closed, Verb::Uninstall, Device::Works, RetraceState::Closed, {}, 0, false },
        TransitionCase { "ClosedInstallOfAnUnregisteredDeviceRunsTheToolAndStaysClosed", RetraceState::Closed, Verb::InstallChosen,
            Device::Unregistered, RetraceState::Closed, {}, 1, false },
        TransitionCase { "ClosedInstallOpensAndGoesInUse", RetraceState::Closed, Verb::InstallChosen, Device::Works, RetraceState::InUse,
            { kUp }, 0, false },
        TransitionCase { "ClosedInstallOnAnUnsupportedCardSaysSoAndRemovesIt", RetraceState::Closed, Verb::InstallChosen,
            Device::Unsupported, RetraceState::Closed, {}, 1, true },
        TransitionCase { "SilentInstallRegistersNothing", RetraceState::Closed, Verb::InstallSilent, Device::Unregistered,
            RetraceState::Closed, {}, 0, false },
        TransitionCase { "InUseToggleGoesOpen", RetraceState::InUse, Verb::Toggle, Device::Works, RetraceState::Open, { kBack }, 0, false },
        TransitionCase { "OpenToggleGoesInUse", RetraceState::Open, Verb::Toggle, Device::Works, RetraceState::InUse, { kUp }, 0, false },
        TransitionCase {
            "OpenInstallDoesNothing", RetraceState::Open, Verb::InstallChosen, Device::Works, RetraceState::Open, {}, 0, false },
        TransitionCase { "InUseUninstallSwitchesOffThenCloses", RetraceState::InUse, Verb::Uninstall, Device::Works, RetraceState::Closed,
            { kBack }, 1, false },
        TransitionCase { "OpenUninstallCloses", RetraceState::Open, Verb::Uninstall, Device::Works, RetraceState::Closed, {}, 1, false }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(RetraceMode, RestoresExactlyThePrioritiesReadWhenItWasMade)
{
    Mode m;
    // Not what the process has when the mode goes on: what it had when the mode was made.
    m.process.currentPriorityClass = 0x8000;
    m.process.currentThreadPriority = 2;
    Relaxed<int32_t> handle { -1 };
    OrderPresenter presenter(handle);
    RetraceMode mode({ &m.device, &m.process, &presenter, &handle, &m.boxes });
    m.process.existingFiles.insert(kRetraceToolName);
    mode.FindTool();
    mode.Install(InstallKind::Chosen);
    m.process.currentPriorityClass = 0x40;
    mode.Toggle();
    EXPECT_EQ(m.process.priorityClassCalls.back(), 0x8000);
    EXPECT_EQ(m.process.threadPriorityCalls.back(), 2);
}

}
