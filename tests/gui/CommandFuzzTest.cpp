// The commands fuzzed: seeded random sequences of everything a user can do to the main window
// (actions by name and by trigger, shortcuts as key events, tab switches, the pop-up menu, runs of
// parameter steps into their limits, surface rebuilds, pauses that let ticks run) on the real
// TMainForm with its clock on the real timer thread. After every step the window's invariants are
// checked; a broken one fails with the seed and the steps that led to it.
//
// Seeds that once failed are kept in the table of regressionSeeds_data and replayed in full on
// every run. freshSeed runs one new seed for VANTOR_FUZZ_SECONDS (default 3) seconds; the seed is
// the time unless VANTOR_FUZZ_SEED names one, and it is printed, so any failure can be replayed and
// then added to the table.
//
// What the fuzzer can do is one table of operations (kOperations) and one of action words
// (kFuzzedActions); a new command joins with a line in each, and a test makes sure every action of
// the window is in the second. The commands that reach outside the window run against stand-ins:
// Capture writes into a temporary folder through a fake screen grab and save-file dialog, Profile
// measures for a few milliseconds a picture, and the retrace commands drive a fake registration
// tool and device, whose answers (present or gone, supported or not, waits failing, the tool
// hanging) the fuzzer changes as it goes. Modal dialogs (the capture settings, the profile
// report) are answered as soon as they are up, the way a user would: Enter, Escape or closing.
#include "FakeSaveFileChooser.h"
#include "FakeScreenGrabber.h"
#include "RealClockHarness.h"

#include "projector/StatusLine.h"
#include "render/CDlpCanvas.h"
#include "timing/CNbcTimer.h"
#include "tools/Profiler.h"
#include "tools/TfrmCapture.h"
#include "tools/WindowCapture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// The actions the fuzzer runs, by the word RunAction takes.
char const* const kFuzzedActions[] = {
    "Start",
    "Stop",
    "Forward",
    "ClkMin",
    "ClkRst",
    "ClkDbl",
    "ClkDec",
    "ClkInc",
    "ClkFine",
    "Seg3",
    "Seg4",
    "Seg5",
    "Seg6",
    "Var1Inc",
    "Var1Dec",
    "Var2Inc",
    "Var2Dec",
    "Capture",
    "Profile",
    "VRInstall",
    "VRUninstall",
    "VRToggle",
    "Pursuit", // the view then follows every later command
    "DisplayCheck", // the check's window then observes every later change
    "Compensate",
};

// Shortcuts as the keyboard sends them.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
Key const kShortcuts[] = {
    { Qt::Key_F7, Qt::NoModifier },
    { Qt::Key_F5, Qt::NoModifier },
    { Qt::Key_F6, Qt::NoModifier },
    { Qt::Key_7, Qt::ControlModifier },
    { Qt::Key_8, Qt::ControlModifier },
    { Qt::Key_9, Qt::ControlModifier },
    { Qt::Key_Minus, Qt::ControlModifier },
    { Qt::Key_Equal, Qt::ControlModifier },
    { Qt::Key_Plus, Qt::ControlModifier },
    { Qt::Key_0, Qt::ControlModifier },
    { Qt::Key_3, Qt::ControlModifier },
    { Qt::Key_4, Qt::ControlModifier },
    { Qt::Key_5, Qt::ControlModifier },
    { Qt::Key_6, Qt::ControlModifier },
    { Qt::Key_Right, Qt::ControlModifier },
    { Qt::Key_Left, Qt::ControlModifier },
    { Qt::Key_Up, Qt::ControlModifier },
    { Qt::Key_Down, Qt::ControlModifier },
    { Qt::Key_C, Qt::ControlModifier },
    { Qt::Key_P, Qt::ControlModifier },
    { Qt::Key_E, Qt::ControlModifier },
    { Qt::Key_D, Qt::ControlModifier },
    { Qt::Key_M, Qt::ControlModifier },
    { Qt::Key_8, Qt::ControlModifier | Qt::ShiftModifier },
    // The keypad's minus is not the clock's Decrease.
    { Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier },
    // Alt with a tab's underlined letter.
    { Qt::Key_W, Qt::AltModifier },
    { Qt::Key_C, Qt::AltModifier },
    { Qt::Key_S, Qt::AltModifier },
    { Qt::Key_R, Qt::AltModifier },
    { Qt::Key_N, Qt::AltModifier },
    { Qt::Key_T, Qt::AltModifier },
    { Qt::Key_D, Qt::AltModifier },
};

