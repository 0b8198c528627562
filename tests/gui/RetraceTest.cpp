// Retrace mode in the window: the states Closed, Open and In use under Toggle, Install and
// Uninstall; the silent attempt at start-up; a probe that fails; the priorities and what they are
// restored to; the registration tool's command lines, as a stand-in tool records them.
#include "MainFormHarness.h"

#include "app/QtMessageBoxes.h"
#include "platform/process/PosixProcessControl.h"
#include "platform/retrace/RetraceRegistration.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using Outcome = retrace::FakeRetraceDevice::Outcome;
using Presence = retrace::FakeRetraceDevice::Presence;

namespace {

// The three states are told apart by two handles (see stateOf): Closed has no driver, Open has a
// driver the canvas does not use, and InUse has the canvas holding the driver's handle.
enum class State { Closed, Open, InUse };
enum class Command { Toggle, Install, Uninstall };

// The exact text expected in the information box when the probe fails.
constexpr char kUnsupported[] = "Sorry, you video card does not support this feature...\nThe driver will be uninstalled.";

// The state the window is in, after checking that RetraceHandle and DriverHandle agree.
State stateOf(TMainForm const& form)
{
    int32_t retrace = form.Projector().Canvas().RetraceHandle;
    // -1 means no handle on either side; any pairing outside the three states aborts the run
    // through qFatal, so a broken link between the handles is never reported as merely a wrong
    // state.
    if (form.Projector().Retrace().DriverHandle() == -1) {
        if (retrace != -1)
            qFatal("RetraceHandle set while no driver is open");
        return State::Closed;
    }
    if (retrace == -1)
        return State::Open;
    if (retrace != form.Projector().Retrace().DriverHandle())
        qFatal("RetraceHandle is neither -1 nor DriverHandle");
    return State::InUse;
}

void run(TMainForm& form, Command command)
{
    // The execute handlers are called directly, so a command runs even where its action would be
    // disabled in the pop-up, as in the Closed Toggle row.
    switch (command) {
    case Command::Toggle:
        form.actVRToggleExecute();
        break;
    case Command::Install:
        form.actVRInstallExecute();
        break;
    case Command::Uninstall:
        form.actVRUninstallExecute();
        break;
    }
}

// A window with the tool in the current directory and no device registered at start-up, brought
// to `state` by the user's commands; what it recorded on the way is cleared.
struct RetraceHarness : MainFormHarness {
    // Idle::Wait holds back FirstIdle until the tool and the device's presence are set; with the
    // device absent at start-up, the silent attempt leaves the window Closed before the device is
    // made present for the user's commands.
    explicit RetraceHarness(State state)
        : MainFormHarness(60, Idle::Wait)
    {
        process.existingFiles.insert(kRetraceToolName);
        retraceDevice.setPresence(Presence::Absent);
        form->FirstIdle();
        retraceDevice.setPresence(Presence::Present);
        // Install from Closed ends InUse; Open is then reached by toggling the use off.
        if (state != State::Closed)
            form->actVRInstallExecute();
        if (state == State::Open)
            form->actVRToggleExecute();
        // Clearing the records of the set-up commands makes each row's expectations count only the
        // command under test.
        process.started.clear();
        process.sleeps.clear();
        process.priorityClassCalls.clear();
        process.threadPriorityCalls.clear();
    }
    std::vector<std::string> commandLines() const
    {
        // Each run becomes program and command line joined by a space, matching the removal row's
        // "./regdrv /u /c VRETRACE.SYS".
        std::vector<std::string> lines;
        for (auto const& started : process.started)
            lines.push_back(started.program + " " + started.commandLine());
        return lines;
    }
};

using Lines = std::vector<std::string>;
using Values = std::vector<int32_t>;

}

// Q_DECLARE_METATYPE lets these enums and vectors be data columns and QFETCH targets.
Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Lines)
Q_DECLARE_METATYPE(Values)

class RetraceTest : public QObject {
    Q_OBJECT
private slots:
    void stateTable_data();
    void stateTable();
    void installRegistersThroughTheToolFoundAtStartUp();
    void silentAttempt_data();
    void silentAttempt();
    void failingProbeRemovesTheDriverAndSaysSo_data();
    void failingProbeRemovesTheDriverAndSaysSo();
    void probeMessageStandsOverTheWindow();
    void prioritiesGoBackToThoseReadAtCreation();
    void closingTheWindowLeavesTheModeAlone();
    void standInToolRecordsTheCommandLines();
    void handleIsWrittenLast();
};

