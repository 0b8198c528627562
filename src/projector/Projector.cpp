// Projector: see Projector.h.
#include "projector/Projector.h"

#include "projector/ProfileReport.h"
#include "render/TimerTick.h"

#include <algorithm>
#include <cmath>

namespace projector {

namespace {

// Hands the retrace mode the address of the canvas's RetraceHandle, so the mode and the clock
// thread's steps share that one field.
RetraceParts retraceParts(ProjectorParts const& parts, CDlpCanvas& canvas)
{
    return RetraceParts { parts.device, parts.process, parts.presenter, &canvas.RetraceHandle, parts.ownMessages };
}

// The injected timer service and counter are used only when both are given; with either missing,
// the clock is built with its default constructor.
std::unique_ptr<CNbcTimer> makeClock(ProjectorParts const& parts)
{
    if (parts.timers && parts.counter)
        return std::make_unique<CNbcTimer>(*parts.timers, *parts.counter);
    return std::make_unique<CNbcTimer>();
}

}

// Members are built in declaration order, so m_canvas exists before m_retrace takes the address of
// its handle; the rate starts at the display's whole-Hz rate, and the clock is not started here.
Projector::Projector(ProjectorParts parts)
    : m_parts(parts)
    , m_canvas(std::make_unique<CDlpCanvas>(CanvasServices { parts.canvasMessages, parts.device }))
    , m_clock(makeClock(parts))
    , m_retrace(retraceParts(parts, *m_canvas))
    , m_rate(double(parts.refreshHz))
{
}

Projector::~Projector()
{
    // The clock's thread must be gone before the canvas it draws into.
    m_clock.reset();
}

void Projector::Start()
{
    if (Running())
        return;
    // The canvas is cleared and told the rate before the clock thread begins calling TimerTick
    // with the canvas as its argument.
    m_canvas->ClearFrame();
    m_canvas->SetClockHz(m_rate);
    m_clock->Start(m_rate, TimerTick, m_canvas.get());
    Notify(Change::Status);
}

void Projector::Stop()
{
    if (!Running())
        return;
    m_clock->Stop();
    // Observers hear Stopped before this thread draws the one extra plane.
    Notify(Change::Stopped);
    m_canvas->Run(TestAction::Step);
}

void Projector::Forward()
{
    if (!Running())
        m_canvas->Run(TestAction::Step);
}

bool Projector::SetRate(double hz)
{
    // Written as a negated range test so that a NaN, which fails every comparison, is refused as
    // well.
    if (!(hz >= kMinRate && hz <= kMaxRate))
        return false;
    // Start runs whatever the clock was doing, so an accepted rate also starts a stopped clock.
    Stop();
    m_rate = hz;
    Start();
    return true;
}

void Projector::RateMinimum()
{
    // No range check is made; kMinRate lies inside the range.
    Stop();
    m_rate = kMinRate;
    Start();
}

// The step is added in extended precision and the sum rounded to a double once, as the status
// line's arithmetic expects; ten 0.1 Hz steps down from 60 give 58.999999999999986.
void Projector::RateDecrease()
{
    long double const step = m_step == RateStep::Fine ? kFineStep : kWholeStep;
    // At 1 Hz a whole step down gives 0, which SetRate refuses, so the rate stays.
    SetRate(double((long double)m_rate - step));
}

void Projector::RateIncrease()
{
    long double const step = m_step == RateStep::Fine ? kFineStep : kWholeStep;
    // At 280 Hz an increase gives 281 or 280.1, which SetRate refuses, leaving the rate and the
    // clock as they were.
    SetRate(double((long double)m_rate + step));
}

void Projector::ToggleFineTune()
{
    // Only the step size changes; the current rate is kept.
    m_step = m_step == RateStep::Fine ? RateStep::Whole : RateStep::Fine;
    Notify(Change::Status);
}

bool Projector::UseMeasuredRate(double hz)
{
    // Rounded in tenths, so 59.94 becomes the double nearest 59.9, as ten fine steps from 60 would not.
    double const rounded = std::round(hz / kFineStep) / (1 / kFineStep);
    // The check is on the rounded value: 0.96 Hz rounds to 1.0 and is accepted, while 0.94 rounds
    // to 0.9 and is refused before fine steps are switched on.
    if (!(rounded >= kMinRate && rounded <= kMaxRate))
        return false;
    // Switched through ToggleFineTune so observers are told; skipped when fine steps are on
    // already.
    if (m_step != RateStep::Fine)
        ToggleFineTune();
    return SetRate(rounded);
}

void Projector::Select(int32_t picture)
{
    // An out-of-range picture is ignored, leaving the clock as it is.
    if (picture < 0 || picture >= kTestCount)
        return;
    Stop();
    m_view = View::Picture;
    // The picture and FrameReady are written while the clock is stopped, so no tick sees one
    // without the other.
    m_canvas->CurrentTest = picture;
    m_canvas->FrameReady = false;
    Start();
}

void Projector::ShowDocumentation()
{
    Stop();
    // Start is not called, so the clock stays stopped until a picture is selected again.
    m_view = View::Documentation;
    Notify(Change::Status);
}

void Projector::SetSegments(int32_t segments)
{
    // Values outside 3 to 6 are ignored without notifying.
    if (segments < 3 || segments > 6)
        return;
    m_canvas->Segments = segments;
    // For example, 5 segments give 5 planes, while 6 give 3, so each primary appears twice.
    m_canvas->Planes = segments == 6 ? 3 : segments;
    Notify(Change::Status);
}

void Projector::StepParam(Param param, Direction direction)
{
    // Each picture keeps its own row of two parameters with their limits.
    int32_t const test = m_canvas->CurrentTest;
    TestParamRow& row = m_canvas->TestParams[test];
    Relaxed<int32_t>& value = param == Param::First ? row.ParamValue1 : row.ParamValue2;
    // Up compares against the parameter's maximum and Down against its minimum; a value already at
    // its limit stays, and changed stays false.
    int32_t const limit = direction == Direction::Up ? (param == Param::First ? row.ParamMax1 : row.ParamMax2)
                                                     : (param == Param::First ? row.ParamMin1 : row.ParamMin2);
    bool changed = false;
    if (direction == Direction::Up && value < limit) {
        value = value + 1;
        changed = true;
    } else if (direction == Direction::Down && value > limit) {
        value = value - 1;
        changed = true;
    }
    if (changed) {
        // Only a real change marks the frame as not ready.
        m_canvas->FrameReady = false;
        // The wheel's turn per tick follows its speed.
        if (param == Param::First && test == WheelTestNo)
            m_canvas->SetClockHz(m_canvas->ClockHz);
    }
    // Observers are told even when the value was already at its limit.
    Notify(Change::Status);
}

// True only on the picture view for a picture the canvas reports it compensates; it is static so a
// window can ask about any snapshot.
bool Projector::CanCompensate(ProjectorState const& state) { return state.view == View::Picture && CDlpCanvas::Compensates(state.picture); }

void Projector::ToggleCompensation()
{
    // Checked on a fresh snapshot, so the documentation page refuses as well.
    if (!CanCompensate(Snapshot()))
        return;
    bool const on = m_canvas->Compensation == MotionCompensation::On;
    m_canvas->Compensation = on ? MotionCompensation::Off : MotionCompensation::On;
    Notify(Change::Status);
}

void Projector::Fit(int32_t width, int32_t height, int32_t offsetX, int32_t offsetY)
{
    // The hold lasts until the function returns, so the surface is rebuilt with no tick drawing
    // into it.
    TickHold hold = HoldTicks();
    m_canvas->SetSurface(width, height, m_parts.presenter, offsetX, offsetY);
}

void Projector::Install(InstallKind kind)
{
    // Observers are told only when InUse flips, not when the driver merely opens or closes.
    bool const wasInUse = m_retrace.InUse();
    m_retrace.Install(kind);
    if (m_retrace.InUse() != wasInUse)
        Notify(Change::Status);
}

void Projector::Uninstall()
{
    bool const wasInUse = m_retrace.InUse();
    m_retrace.Uninstall();
    if (m_retrace.InUse() != wasInUse)
        Notify(Change::Status);
}

void Projector::Toggle()
{
    // Without an open driver there is no toggle and no notification.
    if (m_retrace.DriverHandle() == -1)
        return;
    m_retrace.Toggle();
    Notify(Change::Status);
}

void Projector::MenuOpened()
{
    // Once the hint has been cleared, later pop-ups do nothing.
    if (m_hint != kFirstHint)
        return;
    m_hint.clear();
    Notify(Change::Status);
}

Projector::TickHold::TickHold(CNbcTimer& clock)
    : m_clock(clock)
    , m_wasSuspended(clock.Suspended)
{
    // Set before the wait, so that no new tick begins while the one in progress finishes.
    m_clock.Suspended = true;
    m_clock.WaitForTickInProgress();
}

// Gives back the earlier value rather than false, which is what lets holds nest.
Projector::TickHold::~TickHold() { m_clock.Suspended = m_wasSuspended; }

ProjectorState Projector::Snapshot() const
{
    ProjectorState state;
    state.rate = m_rate;
    state.refreshHz = m_parts.refreshHz;
    state.step = m_step;
    state.segments = m_canvas->Segments;
    state.planes = m_canvas->Planes;
    state.picture = m_canvas->CurrentTest;
    state.view = m_view;
    // Running means the clock's TimerId is nonzero.
    state.running = Running();
    state.retrace = m_retrace.State();
    state.hint = m_hint;
    state.compensation = m_canvas->Compensation;
    return state;
}

StatusValues Projector::Status() const
{
    StatusValues values;
    values.clockHz = m_rate;
    values.fineTune = m_step == RateStep::Fine;
    values.segments = m_canvas->Segments;
    values.planes = m_canvas->Planes;
    values.wheelActive = m_canvas->CurrentTest == WheelTestNo;
    values.suffix = m_canvas->Describe();
    // The retrace marker comes after the canvas's own description.
    if (m_retrace.InUse())
        values.suffix += "  (VRetrace)";
    values.hint = m_hint;
    return values;
}

std::string Projector::StatusText(char32_t decimalSeparator) const
{
    // The status values are not consulted while the page is shown.
    if (m_view == View::Documentation)
        return "Documentation";
    return status_line::build(Status(), decimalSeparator);
}

std::array<int32_t, kTestCount> Projector::Profile(
    uint32_t durationMs, std::function<uint32_t()> const& tickCount, std::function<void(int32_t)> const& pictureStarting)
{
    // The clock is stopped here and not started again at the end.
    Stop();
    std::array<int32_t, kTestCount> rates {};
    for (int32_t picture = 0; picture < kTestCount; ++picture) {
        if (pictureStarting)
            pictureStarting(picture);
        m_canvas->CurrentTest = picture;
        m_canvas->FrameReady = false;
        m_canvas->ClearFrame();
        // At least one step runs; the interval is the true elapsed time, which the last step may
        // carry past the duration. Tick counts are compared by unsigned subtraction, which
        // survives their wrap.
        uint32_t steps = 0;
        uint32_t const start = tickCount();
        uint32_t elapsed = 0;
        do {
            m_canvas->Run(TestAction::Step);
            ++steps;
            // For example, a start at 0xFFFFFFF0 and a later reading of 0x10 give an unsigned
            // difference of 0x20 ms.
            elapsed = tickCount() - start;
        } while (elapsed < durationMs);
        // For example, 12000 steps over 5003 ms give 2398 steps per second.
        rates[size_t(picture)] = profile_report::Rate(steps, elapsed);
    }
    return rates;
}

void Projector::AddObserver(ProjectorObserver* observer)
{
    // Null and duplicate observers are ignored, so each one is told once per change.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

// Removing an observer that was never added does nothing.
void Projector::RemoveObserver(ProjectorObserver* observer) { std::erase(m_observers, observer); }

void Projector::Notify(Change change)
{
    // A copy: an observer may remove itself while it is told.
    std::vector<ProjectorObserver*> const observers = m_observers;
    for (ProjectorObserver* observer : observers) {
        // Skips any observer that an earlier observer removed during this round.
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->ProjectorChanged(change);
    }
}

}