class Fuzzer {
public:
    explicit Fuzzer(uint32_t seed)
        : m_seed { seed }
        , m_random { seed }
        , m_answers { ~seed }
        , m_harness { PickRefreshRate(seed), RealClockHarness::Presenter::Memory, RealClockHarness::RetraceTool::Present }
    {
        TMainForm& form = *m_harness.form;
        // As the entry point does: the capture settings dialog is made right after the window.
        captureDialog = new TfrmCapture(&form);
        grabber.clock = &form.Projector().Clock();
        tools::WindowCapture& capture = form.CaptureTool();
        capture.Grabber = &grabber;
        capture.SaveDialog = &chooser;
        capture.ProgramFile = QFile::encodeName(captureFolder.filePath(QStringLiteral("korale"))).toStdString();
        capture.Beep = [] {};
        form.ProfileTool().DurationMs = 2;
        // A modal dialog runs its own event loop, where this timer keeps firing and answers it.
        m_modalAnswer.setInterval(1);
        QObject::connect(&m_modalAnswer, &QTimer::timeout, [this] { AnswerModal(); });
        m_modalAnswer.start();
        form.show();
        QApplication::setActiveWindow(&form);
    }

    bool ready() { return captureFolder.isValid() && QTest::qWaitForWindowActive(m_harness.form.get()); }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    TMainForm& form() { return *m_harness.form; }
    RealClockHarness& harness() { return m_harness; }

    // Runs one random operation and checks the invariants; false (with the reason in `failure`)
    // when one is broken.
    bool Step();

    std::string failure;
    std::vector<std::string> trail; // the last steps, for the failure message
    int steps { 0 };
    int retraceSteps { 0 }; // steps that ended with every plane waiting for the blank
    int modalsAnswered { 0 };
    bool popupSeen { false };

    QTemporaryDir captureFolder;
    TfrmCapture* captureDialog { nullptr }; // owned by the window
    FakeScreenGrabber grabber;
    FakeSaveFileChooser chooser;

private:
    // Some seeds run on a display that reports 0 Hz or more than 140 Hz, where the clock's
    // start-up value is outside what the commands allow.
    static int PickRefreshRate(uint32_t seed)
    {
        static constexpr int kRates[] = { 60, 60, 60, 144, 75, 0, 300 };
        return kRates[seed % std::size(kRates)];
    }
    bool CheckInvariants(std::string const& operation);
    bool CheckCaptureFolder(std::string& problem) const;
    // The user's answer to whatever modal dialog is up: the capture settings are confirmed with
    // Enter or left with Escape, anything else (the profile report) is closed.
    void AnswerModal();

    uint32_t m_seed;
    std::mt19937 m_random;
    // The dialogs' answers draw from a stream of their own: how often the timer finds a dialog up
    // depends on timing, and must not change the sequence of steps a seed replays.
    std::mt19937 m_answers;
    RealClockHarness m_harness;
    QTimer m_modalAnswer;
    int m_grabsChecked { 0 };
};

void Fuzzer::AnswerModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    ++modalsAnswered;
    if (modal == captureDialog)
        QTest::keyClick(modal, std::uniform_int_distribution<int>(0, 1)(m_answers) == 0 ? Qt::Key_Return : Qt::Key_Escape);
    else
        modal->close();
}

struct Operation {
    char const* name;
    std::function<std::string(Fuzzer&)> run; // returns what exactly it did, for the trail
};

std::string RunActionByName(Fuzzer& f)
{
    char const* word = kFuzzedActions[f.Pick(int(std::size(kFuzzedActions)))];
    f.form().RunAction(QString::fromLatin1(word));
    return word;
}

