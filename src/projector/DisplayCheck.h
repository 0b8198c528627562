// DisplayCheck: what the Display Check shows, with no window toolkit. It keeps the blank stamps the
// watch handed over (the most recent kKeptBlanks), fits the display's real rate through them
// (timing/RefreshFit) and words every line the window shows: the measured rate, the rate the mode
// reports and the whole-Hz rate the clock's VSync uses, each with its distance from the measured
// one in ppm, and what kind of server this is and what that means for the figures. It also gives the
// intervals as CSV for the Save button, and words the counts of planes per blank that retrace mode
// keeps. A window only shows these lines.
#pragma once

#include "platform/display/BlankStamp.h"
#include "platform/display/ServerKind.h"
#include "platform/present/PlaneLog.h"
#include "platform/present/Presenter.h"
#include "timing/RefreshFit.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace projector {

class DisplayCheck {
public:
    // About an hour at 60 Hz; older blanks make way for newer ones, a quarter at a time.
    static constexpr size_t kKeptBlanks = size_t(1) << 18;
    // The intervals between planes the plot shows, and the misses the window lists.
    static constexpr size_t kKeptIntervals = 600;
    static constexpr size_t kKeptMisses = 10;

    explicit DisplayCheck(display::ServerFacts facts);

    // Takes more blanks, oldest first, and fits again.
    void Add(std::span<display::BlankStamp const> blanks);

    // Takes more planes that reached the screen in retrace mode (oldest first): the intervals
    // between them, and the blanks that got no new plane or more than one.
    void AddPlanes(std::span<present::PlaneLog::Entry const> planes);
    // The latest intervals between planes, in milliseconds, oldest first.
    std::deque<double> const& PlaneIntervalsMs() const { return m_intervalsMs; }
    // The latest misses, oldest first: "MSC 1234: no new plane", "MSC 1240-1242: no new plane",
    // "MSC 1250: 2 planes".
    std::deque<std::string> const& LastMisses() const { return m_misses; }

    timing::RefreshFit const& Fit() const { return m_fit; }
    std::span<display::BlankStamp const> Blanks() const { return m_blanks; }
    display::ServerKind Kind() const { return m_kind; }
    // The mode's rate, 0 when its timing is unknown.
    double ModeHz() const;

    // "Measured: 59.9402 Hz ± 0.0008 (1200 blanks)", or why there is no rate yet.
    std::string MeasuredLine() const;
    // "Mode: 60.0000 Hz (148.500 MHz / (2200 x 1125)), measured -997 ppm", or that it has no timing.
    std::string ModeLine() const;
    // "Clock's VSync rate: 60 Hz, measured -997 ppm".
    std::string ClockLine(int32_t refreshHz) const;
    // "Planes per blank: 1234 blanks: 1230 with one plane (99.68 %), 3 with none, 1 with two or more",
    // from the presenter's counts in retrace mode, or that there are none.
    static std::string PlanesLine(std::optional<present::PlaneCounts> counts);
    // "Server: <kind>" and the sentence on what it means.
    std::string ServerLine() const;
    std::string Meaning() const;
    // The intervals between the kept blanks (timing/BlankIntervalsCsv).
    std::string Csv() const;

private:
    // ", measured +N ppm" against `reportedHz` once there is a rate, else nothing.
    std::string MeasuredAgainst(double reportedHz) const;

    display::ServerFacts m_facts;
    display::ServerKind m_kind;
    std::vector<display::BlankStamp> m_blanks;
    timing::RefreshFit m_fit;
    bool m_havePlane { false };
    present::PlaneLog::Entry m_lastPlane;
    uint64_t m_planesAtLastMsc { 0 };
    std::deque<double> m_intervalsMs;
    std::deque<std::string> m_misses;
};

}
