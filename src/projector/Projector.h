// Projector: the program's behaviour, with no window toolkit. It owns the canvas, the clock and the
// tick, the clock rate and its fine steps, the wheel layout, the selected picture, the status
// line's values and the retrace mode, and offers them as verbs. A window (Qt on Linux, plain
// Win32 elsewhere) turns its menus and keys into these verbs and shows what its observers are
// told; it keeps widgets, never state.
//
// Every change of the clock rate or the picture follows one pattern: stop the clock, change the
// value, start it again. Segment and parameter changes reach the canvas while ticks go on; the
// canvas reads them at its next step.
//
// Threads: every verb runs on the window thread, and observers are called there, right after the
// change, never from the clock thread. The clock thread runs only the canvas's Step.
#pragma once

#include "projector/RetraceMode.h"
#include "projector/StatusLine.h"
#include "render/CDlpCanvas.h"
#include "timing/CNbcTimer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace clocks {
class TimerService;
class PerformanceCounter;
}

namespace projector {

// What the drawing area shows: a picture, or the documentation page in its place.
enum class View { Picture, Documentation };
// How far Increase and Decrease move the rate.
enum class RateStep { Whole, Fine };
enum class Param { First, Second };
enum class Direction { Up, Down };

// What an observer is told. Stopped comes between stopping the clock and showing the stopped
// picture's next plane, so a window can repaint itself first; every other change comes once the
// change is complete.
enum class Change { Stopped, Status };

class ProjectorObserver {
public:
    virtual ~ProjectorObserver() = default;
    virtual void ProjectorChanged(Change change) = 0;
};

// Everything a window or a test may want to know at once, read on the window thread.
struct ProjectorState {
    double rate { 0 };
    int32_t refreshHz { 0 };
    RateStep step { RateStep::Whole };
    int32_t segments { 0 };
    int32_t planes { 0 };
    int32_t picture { 0 };
    View view { View::Picture };
    bool running { false };
    RetraceState retrace { RetraceState::Absent };
    std::string hint;
    MotionCompensation compensation { MotionCompensation::Off };
};

struct ProjectorParts {
    present::Presenter* presenter { nullptr }; // where planes go; null draws nowhere
    retrace::RetraceDevice* device { nullptr };
    process::ProcessControl* process { nullptr };
    message::MessageBoxes* canvasMessages { nullptr }; // the back buffer's error: no owner
    message::MessageBoxes* ownMessages { nullptr }; // the retrace probe's: owned by the main window
    clocks::TimerService* timers { nullptr }; // null: the real timer threads
    clocks::PerformanceCounter* counter { nullptr }; // null: the monotonic clock
    int32_t refreshHz { 0 }; // the display's whole-Hz rate, which VSync and Double use
};

class Projector {
public:
    static constexpr double kMinRate = 1.0;
    static constexpr double kMaxRate = 280.0;
    static constexpr double kWholeStep = 1.0;
    static constexpr double kFineStep = 0.1;
    // The status line's hint until the first pop-up: it tells a new user where the menu is.
    static constexpr char kFirstHint[] = "(RIGHT-CLICK FOR OPTIONS)";
    // How long the profiler measures each picture, at least.
    static constexpr uint32_t kProfileDurationMs = 5000;

    explicit Projector(ProjectorParts parts);
    // Stops the clock before the canvas it draws into goes.
    ~Projector();
    Projector(Projector const&) = delete;
    Projector& operator=(Projector const&) = delete;

    // Run control. Start does nothing while running, Stop nothing while stopped; Stop shows one
    // more plane, and Forward shows the next plane while stopped.
    void Start();
    void Stop();
    void Forward();
    bool Running() const { return m_clock->TimerId != 0; }

