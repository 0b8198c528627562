// The projector's verbs as a user meets them through any window: the rate's limits and fine steps,
// the restart pattern, the picture and layout, the status line, what observers are told and when,
// the profiler's loop, and the tick hold against a real clock thread.
#include "ProjectorFixture.h"

#include "timing/RetraceDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <iomanip>
#include <ostream>
#include <thread>

using projector::Change;
using projector::Direction;
using projector::Param;
using projector::Projector;
using projector::RateStep;
using projector::View;

namespace {

// One rate verb: the display rate, the rate set before the verb, the step size, the expected rate,
// and how many times the timer should be set.
struct RateCase {
    char const* name;
    int32_t refreshHz;
    double startHz;
    RateStep step;
    std::function<void(Projector&)> verb;
    double resultHz;
    int restarts;
};

void PrintTo(RateCase const& c, std::ostream* out) { *out << c.name; }

class Rate : public ::testing::TestWithParam<RateCase> { };

TEST_P(Rate, MovesWithinTheLimitsAndRestartsTheClockOnlyWhenItChanges)
{
    RateCase const& c = GetParam();
    ProjectorFixture f(c.refreshHz);
    // SetRate returns true when the rate is accepted.
    ASSERT_EQ(f.projector->SetRate(c.startHz), true);
    // Fine steps are switched on after the start rate is set, because each fixture begins with
    // whole steps.
    if (c.step == RateStep::Fine)
        f.projector->ToggleFineTune();
    // Timer starts made by the fixture and by SetRate are counted out, so only the verb's own
    // restarts are compared.
    size_t const starts = f.timers.setCalls.size();
    c.verb(*f.projector);
    // An exact comparison. On failure all 17 digits are printed, so a rounding difference is
    // visible.
    EXPECT_EQ(f.projector->Rate(), c.resultHz) << std::setprecision(17) << f.projector->Rate();
    EXPECT_EQ(int(f.timers.setCalls.size() - starts), c.restarts);
    // A refused change must leave the clock running as it was.
    EXPECT_TRUE(f.projector->Running());
    if (c.restarts > 0) {
        // The period is 1000 / rate in ms: 280 Hz gives 3.5714 ms.
        EXPECT_DOUBLE_EQ(f.timers.setCalls.back().periodMs, 1000.0 / c.resultHz);
    }
}

TEST(Projector, UsingAMeasuredRateTurnsFineStepsOnUnlessRefused)
{
    ProjectorFixture f;
    // 0.04 Hz is refused and the step size stays whole.
    EXPECT_FALSE(f.projector->UseMeasuredRate(0.04));
    EXPECT_EQ(f.projector->Snapshot().step, RateStep::Whole);
    // 59.9402 is taken as 59.9 with fine steps on, so one step up lands on 60.0.
    EXPECT_TRUE(f.projector->UseMeasuredRate(59.9402));
    EXPECT_EQ(f.projector->Snapshot().step, RateStep::Fine);
    f.projector->RateIncrease();
    EXPECT_DOUBLE_EQ(f.projector->Rate(), 60.0);
}

// Calls the member verb ten times on the same projector.
void tenTimes(Projector& p, void (Projector::*verb)())
{
    for (int i = 0; i < 10; ++i)
        (p.*verb)();
}

INSTANTIATE_TEST_SUITE_P(Verbs, Rate,
    ::testing::Values(RateCase { "IncreaseReaches280", 60, 279.0, RateStep::Whole, &Projector::RateIncrease, 280.0, 1 },
        RateCase { "IncreaseFrom280Refused", 60, 280.0, RateStep::Whole, &Projector::RateIncrease, 280.0, 0 },
        RateCase { "DecreaseFrom1Refused", 60, 1.0, RateStep::Whole, &Projector::RateDecrease, 1.0, 0 },
        RateCase { "FineIncreaseReaches279_6", 60, 279.5, RateStep::Fine, &Projector::RateIncrease, 279.6, 1 },
        RateCase { "WholeIncreaseFrom279_5Refused", 60, 279.5, RateStep::Whole, &Projector::RateIncrease, 279.5, 0 },
        RateCase { "TenFineStepsDownKeepTheirRounding", 60, 60.0, RateStep::Fine,
            [](Projector& p) { tenTimes(p, &Projector::RateDecrease); }, 58.999999999999986, 10 },
        RateCase { "VSyncAtTheRateRestarts", 60, 60.0, RateStep::Whole, &Projector::RateVSync, 60.0, 1 },
        RateCase { "DoubleOf140Reaches280", 140, 140.0, RateStep::Whole, &Projector::RateDouble, 280.0, 1 },
        RateCase { "DoubleOf150Refused", 150, 150.0, RateStep::Whole, &Projector::RateDouble, 150.0, 0 },
        RateCase { "VSyncOfNoRateRefused", 0, 5.0, RateStep::Whole, &Projector::RateVSync, 5.0, 0 },
        RateCase { "MinimizeSets1", 60, 60.0, RateStep::Whole, &Projector::RateMinimum, 1.0, 1 },
        RateCase { "NotANumberRefused", 60, 60.0, RateStep::Whole, [](Projector& p) { p.SetRate(std::nan("")); }, 60.0, 0 },
        RateCase {
            "MeasuredRateTakesTheNearestFineStep", 60, 60.0, RateStep::Whole, [](Projector& p) { p.UseMeasuredRate(59.9402); }, 59.9, 1 },
        RateCase {
            "MeasuredRateJustBelow144Is144", 60, 60.0, RateStep::Whole, [](Projector& p) { p.UseMeasuredRate(143.9981); }, 144.0, 1 },
        RateCase { "MeasuredRateRoundingTo280Taken", 60, 60.0, RateStep::Fine, [](Projector& p) { p.UseMeasuredRate(280.04); }, 280.0, 1 },
        RateCase { "MeasuredRateAbove280Refused", 60, 60.0, RateStep::Whole, [](Projector& p) { p.UseMeasuredRate(280.06); }, 60.0, 0 },
        RateCase {
            "MeasuredNotANumberRefused", 60, 60.0, RateStep::Whole, [](Projector& p) { p.UseMeasuredRate(std::nan("")); }, 60.0, 0 }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(Projector, StartsAtTheDisplayRateAndStopShowsOneMorePlaneAfterTellingObservers)
{
    ProjectorFixture f(75);
    // With no rate set, the clock starts at the display's 75 Hz.
    EXPECT_EQ(f.projector->Rate(), 75.0);
    f.projector->Select(1);
    ASSERT_TRUE(f.projector->Running());
    f.projector->Start(); // already running: nothing
    // Only one timer start exists in total, so Start on a running clock added none.
    EXPECT_EQ(f.timers.setCalls.size(), 1u);

    f.observer.changes.clear();
    f.observer.presentedAtChange.clear();
    int const before = f.presenter.count();
    f.projector->Stop();
    EXPECT_FALSE(f.projector->Running());
    // Told first, so a window repaints before the stopped picture's next plane goes out.
    ASSERT_EQ(f.observer.changes, (std::vector<Change> { Change::Stopped }));
    // The presenter count seen while observers were told is the count from before Stop.
    EXPECT_EQ(f.observer.presentedAtChange.front(), before);
    // Stop presents exactly one plane after telling observers.
    EXPECT_EQ(f.presenter.count(), before + 1);

    f.projector->Stop(); // already stopped: nothing
    EXPECT_EQ(f.presenter.count(), before + 1);
    // While stopped, Forward presents one plane by hand.
    f.projector->Forward();
    EXPECT_EQ(f.presenter.count(), before + 2);
    f.projector->Start();
    // The fake timer ticks only when fired, so a running Forward presents nothing itself.
    f.projector->Forward(); // running: the clock shows the planes
    EXPECT_EQ(f.presenter.count(), before + 2);
}

TEST(Projector, SelectRestartsOnTheNewPictureAndTheDocumentationPageStopsTheClock)
{
    ProjectorFixture f;
    f.projector->Select(3);
    EXPECT_EQ(f.state().picture, 3);
    // Select leaves the new picture's FrameReady false.
    EXPECT_FALSE(f.projector->Canvas().FrameReady);
    EXPECT_TRUE(f.projector->Running());

    f.projector->ShowDocumentation();
    EXPECT_FALSE(f.projector->Running());
    EXPECT_EQ(f.state().view, View::Documentation);
    EXPECT_EQ(f.projector->StatusText(), "Documentation");
    // The parameters still belong to the last picture.
    f.projector->StepParam(Param::First, Direction::Up);
    // Picture 3's first parameter moves to 31 even while the documentation page shows.
    EXPECT_EQ(int(f.projector->Canvas().TestParams[3].ParamValue1), 31);

    f.projector->Select(2);
    EXPECT_EQ(f.state().view, View::Picture);
    EXPECT_TRUE(f.projector->Running());
    // Picture 6 is out of range, so the selection stays on 2.
    f.projector->Select(6); // no such picture
    EXPECT_EQ(f.state().picture, 2);
}

TEST(Projector, SegmentsSetThePlanesTheWheelShows)
{
    ProjectorFixture f;
    struct Row {
        int32_t segments;
        int32_t planes;
    } const rows[] = { { 3, 3 }, { 4, 4 }, { 5, 5 }, { 6, 3 } };
    for (Row const& row : rows) {
        f.projector->SetSegments(row.segments);
        EXPECT_EQ(f.state().segments, row.segments);
        // With 6 segments the wheel shows 3 planes, not 6.
        EXPECT_EQ(f.state().planes, row.planes) << row.segments << " segments";
    }
    // 7 and 2 lie outside 3..6 and are both refused, so the last value, 6, stays.
    f.projector->SetSegments(7);
    f.projector->SetSegments(2);
    EXPECT_EQ(f.state().segments, 6);
}

TEST(Projector, ParametersStopAtTheirLimitsAndTheWheelsSpeedTurnsItFaster)
{
    ProjectorFixture f(60);
    f.projector->Select(0);
    CDlpCanvas& canvas = f.projector->Canvas();
    double const delta = canvas.WheelDelta;
    f.projector->StepParam(Param::First, Direction::Up);
    // One step up raises WheelDelta, so the wheel turns faster.
    EXPECT_GT(double(canvas.WheelDelta), delta);
    // A thousand steps reach the parameter's maximum and stop there.
    for (int i = 0; i < 1000; ++i)
        f.projector->StepParam(Param::First, Direction::Up);
    EXPECT_EQ(int(canvas.TestParams[0].ParamValue1), int(canvas.TestParams[0].ParamMax1));
    // Set by hand, so any setup of the picture at the limit would show as this flag being cleared.
    canvas.FrameReady = true;
    f.observer.changes.clear();
    f.projector->StepParam(Param::First, Direction::Up);
    // At the limit the picture is not set up again, yet the line is refreshed.
    EXPECT_TRUE(canvas.FrameReady);
    EXPECT_EQ(f.observer.changes, (std::vector<Change> { Change::Status }));
}

TEST(Projector, StatusLineCarriesTheRetraceTagAndLosesTheHintAtTheFirstMenu)
{
    ProjectorFixture f(60);
    // With the tool's file present, FindRetraceTool finds it and retrace can be installed.
    f.process.existingFiles.insert(kRetraceToolName);
    f.projector->FindRetraceTool();
    f.projector->Select(0);
    // At 60 Hz with 3 planes: the pulse is 1000 / 60 = 16.67 ms, FPS is 60.00, and the delta is
    // 6.00 deg.
    EXPECT_EQ(f.projector->StatusText(),
        "Clock: 60.00 Hz | Pulse: 16.67 ms | Segments: 3 | Planes: 3 | FPS: 60.00 | RPS: 1 | Delta: 6.00 deg  "
        "(RIGHT-CLICK FOR OPTIONS)");
    f.projector->Install(projector::InstallKind::Chosen);
    ASSERT_EQ(f.state().retrace, projector::RetraceState::InUse);
    EXPECT_NE(f.projector->StatusText().find("deg  (VRetrace)  (RIGHT-CLICK"), std::string::npos);
    // The first menu opening drops the hint. Toggle then leaves InUse, and the VRetrace tag goes
    // with it.
    f.projector->MenuOpened();
    f.projector->Toggle();
    std::string const line = f.projector->StatusText();
    EXPECT_EQ(line.substr(line.size() - 5), "deg  ") << line;
    // The observer's last line matches the current one, so the toggle was announced.
    EXPECT_EQ(f.observer.lines.back(), f.projector->StatusText());
}

// Each verb tells observers once, after the change, and the line they read then is the new one.
TEST(Projector, ObserversHearOfEveryChangeOnceAndReadTheNewState)
{
    ProjectorFixture f;
    f.projector->Select(0);
    struct Row {
        char const* name;
        std::function<void(Projector&)> verb;
        std::vector<Change> told;
        char const* lineHas;
    } const rows[] = {
        { "segments", [](Projector& p) { p.SetSegments(5); }, { Change::Status }, "Segments: 5" },
        { "fine-tune", [](Projector& p) { p.ToggleFineTune(); }, { Change::Status }, "60.00*Hz |" },
        { "rate", [](Projector& p) { p.RateDecrease(); }, { Change::Stopped, Change::Status }, "Clock: 59.90*Hz" },
        { "parameter", [](Projector& p) { p.StepParam(Param::First, Direction::Up); }, { Change::Status }, "RPS: 2" },
        { "picture", [](Projector& p) { p.Select(2); }, { Change::Stopped, Change::Status }, "Velocity:" },
        { "first menu", [](Projector& p) { p.MenuOpened(); }, { Change::Status }, "" },
        { "second menu", [](Projector& p) { p.MenuOpened(); }, {}, "" },
        { "toggle while closed", [](Projector& p) { p.Toggle(); }, {}, "" },
    };
    // In order: fine steps add '*' after the rate, a rate change tells Stopped before Status, and
    // a second menu or a toggle while closed tells nothing.
    for (Row const& row : rows) {
        f.observer.changes.clear();
        f.observer.lines.clear();
        row.verb(*f.projector);
        EXPECT_EQ(f.observer.changes, row.told) << row.name;
        // Rows that tell nothing have no line to check.
        if (!row.told.empty()) {
            EXPECT_NE(f.observer.lines.back().find(row.lineHas), std::string::npos) << row.name << ": " << f.observer.lines.back();
        }
    }
}

TEST(Projector, AnObserverMayLeaveWhileItIsTold)
{
    ProjectorFixture f;
    struct Leaving final : projector::ProjectorObserver {
        Projector* projector { nullptr };
        int told { 0 };
        void ProjectorChanged(Change) override
        {
            ++told;
            // Removes itself in the middle of being told.
            projector->RemoveObserver(this);
        }
    } leaving;
    leaving.projector = f.projector.get();
    f.projector->AddObserver(&leaving);
    // The duplicate add is ignored, so it is told only once per change.
    f.projector->AddObserver(&leaving); // once only
    f.projector->SetSegments(4);
    f.projector->SetSegments(5);
    // It is told once, because it left during the first change.
    EXPECT_EQ(leaving.told, 1);
    // The fixture's observer still hears both changes, so the removal made mid-notification
    // skipped no one.
    EXPECT_EQ(f.observer.changes.size(), 2u);
}

TEST(Projector, ProfileMeasuresEveryPictureInOrderWithTheClockStopped)
{
    ProjectorFixture f;
    f.projector->Select(4);
    // Each call adds 10. The rates still come out as 100 across the wrap, so elapsed time must
    // survive the unsigned overflow.
    uint32_t now = 0xFFFFFFF0u; // wraps during the run
    std::vector<int32_t> started;
    std::array<int32_t, kTestCount> const rates = f.projector->Profile(
        100, [&] { return now += 10; },
        [&](int32_t picture) {
            EXPECT_FALSE(f.projector->Running());
            started.push_back(picture);
        });
    // Every picture is profiled from 0 in order, although picture 4 was selected.
    EXPECT_EQ(started, (std::vector<int32_t> { 0, 1, 2, 3, 4, 5 }));
    // Ten steps in 100 ms by the tick count, for every picture.
    for (int32_t rate : rates) {
        EXPECT_EQ(rate, 100);
    }
    // The clock stays stopped after profiling.
    EXPECT_FALSE(f.projector->Running());
}

// The window thread reads and rebuilds the canvas under the hold while the real timer thread ticks:
// no plane is shown while a hold lasts, holds nest, and ticks resume after the last one.
TEST(Projector, HoldTicksKeepsARunningClockOffTheCanvas)
{
    // A real timer thread at 280 Hz ticks every 3.57 ms, so any tick that leaks through a hold
    // would show quickly.
    ProjectorFixture f(280, ProjectorFixture::ClockKind::Real);
    f.projector->Select(2);
    ASSERT_TRUE(f.projector->Running());
    // Polls every 1 ms for up to 10 s, until `more` planes beyond the current count appear.
    auto const waitForPlanes = [&](int more) {
        int const target = f.presenter.count() + more;
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (f.presenter.count() < target && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return f.presenter.count() >= target;
    };
    ASSERT_TRUE(waitForPlanes(3));
    for (int round = 0; round < 20; ++round) {
        {
            auto hold = f.projector->HoldTicks();
            int32_t const counter = f.projector->Canvas().PlaneCounter();
            int const shown = f.presenter.count();
            {
                auto inner = f.projector->HoldTicks();
                f.projector->Fit(40 + round, 30, 0, 0);
            }
            // The inner hold has ended but the outer one still holds, so holds nest rather than
            // release on the first end.
            EXPECT_TRUE(f.projector->Clock().Suspended);
            // 8 ms is more than two periods at 280 Hz, so an unheld clock would have advanced the
            // counter.
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
            EXPECT_EQ(f.projector->Canvas().PlaneCounter(), counter);
            EXPECT_EQ(f.presenter.count(), shown);
        }
        // Once the outermost hold ends, the clock is no longer suspended and planes resume.
        EXPECT_FALSE(f.projector->Clock().Suspended);
        ASSERT_TRUE(waitForPlanes(2)) << "round " << round;
    }
    // Stops the real timer thread before the fixture is destroyed.
    f.projector->Stop();
}

}

// The switch only takes on a picture that moves steadily; on the others a key press that gets past
// a stale menu state changes nothing.
TEST(Projector, CompensationTogglesOnlyOnAPictureThatMoves)
{
    ProjectorFixture f;
    projector::Projector& p = *f.projector;
    auto compensation = [&] { return p.Snapshot().compensation; };
    EXPECT_EQ(compensation(), MotionCompensation::Off);
    // The crosshatch picture refuses the switch.
    p.Select(CrosshatchTestNo);
    p.ToggleCompensation();
    EXPECT_EQ(compensation(), MotionCompensation::Off);

    p.Select(ScanlinesTestNo);
    std::size_t const told = f.observer.changes.size();
    p.ToggleCompensation();
    EXPECT_EQ(compensation(), MotionCompensation::On);
    EXPECT_EQ(p.Canvas().Compensation, MotionCompensation::On);
    // Exactly one change is told for the switch.
    EXPECT_EQ(f.observer.changes.size(), told + 1);

    p.ShowDocumentation();
    // The documentation view and the rectangle picture both refuse the switch, so it stays On.
    p.ToggleCompensation();
    EXPECT_EQ(compensation(), MotionCompensation::On);
    p.Select(RectangleTestNo);
    p.ToggleCompensation();
    EXPECT_EQ(compensation(), MotionCompensation::On);
    p.Select(ScanlinesTestNo);
    // Back on the scanlines picture, the switch works again and turns it Off.
    p.ToggleCompensation();
    EXPECT_EQ(compensation(), MotionCompensation::Off);
}