std::string TriggerAction(Fuzzer& f)
{
    char const* word = kFuzzedActions[f.Pick(int(std::size(kFuzzedActions)))];
    if (QAction* action = f.form().FindAction(QString::fromLatin1(word)))
        action->trigger();
    return word;
}

std::string PressShortcut(Fuzzer& f)
{
    Key const& key = kShortcuts[f.Pick(int(std::size(kShortcuts)))];
    QTest::keyClick(&f.form(), key.key, key.modifiers);
    return QKeySequence(QKeyCombination(key.modifiers, key.key)).toString().toStdString();
}

std::string SwitchTab(Fuzzer& f)
{
    int const tab = f.Pick(TMainForm::kTabCount);
    f.form().Tabs->setCurrentIndex(tab);
    return std::to_string(tab);
}

// The pop-up as a right-click opens it: the handler sets the marks, the menu shows; then either a
// shortcut pressed while it is open (the menu's own key path) or Escape closes it.
std::string OpenPopup(Fuzzer& f)
{
    TMainForm& form = f.form();
    form.pupMainPopup();
    f.popupSeen = true;
    form.pupMain->popup(form.mapToGlobal(QPoint(100, 100)));
    std::string what = "open";
    if (f.Pick(2) == 0) {
        Key const& key = kShortcuts[f.Pick(int(std::size(kShortcuts)))];
        QTest::keyClick(form.pupMain, key.key, key.modifiers);
        what += " + " + QKeySequence(QKeyCombination(key.modifiers, key.key)).toString().toStdString();
    }
    if (form.pupMain->isVisible())
        form.pupMain->close();
    return what;
}

// A run of steps of one parameter, long enough to pass its limit.
std::string ParameterToLimit(Fuzzer& f)
{
    static char const* const kWords[] = { "Var1Inc", "Var1Dec", "Var2Inc", "Var2Dec" };
    char const* word = kWords[f.Pick(4)];
    int const times = 1 + f.Pick(200);
    for (int i = 0; i < times; ++i)
        f.form().RunAction(QString::fromLatin1(word));
    return std::string(word) + " x" + std::to_string(times);
}

std::string RebuildSurface(Fuzzer& f)
{
    f.form().FormResize();
    return "FormResize";
}

// Lets the clock tick for a moment while the event loop runs.
std::string Pause(Fuzzer& f)
{
    int const ms = f.Pick(8);
    QTest::qWait(ms);
    return std::to_string(ms) + " ms";
}

// How the next capture names its file: the settings dialog's three boxes, the save-file dialog's
// answer (cancelled, a name in the folder, a name in a folder that does not exist) and whether the
// screen grab fails.
std::string CaptureSettings(Fuzzer& f)
{
    TfrmCapture& dialog = *f.captureDialog;
    dialog.chkShowDialog->setChecked(f.Pick(3) == 0);
    dialog.chkPrompt->setChecked(f.Pick(2) == 0);
    dialog.chkAutoNumber->setChecked(f.Pick(2) == 0);
    std::string answer;
    switch (f.Pick(3)) {
    case 0:
        f.chooser.answer.reset();
        answer = "cancel";
        break;
    case 1:
        f.chooser.answer = QFile::encodeName(f.captureFolder.filePath(QStringLiteral("chosen.bmp"))).toStdString();
        answer = "chosen.bmp";
        break;
    default:
        f.chooser.answer = QFile::encodeName(f.captureFolder.filePath(QStringLiteral("missing/chosen.bmp"))).toStdString();
        answer = "missing/chosen.bmp";
        break;
    }
    f.grabber.fail = f.Pick(6) == 0;
    return std::string(dialog.chkShowDialog->isChecked() ? "dialog" : "") + (dialog.chkPrompt->isChecked() ? " prompt" : "")
        + (dialog.chkAutoNumber->isChecked() ? " number" : "") + " save:" + answer + (f.grabber.fail ? " grab fails" : "");
}