    // The rate. SetRate refuses a value outside 1 to 280 Hz (or not a number) and then does
    // nothing at all; the named steps are SetRate with their values. Minimize sets 1 Hz as it is.
    bool SetRate(double hz);
    void RateMinimum();
    void RateVSync() { SetRate(double(m_parts.refreshHz)); }
    void RateDouble() { SetRate(double(int64_t(2) * m_parts.refreshHz)); }
    void RateDecrease();
    void RateIncrease();
    void ToggleFineTune();
    // The display check's "Use measured rate": the rate set to `hz` rounded to the nearest fine step,
    // with fine steps on, so Increase and Decrease go on from there. Refused, changing nothing, where
    // SetRate would refuse the rounded rate.
    bool UseMeasuredRate(double hz);

    // The picture: Select stops, changes and starts; the documentation page stops the clock and the
    // canvas keeps the last picture.
    void Select(int32_t picture);
    void ShowDocumentation();
    // 3, 4 or 5 segments show as many planes; 6 segments show the three primaries twice.
    void SetSegments(int32_t segments);
    void StepParam(Param param, Direction direction);
    // Compensated planes (CDlpCanvas.h), off at start. Only a picture that moves steadily is
    // compensated, so on any other picture, or on the documentation page, the switch stays as it is.
    void ToggleCompensation();
    static bool CanCompensate(ProjectorState const& state);

    // Gives the canvas a back buffer of width x height whose planes go at (offsetX, offsetY) of the
    // presenter's window, with the ticks held off meanwhile.
    void Fit(int32_t width, int32_t height, int32_t offsetX, int32_t offsetY);

    // Retrace mode (RetraceMode.h), with observers told when the mode goes on or off.
    void FindRetraceTool() { m_retrace.FindTool(); }
    void Install(InstallKind kind);
    void Uninstall();
    void Toggle();
    RetraceMode const& Retrace() const { return m_retrace; }

    // The first pop-up of the menu: the hint has done its work.
    void MenuOpened();

    // Holds the clock's ticks off the canvas for its lifetime and waits out a tick that was already
    // drawing when it began, so the window thread may read or rebuild the canvas. Holds nest: each
    // gives back what it found.
    class TickHold {
    public:
        explicit TickHold(CNbcTimer& clock);
        ~TickHold();
        TickHold(TickHold const&) = delete;
        TickHold& operator=(TickHold const&) = delete;

    private:
        CNbcTimer& m_clock;
        bool m_wasSuspended;
    };
    [[nodiscard]] TickHold HoldTicks() { return TickHold(*m_clock); }

    ProjectorState Snapshot() const;
    // The status line's values; on the documentation page there are none to show.
    StatusValues Status() const;
    // The whole status line, or "Documentation" while the page is shown.
    std::string StatusText(char32_t decimalSeparator = U'.') const;

    // The profiler's loop: stops the clock and runs each picture's steps from a full redraw, as fast
    // as the machine allows, for at least `durationMs` each by `tickCount`; `pictureStarting` runs
    // before each, so a window can show which. Returns the steps per second of each picture and
    // leaves the canvas on the last; the caller restores the picture it wants.
    std::array<int32_t, kTestCount> Profile(
        uint32_t durationMs, std::function<uint32_t()> const& tickCount, std::function<void(int32_t)> const& pictureStarting);

    void AddObserver(ProjectorObserver* observer);
    void RemoveObserver(ProjectorObserver* observer);

    // The parts, for the tools that read them under HoldTicks.
    CDlpCanvas& Canvas() { return *m_canvas; }
    CDlpCanvas const& Canvas() const { return *m_canvas; }
    CNbcTimer& Clock() { return *m_clock; }
    present::Presenter* Presenter() const { return m_parts.presenter; }
    double Rate() const { return m_rate; }
    int32_t RefreshHz() const { return m_parts.refreshHz; }
    View ShownView() const { return m_view; }

private:
    void Notify(Change change);

    ProjectorParts m_parts;
    std::unique_ptr<CDlpCanvas> m_canvas;
    std::unique_ptr<CNbcTimer> m_clock;
    RetraceMode m_retrace;
    double m_rate { 0 };
    RateStep m_step { RateStep::Whole };
    View m_view { View::Picture };
    std::string m_hint { kFirstHint };
    std::vector<ProjectorObserver*> m_observers;
};

}