// Nine rows, one for every state and command: Install changes nothing once a driver is open,
// Uninstall runs the tool's /u only when a driver is open, and priorities move only when the use
// switches on or off.
void RetraceTest::stateTable_data()
{
    QTest::addColumn<State>("from");
    QTest::addColumn<Command>("command");
    QTest::addColumn<State>("to");
    QTest::addColumn<Lines>("toolRuns");
    QTest::addColumn<Values>("priorityClasses");
    QTest::addColumn<Values>("threadPriorities");

    Lines const none;
    Lines const removal { "./regdrv /u /c VRETRACE.SYS" };
    // Switching the use on sets the class and thread priorities to the first pair; switching off
    // sets the second pair, which the fake reports as the priorities it started with.
    Values const on { 0x100 }, onThread { 15 }, off { 0x20 }, offThread { 0 }, unchanged;
    QTest::newRow("Closed Toggle") << State::Closed << Command::Toggle << State::Closed << none << unchanged << unchanged;
    QTest::newRow("Closed Uninstall") << State::Closed << Command::Uninstall << State::Closed << none << unchanged << unchanged;
    QTest::newRow("Closed Install") << State::Closed << Command::Install << State::InUse << none << on << onThread;
    QTest::newRow("Open Install") << State::Open << Command::Install << State::Open << none << unchanged << unchanged;
    QTest::newRow("Open Toggle") << State::Open << Command::Toggle << State::InUse << none << on << onThread;
    QTest::newRow("Open Uninstall") << State::Open << Command::Uninstall << State::Closed << removal << unchanged << unchanged;
    QTest::newRow("InUse Install") << State::InUse << Command::Install << State::InUse << none << unchanged << unchanged;
    QTest::newRow("InUse Toggle") << State::InUse << Command::Toggle << State::Open << none << off << offThread;
    QTest::newRow("InUse Uninstall") << State::InUse << Command::Uninstall << State::Closed << removal << off << offThread;
}

void RetraceTest::stateTable()
{
    QFETCH(State, from);
    QFETCH(Command, command);
    QFETCH(State, to);
    QFETCH(Lines, toolRuns);
    QFETCH(Values, priorityClasses);
    QFETCH(Values, threadPriorities);

    // The harness itself brings the window to `from`; the comparison right after guards against
    // its set-up going wrong.
    RetraceHarness h(from);
    QCOMPARE(stateOf(*h.form), from);
    run(*h.form, command);
    QCOMPARE(stateOf(*h.form), to);
    QCOMPARE(h.commandLines(), toolRuns);
    QCOMPARE(h.process.priorityClassCalls, priorityClasses);
    QCOMPARE(h.process.threadPriorityCalls, threadPriorities);
    // No transition in the table shows a message box.
    QVERIFY(h.boxes.shown.empty());
    // The device has one handle open in Open and InUse and none in Closed.
    QCOMPARE(h.retraceDevice.openHandles(), to == State::Closed ? 0 : 1);

    // What the user sees of the state: the tag, the pop-up's marks, and whether planes wait.
    bool const inUse = to == State::InUse;
    QCOMPARE(h.status().contains("  (VRetrace)"), inUse);
    // Planes wait for the next blank only while the mode is in use.
    QCOMPARE(h.presenter->timing(), inUse ? present::Timing::NextBlank : present::Timing::Immediate);
    // The pop-up handler refreshes the actions' enabled and checked marks, so it runs before they
    // are read.
    h.form->pupMainPopup();
    QCOMPARE(h.form->FindAction("VRInstall")->isEnabled(), to == State::Closed);
    QCOMPARE(h.form->FindAction("VRUninstall")->isEnabled(), to != State::Closed);
    QCOMPARE(h.form->FindAction("VRToggle")->isEnabled(), to != State::Closed);
    QCOMPARE(h.form->FindAction("VRToggle")->isChecked(), inUse);
    // Three ticks give three device waits while in use and none otherwise.
    int const waits = h.retraceDevice.waitCount();
    h.tick(3);
    QCOMPARE(h.retraceDevice.waitCount() - waits, inUse ? 3 : 0);
}

