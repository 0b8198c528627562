// DisplayCheck: see DisplayCheck.h.
#include "projector/DisplayCheck.h"

#include "timing/BlankIntervalsCsv.h"

#include <cstdio>
#include <string>
#include <utility>

namespace projector {

// m_kind reads m_facts, which is declared and so initialised first. The fit starts over no blanks
// until the first Add.
DisplayCheck::DisplayCheck(display::ServerFacts facts)
    : m_facts(std::move(facts))
    , m_kind(display::KindOf(m_facts))
    , m_fit(std::span<display::BlankStamp const> {})
{
}

void DisplayCheck::Add(std::span<display::BlankStamp const> blanks)
{
    // An empty batch changes nothing and skips the refit.
    if (blanks.empty())
        return;
    m_blanks.insert(m_blanks.end(), blanks.begin(), blanks.end());
    // Once the store passes kKeptBlanks (262144), the oldest blanks are dropped until three
    // quarters remain. At 262145 blanks, 65537 go and 196608 stay, so trimming happens once per
    // quarter rather than on every call.
    if (m_blanks.size() > kKeptBlanks)
        m_blanks.erase(m_blanks.begin(), m_blanks.begin() + std::ptrdiff_t(m_blanks.size() - kKeptBlanks * 3 / 4));
    // Each call refits over every kept blank, not only the new ones.
    m_fit = timing::RefreshFit(m_blanks);
}

void DisplayCheck::AddPlanes(std::span<present::PlaneLog::Entry const> planes)
{
    // Keeps at most kKeptMisses lines, dropping the oldest first.
    auto miss = [this](std::string text) {
        m_misses.push_back(std::move(text));
        if (m_misses.size() > kKeptMisses)
            m_misses.pop_front();
    };
    for (present::PlaneLog::Entry const& plane : planes) {
        // A break ends the run, so the next plane starts afresh: no interval or gap is counted
        // across the break.
        if (plane.msc == present::PlaneLog::kBreak) {
            m_havePlane = false;
            continue;
        }
        // A plane whose counter is lower than the last one is treated like a first plane. It only
        // restarts the count.
        if (m_havePlane && plane.msc >= m_lastPlane.msc) {
            // The interval is taken only when the server time did not go backwards, because the
            // unsigned subtraction would otherwise wrap. Microseconds divided by 1000 give
            // milliseconds.
            if (plane.ustUs >= m_lastPlane.ustUs) {
                m_intervalsMs.push_back(double(plane.ustUs - m_lastPlane.ustUs) / 1000.0);
                if (m_intervalsMs.size() > kKeptIntervals)
                    m_intervalsMs.pop_front();
            }
            if (plane.msc == m_lastPlane.msc) {
                // A second plane at the same blank: said once, with the count so far.
                ++m_planesAtLastMsc;
                std::string const text = "MSC " + std::to_string(plane.msc) + ": " + std::to_string(m_planesAtLastMsc) + " planes";
                // The second plane at a blank adds a line, and later ones overwrite that last
                // line. Three planes at MSC 1250 leave the single line "MSC 1250: 3 planes".
                if (m_planesAtLastMsc > 2 && !m_misses.empty())
                    m_misses.back() = text;
                else
                    miss(text);
            } else {
                // Planes at 1239 then 1243 give "MSC 1240-1242: no new plane". Planes at 1239 then
                // 1241 give "MSC 1240: no new plane".
                if (plane.msc > m_lastPlane.msc + 1) {
                    uint64_t const first = m_lastPlane.msc + 1, last = plane.msc - 1;
                    miss("MSC " + std::to_string(first) + (last > first ? "-" + std::to_string(last) : std::string()) + ": no new plane");
                }
                m_planesAtLastMsc = 1;
            }
        } else {
            m_planesAtLastMsc = 1;
        }
        m_havePlane = true;
        m_lastPlane = plane;
    }
}

// Derived from the server's dot clock and totals. ModeLine treats a result that is not positive as
// unknown timing.
double DisplayCheck::ModeHz() const { return timing::RefreshFit::ModeRate(m_facts.dotClockHz, m_facts.htotal, m_facts.vtotal); }

std::string DisplayCheck::MeasuredLine() const { return "Measured: " + m_fit.Text(); }

std::string DisplayCheck::MeasuredAgainst(double reportedHz) const
{
    // Nothing is appended until the fit gives a rate. The !(reportedHz > 0) test also turns away
    // NaN.
    if (m_fit.Verdict() != timing::FitVerdict::Rate || !(reportedHz > 0))
        return {};
    return ", measured " + timing::RefreshFit::PpmText(timing::RefreshFit::PartsPerMillion(m_fit.Hz(), reportedHz));
}

std::string DisplayCheck::ModeLine() const
{
    double const hz = ModeHz();
    if (!(hz > 0))
        return "Mode: no timing (the server reports no dot clock or totals)";
    char text[160];
    // Formats, for example, 148500000 Hz over 2200 x 1125 as "Mode: 60.0000 Hz (148.500 MHz /
    // (2200 x 1125))".
    std::snprintf(
        text, sizeof text, "Mode: %.4f Hz (%.3f MHz / (%u x %u))", hz, double(m_facts.dotClockHz) / 1e6, m_facts.htotal, m_facts.vtotal);
    return text + MeasuredAgainst(hz);
}

std::string DisplayCheck::ClockLine(int32_t refreshHz) const
{
    // A rate of zero or less means the display reported none.
    if (refreshHz <= 0)
        return "Clock's VSync rate: none (the display reports no rate)";
    return "Clock's VSync rate: " + std::to_string(refreshHz) + " Hz" + MeasuredAgainst(double(refreshHz));
}

std::string DisplayCheck::PlanesLine(std::optional<present::PlaneCounts> counts)
{
    if (!counts)
        return "Planes per blank: none counted (retrace mode has handed no plane to the blank)";
    // The blank count is the sum of the three classes. The percentage falls back to 0 when that
    // sum is zero, so there is no division by zero.
    uint64_t const blanks = counts->none + counts->one + counts->more;
    char text[200];
    std::snprintf(text, sizeof text, "Planes per blank: %llu blanks: %llu with one plane (%.2f %%), %llu with none, %llu with two or more",
        (unsigned long long)blanks, (unsigned long long)counts->one, blanks ? 100.0 * double(counts->one) / double(blanks) : 0.0,
        (unsigned long long)counts->none, (unsigned long long)counts->more);
    return text;
}

std::string DisplayCheck::ServerLine() const { return std::string("Server: ") + display::KindName(m_kind); }

std::string DisplayCheck::Meaning() const { return display::KindMeaning(m_kind); }

// Covers only the kept blanks, at most kKeptBlanks of them.
std::string DisplayCheck::Csv() const { return timing::BlankIntervalsCsv(m_blanks); }

}
