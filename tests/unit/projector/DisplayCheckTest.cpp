// The display check's lines: the measured rate once there are enough blanks, the mode's rate and the
// clock's whole-Hz rate with their distance from it in ppm (the case it exists for: Xvfb at 144 Hz
// while everything reports 60), the server's kind, and the kept blanks as CSV.
#include "projector/DisplayCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using display::BlankStamp;
using display::ServerFacts;
using projector::DisplayCheck;

namespace {

// Consecutive MSCs from firstMsc, with UST in microseconds computed as 5'000'000 plus msc·1e6/hz,
// rounded. For 144 Hz, MSC 1000 gives 6'944'444.4, which rounds to 6'944'444, so the stamp is
// 11'944'444. Even spacing makes the fitted rate exactly hz with zero spread.
std::vector<BlankStamp> Blanks(size_t count, double hz, uint64_t firstMsc = 1000)
{
    std::vector<BlankStamp> blanks;
    for (size_t i = 0; i < count; ++i)
        blanks.push_back({ firstMsc + i, 5'000'000 + uint64_t(double(firstMsc + i) * 1e6 / hz + 0.5) });
    return blanks;
}

// Xvfb reports a dot clock and totals of 0, which gives no mode timing. The monitor reports
// 148'500'000 / (2200 × 1125) = 60 Hz exactly.
ServerFacts Xvfb() { return { true, false, "The X.Org Foundation", { "screen" }, 0, 0, 0 }; }
ServerFacts Monitor() { return { true, false, "The X.Org Foundation", { "DP-1" }, 148'500'000, 2200, 1125 }; }

TEST(DisplayCheck, CatchesABlankRateThatDiffersFromEveryReportedOne)
{
    DisplayCheck check(Xvfb());
    // Before any blanks have been added, the measured line says no rate yet and states the minimum
    // of 10.
    EXPECT_EQ(check.MeasuredLine(), "Measured: No rate yet: 0 blanks, at least 10 needed");
    EXPECT_EQ(check.ClockLine(60), "Clock's VSync rate: 60 Hz");
    check.Add(Blanks(720, 144));
    EXPECT_EQ(check.MeasuredLine(), "Measured: 144.0000 Hz \xC2\xB1 0.0000 (720 blanks)");
    EXPECT_EQ(check.ModeLine(), "Mode: no timing (the server reports no dot clock or totals)");
    // The ppm is (144 − 60) / 60 × 1e6 = +1'400'000.
    EXPECT_EQ(check.ClockLine(60), "Clock's VSync rate: 60 Hz, measured +1400000 ppm");
    // A clock rate of 0 is worded as no rate, not as a distance in ppm.
    EXPECT_EQ(check.ClockLine(0), "Clock's VSync rate: none (the display reports no rate)");
    EXPECT_EQ(check.ServerLine(), "Server: Virtual server with a fake blank (Xvfb)");
    EXPECT_EQ(check.Meaning(), display::KindMeaning(display::ServerKind::FakeBlank));
}

TEST(DisplayCheck, ComparesWithTheModesExactRate)
{
    DisplayCheck check(Monitor());
    EXPECT_EQ(check.ModeLine(), "Mode: 60.0000 Hz (148.500 MHz / (2200 x 1125))");
    check.Add(Blanks(300, 59.94));
    // The ppm is (59.94 − 60) / 60 × 1e6 = −1000.
    EXPECT_EQ(check.ModeLine(), "Mode: 60.0000 Hz (148.500 MHz / (2200 x 1125)), measured -1000 ppm");
    EXPECT_EQ(check.ServerLine(), "Server: Hardware display");
}

TEST(DisplayCheck, WordsThePlanesPerBlankOfRetraceMode)
{
    EXPECT_EQ(DisplayCheck::PlanesLine(std::nullopt), "Planes per blank: none counted (retrace mode has handed no plane to the blank)");
    // The counts read as none, one and two-or-more. 3 + 1230 + 1 = 1234 blanks in all, and 1230 /
    // 1234 = 99.676 %, printed as 99.68 %.
    EXPECT_EQ(DisplayCheck::PlanesLine(present::PlaneCounts { 3, 1230, 1 }),
        "Planes per blank: 1234 blanks: 1230 with one plane (99.68 %), 3 with none, 1 with two or more");
    // With no blanks at all, the share prints as 0.00 % and never divides by zero.
    EXPECT_EQ(DisplayCheck::PlanesLine(present::PlaneCounts {}),
        "Planes per blank: 0 blanks: 0 with one plane (0.00 %), 0 with none, 0 with two or more");
}

TEST(DisplayCheck, AddsBlanksAcrossCallsAndKeepsTheLatest)
{
    DisplayCheck check(Xvfb());
    std::vector<BlankStamp> const all = Blanks(40, 60);
    // Five blanks are below the minimum, so there is no verdict yet. The next call brings the
    // total to 40, which shows that blanks add up across calls.
    check.Add(std::span(all).first(5));
    EXPECT_EQ(check.Fit().Verdict(), timing::FitVerdict::TooFewBlanks);
    check.Add(std::span(all).subspan(5));
    EXPECT_EQ(check.Fit().Blanks(), 40u);
    std::string const csv = check.Csv();
    EXPECT_TRUE(csv.starts_with("msc,ust_us,interval_us,blanks\n"));
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 40) << "a header and a row for each of the 39 intervals";