void RetraceTest::installRegistersThroughTheToolFoundAtStartUp()
{
    // The tool beside the program, not in the current directory; no device until it has run,
    // which the fake cannot do, so the second open fails as well and Install ends silently.
    MainFormHarness h(60, MainFormHarness::Idle::Wait);
    // The tool exists only in the program's folder, so Install must run it from the path found at
    // start-up, and the driver file path is built from the same folder.
    h.process.existingFiles.insert("/opt/korale/regdrv");
    h.retraceDevice.setPresence(Presence::Absent);
    h.form->FirstIdle();
    QVERIFY(h.form->mitVRetrace->menuAction()->isVisible());
    QVERIFY(h.process.started.empty());

    h.form->FindAction("VRInstall")->trigger();
    QCOMPARE(h.process.started.size(), std::size_t(1));
    QCOMPARE(h.process.started[0].program, std::string("/opt/korale/regdrv"));
    QCOMPARE(h.process.started[0].commandLine(), std::string("/i /c /opt/korale/VRETRACE.SYS"));
    // Install waits up to 10000 ms for the tool to finish.
    QCOMPARE(h.process.waited.back().timeoutMs, 10000u);
    QCOMPARE(h.process.sleeps, (std::vector<uint32_t> { 500, 500 })); // the silent attempt's, then this one's
    // Two opens come from the silent attempt and two from Install, both failing because the fake
    // device never becomes present.
    QCOMPARE(h.retraceDevice.openedPaths().size(), std::size_t(4));
    QCOMPARE(stateOf(*h.form), State::Closed);
    QVERIFY(h.boxes.shown.empty());
}

void RetraceTest::silentAttempt_data()
{
    // Registered, the silent attempt opens once and is in use with no pause; not registered, it
    // opens twice with one 500 ms pause between and stays Closed.
    QTest::addColumn<bool>("registered");
    QTest::addColumn<State>("state");
    QTest::addColumn<int>("opens");
    QTest::addColumn<std::vector<uint32_t>>("sleeps");
    QTest::newRow("registered: in use at once") << true << State::InUse << 1 << std::vector<uint32_t> {};
    QTest::newRow("not registered: no tool, a pause, closed") << false << State::Closed << 2 << std::vector<uint32_t> { 500 };
}

void RetraceTest::silentAttempt()
{
    QFETCH(bool, registered);
    QFETCH(State, state);
    QFETCH(int, opens);
    QFETCH(std::vector<uint32_t>, sleeps);

    MainFormHarness h(60, MainFormHarness::Idle::Wait);
    h.process.existingFiles.insert(kRetraceToolName);
    h.retraceDevice.setPresence(registered ? Presence::Present : Presence::Absent);
    h.form->FirstIdle();
    QCOMPARE(stateOf(*h.form), state);
    QCOMPARE(int(h.retraceDevice.openedPaths().size()), opens);
    QCOMPARE(h.process.sleeps, sleeps);
    // The silent attempt never starts the tool, whether or not the device is there.
    QVERIFY(h.process.started.empty());
    QVERIFY(h.boxes.shown.empty());
    QCOMPARE(h.status().contains("  (VRetrace)"), state == State::InUse);
}

void RetraceTest::failingProbeRemovesTheDriverAndSaysSo_data()
{
    // Silent rows fail the probe during FirstIdle's attempt; user rows find no device at start-up
    // and fail it on Install. queryFails chooses whether the query itself fails or the test
    // succeeds with no blank.
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("queryFails");
    QTest::newRow("user, no Present") << false << true;
    QTest::newRow("user, blank never comes") << false << false;
    QTest::newRow("silent, no Present") << true << true;
}

void RetraceTest::failingProbeRemovesTheDriverAndSaysSo()
{
    QFETCH(bool, silent);
    QFETCH(bool, queryFails);

    MainFormHarness h(60, MainFormHarness::Idle::Wait);
    h.process.existingFiles.insert(kRetraceToolName);
    h.retraceDevice.setPresence(silent ? Presence::Present : Presence::Absent);
    if (queryFails)
        h.retraceDevice.setQuery(Outcome::Fail, 0);
    else
        h.retraceDevice.setTest(Outcome::Succeed, 0);
    h.form->FirstIdle();
    // The silent attempt found no device here, so start-up stays quiet and the probe runs on the
    // user's Install.
    if (!silent) {
        QVERIFY(h.boxes.shown.empty());
        h.retraceDevice.setPresence(Presence::Present);
        h.form->actVRInstallExecute();
    }

    QCOMPARE(stateOf(*h.form), State::Closed);
    QCOMPARE(h.retraceDevice.openHandles(), 0);
    // The only tool run is the removal, whichever way the driver was opened.
    QCOMPARE(h.process.started.size(), std::size_t(1));
    QCOMPARE(h.process.started.back().commandLine(), std::string("/u /c VRETRACE.SYS"));
    // The mode never went on, so no priority was touched.
    QVERIFY(h.process.priorityClassCalls.empty());
    QVERIFY(h.process.threadPriorityCalls.empty());
    // A single information box with the exact text, whether the attempt was silent or the user's.
    QCOMPARE(h.boxes.shown.size(), std::size_t(1));
    QCOMPARE(h.boxes.shown[0].text, std::string(kUnsupported));
    QCOMPARE(h.boxes.shown[0].caption, std::string("Brevan Vantor"));
    QVERIFY(h.boxes.shown[0].icon == message::Icon::Information);
}