// What the retrace tool and device do from now on.
std::string RetraceWorld(Fuzzer& f)
{
    using Device = retrace::FakeRetraceDevice;
    using Process = process::FakeProcessControl;
    RealClockHarness& h = f.harness();
    switch (f.Pick(6)) {
    case 0: {
        bool const present = f.Pick(2) == 0;
        h.retraceDevice.setPresence(present ? Device::Presence::Present : Device::Presence::Absent);
        return present ? "device registered" : "device gone";
    }
    case 1: {
        bool const supported = f.Pick(2) == 0;
        h.retraceDevice.setQuery(Device::Outcome::Succeed, supported ? 0x100 : 0x20);
        return supported ? "card supported" : "card too old";
    }
    case 2: {
        bool const fails = f.Pick(2) == 0;
        h.retraceDevice.setTest(fails ? Device::Outcome::Fail : Device::Outcome::Succeed, 1);
        return fails ? "probe fails" : "probe passes";
    }
    case 3: {
        bool const fails = f.Pick(3) == 0;
        h.retraceDevice.setWait(fails ? Device::Outcome::Fail : Device::Outcome::Succeed);
        return fails ? "waits fail" : "waits return";
    }
    case 4: {
        bool const hangs = f.Pick(2) == 0;
        h.process.waitResult = hangs ? process::WaitResult::TimedOut : process::WaitResult::Exited;
        return hangs ? "tool hangs" : "tool ends";
    }
    default: {
        bool const fails = f.Pick(3) == 0;
        h.process.startOutcome = fails ? Process::StartOutcome::Fail : Process::StartOutcome::Start;
        return fails ? "tool will not start" : "tool starts";
    }
    }
}

Operation const kOperations[] = {
    { "RunAction", RunActionByName },
    { "trigger", TriggerAction },
    { "shortcut", PressShortcut },
    { "tab", SwitchTab },
    { "popup", OpenPopup },
    { "limit", ParameterToLimit },
    { "resize", RebuildSurface },
    { "pause", Pause },
    { "capture settings", CaptureSettings },
    { "retrace world", RetraceWorld },
};

// What a picture's Describe adds to the line, by tab.
QString const kSuffixPatterns[kTestCount] = {
    QStringLiteral(R"( \| RPS: \d+ \| Delta: \d+\.\d\d deg)"),
    QStringLiteral(R"( \| Density: \d+ \([VH]\) \| Width: \d+)"),
    QStringLiteral(R"( \| Velocity: \d+ \| Width: \d+)"),
    QStringLiteral(R"( \| Delta: \d+ \| Motion: \d+)"),
    QStringLiteral(R"( \| Level: \d+% \| Motion: \d+)"),
    QStringLiteral(R"( \| Size: \d+)"),
};

bool Fuzzer::Step()
{
    Operation const& operation = kOperations[Pick(int(std::size(kOperations)))];
    std::string const detail = operation.run(*this);
    ++steps;
    std::string const done = std::string(operation.name) + " " + detail;
    trail.push_back(done);
    if (trail.size() > 12)
        trail.erase(trail.begin());
    return CheckInvariants(done);
}

