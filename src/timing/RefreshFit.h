// RefreshFit: how fast a display really refreshes, told from the time stamps of its vertical
// blanks. It owns the least-squares line through (blank count, blank time) of the blanks seen, so
// a blank the watcher missed (the count jumps by two) or a late answer of a busy server moves the
// rate very little, and it says how sure the rate is (its standard error) and from how many
// blanks it comes.
//
// A rate is only given when the blanks come at one steady pace. A variable-refresh display, or a
// compositor that paces frames itself, spaces its blanks by what is drawn: a straight line through
// them would still give a number, but a meaningless one, so the fit refuses and says why. Too few
// blanks give no rate either.
//
// It also compares a measured rate with a reported one in parts per million, and computes the
// reported rate of a display mode (dot clock / (htotal x vtotal)). Pure arithmetic on the window
// thread; the blanks are gathered elsewhere.
#pragma once

#include "platform/display/BlankStamp.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace timing {

using display::BlankStamp;

// What the fit could say.
enum class FitVerdict { Rate, TooFewBlanks, Irregular };

class RefreshFit {
public:
    // Fewer blanks than this give no rate.
    static constexpr size_t kMinBlanks = 10;
    // An interval (per blank) is off pace when it lies further from the median interval than this
    // share of it, or this many microseconds, whichever is more: a display server's timer that works
    // in whole milliseconds, or wakes a little late, stays on pace.
    static constexpr double kOffPaceShare = 0.25;
    static constexpr double kOffPaceUs = 1500;
    // More intervals off pace than this share: the blanks have no steady rate.
    static constexpr double kIrregularShare = 0.25;

    // Fits the blanks in the order given; a blank whose count or time does not grow past the one
    // before it (a blanked screen repeats its last one, or reports time 0) is left out.
    explicit RefreshFit(std::span<BlankStamp const> blanks);

    FitVerdict Verdict() const { return m_verdict; }
    // The rate and its standard error in Hz; 0 unless the verdict is Rate.
    double Hz() const { return m_hz; }
    double StdErrorHz() const { return m_stdErrorHz; }
    // The blanks the fit used.
    size_t Blanks() const { return m_blanks; }
    // The share of intervals off pace (see kOffPaceShare), and the median interval in microseconds.
    double OffPaceShare() const { return m_offPaceShare; }
    double MedianIntervalUs() const { return m_medianIntervalUs; }

    // "59.9402 Hz ± 0.0008 (1200 blanks)", or why there is no rate.
    std::string Text() const;

    // The rate a display mode reports: dot clock / (htotal x vtotal); 0 when any of them is 0 (a
    // server with a made-up mode, as Xvfb's).
    static double ModeRate(uint64_t dotClockHz, uint32_t htotal, uint32_t vtotal);
    // How far `measuredHz` lies from `reportedHz`, in parts per million of the reported rate (0 when
    // the reported rate is not positive).
    static double PartsPerMillion(double measuredHz, double reportedHz);
    // "+12345 ppm" with its sign, rounded to a whole part per million.
    static std::string PpmText(double ppm);

private:
    FitVerdict m_verdict { FitVerdict::TooFewBlanks };
    double m_hz { 0 };
    double m_stdErrorHz { 0 };
    size_t m_blanks { 0 };
    double m_offPaceShare { 0 };
    double m_medianIntervalUs { 0 };
};

}