// On the message boxes the program makes: the probe's message is a real box that the main window
// owns, so it stands over the window; nothing goes to the boxes without an owner.
void RetraceTest::probeMessageStandsOverTheWindow()
{
    // The platform is built by hand to add makeMessageBoxes, so the form's messages go to real
    // QtMessageBoxes it owns; the recording boxes take anything sent without an owner and must
    // stay empty.
    display::FixedDisplayFacts display(60);
    clocks::FakeTimerService timers;
    clocks::FakePerformanceCounter counter;
    process::FakeProcessControl process;
    retrace::FakeRetraceDevice device;
    message::RecordingMessageBoxes ownerless;
    MainFormPlatform platform;
    platform.makePresenter = [](uintptr_t, int, int, double) { return std::make_unique<present::MemoryPresenter>(); };
    platform.display = &display;
    platform.retraceDevice = &device;
    platform.process = &process;
    platform.messageBoxes = &ownerless;
    platform.makeMessageBoxes = [](QWidget* owner) { return std::make_unique<QtMessageBoxes>(owner); };
    platform.timerService = &timers;
    platform.counter = &counter;
    TMainForm form(std::move(platform));
    // Set after construction but before FirstIdle, which is where the tool is looked up and the
    // device probed.
    process.existingFiles.insert(kRetraceToolName);
    device.setPresence(Presence::Present);
    device.setQuery(Outcome::Fail, 0);

    QWidget const* owner = nullptr;
    QString text;
    // The box blocks in its own loop; look at it from there, then dismiss it.
    QTimer::singleShot(0, [&] {
        if (QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000)) {
            QWidget* box = QApplication::activeModalWidget();
            owner = box->parentWidget();
            text = box->property("text").toString();
            box->close();
        }
    });
    form.FirstIdle();
    QCOMPARE(text, QString::fromLatin1(kUnsupported));
    QCOMPARE(owner, static_cast<QWidget const*>(&form));
    QVERIFY(ownerless.shown.empty());
}

void RetraceTest::prioritiesGoBackToThoseReadAtCreation()
{
    // Above normal, as if the process had started so: read when the window is made.
    process::FakeProcessControl started;
    // These values are read when the window is made and kept as the ones to restore.
    started.currentPriorityClass = 0x8000;
    started.currentThreadPriority = 2;
    started.existingFiles.insert(kRetraceToolName);
    MainFormHarness h(60, MainFormHarness::Idle::Wait, &started);
    QCOMPARE(h.form->Projector().Retrace().SavedPriorityClass, 0x8000);
    h.form->FirstIdle();
    QCOMPARE(stateOf(*h.form), State::InUse);
    // Someone changes them while the mode is on; switching off restores the saved ones all the same.
    started.currentPriorityClass = 0x40;
    started.currentThreadPriority = -1;
    h.form->actVRToggleExecute();
    h.form->actVRToggleExecute();
    h.form->actVRToggleExecute();
    // Start-up turns the use on, and the three toggles go off, on and off: four changes
    // alternating between the raised values and the saved ones.
    QCOMPARE(started.priorityClassCalls, (Values { 0x100, 0x8000, 0x100, 0x8000 }));
    QCOMPARE(started.threadPriorityCalls, (Values { 15, 2, 15, 2 }));
    // Every call named the process and the window thread by the handles read at creation.
    process::PriorityHandle const p = started.processHandle, t = started.threadHandle;
    QCOMPARE(h.form->Projector().Retrace().ProcessHandle, p);
    QCOMPARE(h.form->Projector().Retrace().ThreadHandle, t);
    // Ten entries alternate between the process and thread handles, and no other handle was ever
    // named.
    QCOMPARE(started.priorityHandles, (std::vector<process::PriorityHandle> { p, t, p, t, p, t, p, t, p, t }));
}