bool Fuzzer::CheckInvariants(std::string const& operation)
{
    TMainForm& form = *m_harness.form;
    CDlpCanvas& canvas = form.Projector().Canvas();
    auto fail = [&](std::string const& what) {
        failure = "seed " + std::to_string(m_seed) + ", step " + std::to_string(steps) + " (" + operation + "): " + what;
        return false;
    };

    int32_t const retrace = canvas.RetraceHandle;
    if (retrace != -1 && retrace != form.Projector().Retrace().DriverHandle())
        return fail("RetraceHandle " + std::to_string(retrace) + " is neither -1 nor DriverHandle");
    retraceSteps += retrace != -1 ? 1 : 0;
    int const openHandles = m_harness.retraceDevice.openHandles();
    if (openHandles != (form.Projector().Retrace().DriverHandle() == -1 ? 0 : 1)) {
        QStringList closed;
        for (int32_t handle : m_harness.retraceDevice.closedHandles())
            closed << QString::number(handle);
        return fail(QStringLiteral("the device has %1 handles open, DriverHandle is %2; opened %3 times, closed: %4")
                        .arg(openHandles)
                        .arg(form.Projector().Retrace().DriverHandle())
                        .arg(m_harness.retraceDevice.openedPaths().size())
                        .arg(closed.join(' '))
                        .toStdString());
    }

    if (grabber.grabs != m_grabsChecked) {
        m_grabsChecked = grabber.grabs;
        if (!grabber.suspendedDuringGrab)
            return fail("the screen was grabbed while the clock ticked");
    }
    std::string problem;
    if (!CheckCaptureFolder(problem))
        return fail(problem);

    // Only the start-up value (the display's rate) may lie outside what the clock commands allow.
    if (form.Projector().Rate() != double(form.Projector().RefreshHz())
        && !(form.Projector().Rate() >= 1.0 && form.Projector().Rate() <= 280.0))
        return fail("ClockHz " + std::to_string(form.Projector().Rate()) + " outside 1..280");

    int32_t const segments = canvas.Segments;
    int32_t const planes = canvas.Planes;
    bool const pair = (segments == 3 && planes == 3) || (segments == 4 && planes == 4) || (segments == 5 && planes == 5)
        || (segments == 6 && planes == 3);
    if (!pair)
        return fail("Segments/Planes " + std::to_string(segments) + "/" + std::to_string(planes));

    if (form.Projector().Clock().Suspended)
        return fail("the clock was left suspended");
    if (!canvas.HasSurface())
        return fail("the canvas lost its surface");

    int const tab = form.Tabs->currentIndex();
    QString const line = m_harness.status();
    if (tab == TMainForm::kDocumentationTab) {
        if (line != QStringLiteral("Documentation"))
            return fail("status on the documentation tab: " + line.toStdString());
        return true;
    }
    if (int32_t(canvas.CurrentTest) != tab)
        return fail("tab " + std::to_string(tab) + " shows picture " + std::to_string(int32_t(canvas.CurrentTest)));

    QString const hint = popupSeen ? QString() : QRegularExpression::escape(QString::fromLatin1(projector::Projector::kFirstHint));
    QRegularExpression const shape(
        QStringLiteral(R"(^Clock: (\d+\.\d\d)[ *]Hz \| Pulse: \d+\.\d\d ms \| Segments: (\d) \| Planes: (\d) \| FPS: \d+\.\d\d)")
        + kSuffixPatterns[tab] + QStringLiteral("(  \\(VRetrace\\))?  ") + hint + QStringLiteral("$"));
    QRegularExpressionMatch const match = shape.match(line);
    if (!match.hasMatch())
        return fail("status line not of its tab's form: \"" + line.toStdString() + "\"");
    if (match.captured(1).toStdString() != status_line::formatFixed2(form.Projector().Rate()))
        return fail(
            "status shows clock " + match.captured(1).toStdString() + ", the window has " + std::to_string(form.Projector().Rate()));
    if (match.captured(2).toInt() != segments || match.captured(3).toInt() != planes)
        return fail("status shows another wheel layout than the canvas's: \"" + line.toStdString() + "\"");
    if (match.captured(4).isEmpty() != (retrace == -1))
        return fail(std::string(retrace == -1 ? "status says VRetrace with the mode off" : "status lacks VRetrace with the mode on")
            + ": \"" + line.toStdString() + "\"");
    return true;
}

// Every file in the capture folder is a whole BMP: no temporary file is left behind and none is
// cut short.
bool Fuzzer::CheckCaptureFolder(std::string& problem) const
{
    QDir const folder(captureFolder.path());
    for (QFileInfo const& file : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile bmp(file.filePath());
        QByteArray header;
        if (bmp.open(QIODevice::ReadOnly))
            header = bmp.read(14);
        uint32_t declared = 0;
        if (header.size() == 14)
            std::memcpy(&declared, header.constData() + 2, sizeof declared);
        if (!header.startsWith("BM") || declared != uint32_t(file.size())) {
            problem = "capture folder holds a file that is not a whole BMP: " + file.fileName().toStdString() + " ("
                + std::to_string(file.size()) + " bytes)";
            return false;
        }
    }
    return true;
}

double EnvNumber(char const* name, double fallback)
{
    char const* text = std::getenv(name);
    if (text == nullptr || *text == 0)
        return fallback;
    char* end = nullptr;
    double const value = std::strtod(text, &end);
    return end != text && value >= 0 ? value : fallback;
}