    // Adding kKeptBlanks more blanks overflows the limit, so the oldest are dropped and the newest
    // one is kept last.
    check.Add(Blanks(DisplayCheck::kKeptBlanks, 60, 2000));
    EXPECT_LE(check.Blanks().size(), DisplayCheck::kKeptBlanks);
    EXPECT_EQ(check.Blanks().back().msc, 2000 + DisplayCheck::kKeptBlanks - 1);
    // Both batches follow the same 60 Hz formula, so the MSC gap between them still fits 60 Hz.
    EXPECT_NEAR(check.Fit().Hz(), 60, 1e-6);
}

}

namespace {

TEST(DisplayCheck, FollowsThePlanesIntervalsAndTheirMisses)
{
    DisplayCheck check(Monitor());
    std::vector<present::PlaneLog::Entry> const planes {
        { 100, 1'000'000 },
        { 101, 1'016'667 },
        { 103, 1'050'000 }, // blank 102 got none
        { 103, 1'050'100 }, // blank 103 got two...
        { 103, 1'050'200 }, // ...then three
        { 107, 1'116'667 }, // 104 to 106 got none
        { present::PlaneLog::kBreak, 0 }, // retrace mode went off and on again:
        { 900, 9'000'000 }, // no interval and no miss across the break
        { 901, 9'016'667 },
    };
    // Splitting the entries across two calls checks that the last MSC carries over: 103 in the
    // second call finds blank 102 missing after 101 in the first.
    check.AddPlanes(std::span(planes).first(2));
    check.AddPlanes(std::span(planes).subspan(2));
    // The three entries at MSC 103 count as one blank with 3 planes. The gap from 103 to 107 is
    // reported as the range 104-106.
    EXPECT_EQ(check.LastMisses(), (std::deque<std::string> { "MSC 102: no new plane", "MSC 103: 3 planes", "MSC 104-106: no new plane" }));
    // Six intervals: 100→101, 101→103, the two steps within 103, 103→107, and 900→901. None spans
    // the break. For example, 1'050'000 − 1'016'667 = 33'333 µs, which is 33.333 ms.
    ASSERT_EQ(check.PlaneIntervalsMs().size(), 6u);
    EXPECT_DOUBLE_EQ(check.PlaneIntervalsMs().front(), 16.667);
    EXPECT_DOUBLE_EQ(check.PlaneIntervalsMs().back(), 16.667);
    EXPECT_DOUBLE_EQ(check.PlaneIntervalsMs()[1], 33.333);

    std::vector<present::PlaneLog::Entry> many;
    // Each entry skips one blank, so every step records a miss and an interval. Twice
    // kKeptIntervals entries overflow both limits.
    for (uint64_t i = 0; i < 2 * DisplayCheck::kKeptIntervals; ++i)
        many.push_back({ 200 + 2 * i, 2'000'000 + 2 * i * 16'667 });
    check.AddPlanes(many);
    EXPECT_EQ(check.PlaneIntervalsMs().size(), DisplayCheck::kKeptIntervals);
    EXPECT_EQ(check.LastMisses().size(), DisplayCheck::kKeptMisses);
    // The last entry's MSC is 200 + 2(n − 1), and the blank it skipped is the one just below it.
    EXPECT_EQ(check.LastMisses().back(), "MSC " + std::to_string(200 + 2 * (2 * DisplayCheck::kKeptIntervals - 1) - 1) + ": no new plane");
}

}