void RetraceTest::closingTheWindowLeavesTheModeAlone()
{
    RetraceHarness h(State::InUse);
    // Destroying an in-use window runs no tool, restores no priority and closes no handle, so the
    // device keeps its one open handle.
    h.form.reset();
    QVERIFY(h.process.started.empty());
    QVERIFY(h.process.priorityClassCalls.empty());
    QVERIFY(h.retraceDevice.closedHandles().empty());
    QCOMPARE(h.retraceDevice.openHandles(), 1);
}

namespace {

// Starts helper programs for real and keeps everything else on the fake: the stand-in tool runs,
// while no priority of the test process changes.
class StandInProcess final : public process::ProcessControl {
public:
    // Priority calls and sleeps go to the FakeProcessControl, so the test process keeps its
    // priorities and no pause is really slept; file checks, the program folder and starting and
    // waiting for processes go to PosixProcessControl so the script actually runs.
    explicit StandInProcess(process::FakeProcessControl& fake)
        : m_fake(fake)
    {
    }
    process::PriorityHandle currentProcess() override { return m_fake.currentProcess(); }
    process::PriorityHandle currentThread() override { return m_fake.currentThread(); }
    int32_t priorityClass(process::PriorityHandle handle) override { return m_fake.priorityClass(handle); }
    bool setPriorityClass(process::PriorityHandle handle, int32_t value) override { return m_fake.setPriorityClass(handle, value); }
    int32_t threadPriority(process::PriorityHandle handle) override { return m_fake.threadPriority(handle); }
    bool setThreadPriority(process::PriorityHandle handle, int32_t value) override { return m_fake.setThreadPriority(handle, value); }
    bool fileExists(std::string const& path) override { return m_real.fileExists(path); }
    std::string programFolder() override { return m_real.programFolder(); }
    std::optional<process::ProcessId> startProcess(std::string const& program, std::vector<std::string> const& arguments) override
    {
        return m_real.startProcess(program, arguments);
    }
    process::WaitResult waitForProcess(process::ProcessId id, uint32_t timeoutMs) override { return m_real.waitForProcess(id, timeoutMs); }
    void sleepMs(uint32_t milliseconds) override { m_fake.sleepMs(milliseconds); }

private:
    process::FakeProcessControl& m_fake;
    process::PosixProcessControl m_real;
};

// The device as the tool leaves it: it opens while the stand-in tool's registration file exists.
class RegisteredDevice final : public retrace::RetraceDevice {
public:
    // Every open first sets the fake's presence from whether the marker file exists, so the device
    // appears after the script's /i and is gone after its /u.
    RegisteredDevice(retrace::FakeRetraceDevice& fake, std::string marker)
        : m_fake(fake)
        , m_marker(std::move(marker))
    {
    }
    int32_t open(std::string const& path) override
    {
        m_fake.setPresence(std::filesystem::exists(m_marker) ? Presence::Present : Presence::Absent);
        return m_fake.open(path);
    }
    void close(int32_t handle) override { m_fake.close(handle); }
    bool control(int32_t handle, uint32_t code, void const* in, uint32_t inSize, void* out, uint32_t outSize) override
    {
        return m_fake.control(handle, code, in, inSize, out, outSize);
    }

private:
    retrace::FakeRetraceDevice& m_fake;
    std::string m_marker;
};

}