// The offscreen platform warns on every pop-up that it cannot raise it or grab the keyboard. A
// long run would print thousands of those, and QtTest stops logging anything (the run's summary
// and a failure's trail included) after its warning limit; they are dropped here, all else passes.
QtMessageHandler g_testLogHandler = nullptr;

void DropOffscreenNoise(QtMsgType type, QMessageLogContext const& context, QString const& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_testLogHandler(type, context, message);
}

class OffscreenNoiseFilter {
public:
    OffscreenNoiseFilter() { g_testLogHandler = qInstallMessageHandler(DropOffscreenNoise); }
    ~OffscreenNoiseFilter() { qInstallMessageHandler(g_testLogHandler); }
    OffscreenNoiseFilter(OffscreenNoiseFilter const&) = delete;
    OffscreenNoiseFilter& operator=(OffscreenNoiseFilter const&) = delete;
};

// Runs `seed` for `steps` steps or until `deadline`, whichever comes first; reports through QTest.
void RunSeed(uint32_t seed, int steps, std::chrono::steady_clock::time_point deadline)
{
    OffscreenNoiseFilter quiet;
    Fuzzer fuzzer { seed };
    QVERIFY(fuzzer.ready());
    while (fuzzer.steps < steps && std::chrono::steady_clock::now() < deadline) {
        if (!fuzzer.Step()) {
            std::string trail;
            for (std::string const& step : fuzzer.trail)
                trail += "\n    " + step;
            QFAIL(qPrintable(QString::fromStdString(fuzzer.failure + "\n  last steps:" + trail)));
        }
    }
    // The clock thread was running all along: what it presented went somewhere.
    RealClockHarness& h = fuzzer.harness();
    qInfo("seed %u: %d steps, %d presentations, %d with VRetrace on, %d grabs, %d dialogs answered, %zu message boxes", seed, fuzzer.steps,
        h.presenter->count(), fuzzer.retraceSteps, fuzzer.grabber.grabs, fuzzer.modalsAnswered, h.boxes.shown.size());
}

}

class CommandFuzzTest : public QObject {
    Q_OBJECT
private slots:
    void everyActionIsFuzzed();
    void regressionSeeds_data();
    void regressionSeeds();
    void freshSeed();
};

void CommandFuzzTest::everyActionIsFuzzed()
{
    RealClockHarness h;
    for (QAction* action : h.form->ActionList) {
        QString const word = action->objectName().mid(3);
        bool listed = false;
        for (char const* fuzzed : kFuzzedActions)
            listed = listed || word == QLatin1String(fuzzed);
        QVERIFY2(listed, qPrintable(QStringLiteral("act%1 is not fuzzed").arg(word)));
    }
}

void CommandFuzzTest::regressionSeeds_data()
{
    QTest::addColumn<uint32_t>("seed");
    QTest::addColumn<int>("steps");
    // Seeds with a known history, replayed in full; each new failing seed joins here.
    QTest::newRow("first seed, 60 Hz display") << 1u << 400;
    QTest::newRow("display reporting 0 Hz") << 5u << 400;
    QTest::newRow("display at 300 Hz") << 6u << 400;
    QTest::newRow("display at 144 Hz") << 10u << 400;
}

void CommandFuzzTest::regressionSeeds()
{
    QFETCH(uint32_t, seed);
    QFETCH(int, steps);
    RunSeed(seed, steps, std::chrono::steady_clock::time_point::max());
}

void CommandFuzzTest::freshSeed()
{
    auto const now = std::chrono::system_clock::now().time_since_epoch();
    auto const seed
        = uint32_t(EnvNumber("VANTOR_FUZZ_SEED", double(uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count()))));
    double const seconds = EnvNumber("VANTOR_FUZZ_SECONDS", 3);
    qInfo("fresh seed %u for %.1f s (VANTOR_FUZZ_SEED=%u replays it)", seed, seconds, seed);
    RunSeed(seed, INT32_MAX,
        std::chrono::steady_clock::now()
            + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)));
}

QTEST_MAIN(CommandFuzzTest)
#include "CommandFuzzTest.moc"