void RetraceTest::standInToolRecordsTheCommandLines()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    std::string const dir = folder.path().toStdString();
    {
        // The script appends each argument followed by "|" and then a newline to a calls file
        // beside itself, touches the marker on /i and removes it on /u.
        std::ofstream tool(dir + "/regdrv");
        tool << "#!/bin/sh\n"
                "printf '%s|' \"$@\" >> \"$(dirname \"$0\")/calls\"\n"
                "echo >> \"$(dirname \"$0\")/calls\"\n"
                "case \"$1\" in /i) touch \"$(dirname \"$0\")/registered\" ;; /u) rm -f \"$(dirname \"$0\")/registered\" ;; esac\n";
    }
    // owner_all includes execute permission, which the script needs to be started.
    std::filesystem::permissions(dir + "/regdrv", std::filesystem::perms::owner_all);
    char previous[4096];
    QVERIFY(getcwd(previous, sizeof previous));
    // The tool is looked for in the current directory, so the test moves into the temporary folder
    // and returns once the harness is gone.
    QVERIFY(chdir(dir.c_str()) == 0);

    process::FakeProcessControl fake;
    retrace::FakeRetraceDevice fakeDevice;
    StandInProcess processes(fake);
    RegisteredDevice device(fakeDevice, dir + "/registered");
    {
        MainFormHarness h(60, MainFormHarness::Idle::Wait, &processes, &device);
        h.form->FirstIdle();
        QCOMPARE(stateOf(*h.form), State::Closed); // nothing registered yet; the silent attempt runs no tool
        h.form->FindAction("VRInstall")->trigger();
        QCOMPARE(stateOf(*h.form), State::InUse);
        h.form->FindAction("VRUninstall")->trigger();
        QCOMPARE(stateOf(*h.form), State::Closed);
    }
    QVERIFY(chdir(previous) == 0);

    std::ifstream calls(dir + "/calls");
    std::string first, second, third;
    std::getline(calls, first);
    std::getline(calls, second);
    // Install names the driver file as programFolder's string with the file name appended
    // directly; Uninstall names it bare.
    QCOMPARE(first, "/i|/c|" + processes.programFolder() + "VRETRACE.SYS|");
    QCOMPARE(second, std::string("/u|/c|VRETRACE.SYS|"));
    // Exactly two tool runs, one per command.
    QVERIFY(!std::getline(calls, third));
}

namespace {

// Notes, at every priority change, whether planes were already waiting for the blank.
class OrderProcess final : public process::ProcessControl {
public:
    // Delegates everything to the fake but records the canvas's RetraceHandle at each priority
    // change, so the test sees the order between the priority writes and the handle write.
    explicit OrderProcess(process::FakeProcessControl& fake)
        : m_fake(fake)
    {
    }
    process::PriorityHandle currentProcess() override { return m_fake.currentProcess(); }
    process::PriorityHandle currentThread() override { return m_fake.currentThread(); }
    int32_t priorityClass(process::PriorityHandle handle) override { return m_fake.priorityClass(handle); }
    bool setPriorityClass(process::PriorityHandle handle, int32_t value) override { return note(m_fake.setPriorityClass(handle, value)); }
    int32_t threadPriority(process::PriorityHandle handle) override { return m_fake.threadPriority(handle); }
    bool setThreadPriority(process::PriorityHandle handle, int32_t value) override { return note(m_fake.setThreadPriority(handle, value)); }
    bool fileExists(std::string const& path) override { return m_fake.fileExists(path); }
    std::string programFolder() override { return m_fake.programFolder(); }
    std::optional<process::ProcessId> startProcess(std::string const& program, std::vector<std::string> const& arguments) override
    {
        return m_fake.startProcess(program, arguments);
    }
    process::WaitResult waitForProcess(process::ProcessId id, uint32_t timeoutMs) override { return m_fake.waitForProcess(id, timeoutMs); }
    void sleepMs(uint32_t milliseconds) override { m_fake.sleepMs(milliseconds); }

    // Left null until the harness exists; while null, note records nothing.
    TMainForm* form { nullptr };
    std::vector<int32_t> handleAtChange;

private:
    // Passes the setter's result through unchanged, so the recording does not alter what the form
    // sees.
    bool note(bool result)
    {
        if (form)
            handleAtChange.push_back(form->Projector().Canvas().RetraceHandle);
        return result;
    }
    process::FakeProcessControl& m_fake;
};

}

// The clock thread may read RetraceHandle at any moment: it is set only after the priorities are
// up, and cleared only after they are back.
void RetraceTest::handleIsWrittenLast()
{
    process::FakeProcessControl fake;
    OrderProcess order(fake);
    MainFormHarness h(60, MainFormHarness::Idle::Wait, &order);
    order.form = h.form.get();
    h.form->actVRInstallExecute();
    int32_t const handle = h.form->Projector().Retrace().DriverHandle();
    QVERIFY(handle != -1);
    h.form->actVRUninstallExecute();
    // Install makes both priority changes while the handle is still -1; Uninstall makes both
    // restores while the handle is still set.
    QCOMPARE(order.handleAtChange, (Values { -1, -1, handle, handle }));
}

// QTEST_MAIN creates the application object the widget-based tests need.
QTEST_MAIN(RetraceTest)
#include "RetraceTest.moc"
