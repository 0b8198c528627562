// The refresh fit: the rate of steady blanks however the server spaces or drops them, the refusal of
// blanks with no steady pace and of too few, the text it gives, the ppm arithmetic against a mode's
// rate, and the intervals as CSV.
#include "timing/RefreshFit.h"
#include "timing/BlankIntervalsCsv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using timing::BlankStamp;
using timing::FitVerdict;
using timing::RefreshFit;

namespace {

// A blank count near where a real server's MSC is after hours of running, and a time far from 0,
// so the fit must not lose precision on large absolute values.
constexpr uint64_t kFirstMsc = 5'000'000;
constexpr uint64_t kFirstUst = 40'000'000'000;

// The same small pseudo-random sequence on every run: jitter and variable-refresh intervals.
struct Lcg {
    uint32_t state { 12345 };
    double next() // in [0, 1)
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    }
};

// `count` blanks of period 1e6 / hz, each blank's time given by `time(period, index)`, counts
// advancing by `step(index)`.
std::vector<BlankStamp> Blanks(size_t count, double hz, std::function<double(double, size_t)> const& time = nullptr,
    std::function<uint64_t(size_t)> const& step = nullptr)
{
    std::vector<BlankStamp> blanks;
    double const period = 1e6 / hz;
    uint64_t msc = kFirstMsc;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            msc += step ? step(i) : 1;
        double const at = time ? time(period, size_t(msc - kFirstMsc)) : double(msc - kFirstMsc) * period;
        blanks.push_back({ msc, kFirstUst + uint64_t(std::llround(at)) });
    }
    return blanks;
}

struct FitCase {
    char const* name;
    std::vector<BlankStamp> blanks;
    FitVerdict verdict;
    double hz; // expected, for a Rate
    double within;
};

std::vector<FitCase> FitCases()
{
    Lcg jitter;
    Lcg vrr;
    std::vector<BlankStamp> repeated = Blanks(300, 75);
    repeated.insert(repeated.begin() + 100, repeated[99]); // a blanked screen repeats its last blank
    repeated.insert(repeated.begin() + 200, BlankStamp { repeated[199].msc + 1, 0 }); // and reports time 0
    std::vector<BlankStamp> variable;
    uint64_t ust = kFirstUst;
    for (uint64_t msc = kFirstMsc; msc < kFirstMsc + 600; ++msc) {
        variable.push_back({ msc, ust });
        ust += uint64_t(6944 + vrr.next() * (20833 - 6944)); // a 48-144 Hz display following a game
    }
    std::vector<BlankStamp> paced; // a compositor that draws when something changed: 1 to 3 frames apart
    ust = kFirstUst;
    for (uint64_t msc = kFirstMsc; msc < kFirstMsc + 300; ++msc) {
        paced.push_back({ msc, ust });
        ust += uint64_t(16667 * (1 + int(vrr.next() * 3)));
    }
    return {
        { "Exact60", Blanks(600, 60), FitVerdict::Rate, 60, 1e-5 },
        { "Exact144", Blanks(720, 144), FitVerdict::Rate, 144, 1e-5 },
        { "Exact59_94", Blanks(600, 60000.0 / 1001), FitVerdict::Rate, 60000.0 / 1001, 1e-5 },
        { "Jittered59_94",
            Blanks(1200, 60000.0 / 1001, [&](double period, size_t i) { return double(i) * period + (jitter.next() - 0.5) * 1000; }),
            FitVerdict::Rate, 60000.0 / 1001, 0.001 },
        // Xvfb's fake blank: a timer in whole milliseconds, so 144 Hz comes as 7, 7, ..., 6 ms and 280 Hz
        // as 3 and 4 ms. That is one steady rate, not an irregular one.
        { "WholeMillisecondTimer144",
            Blanks(720, 144, [](double period, size_t i) { return std::floor(double(i) * period / 1000) * 1000; }), FitVerdict::Rate, 144,
            0.01 },
        { "WholeMillisecondTimer280",
            Blanks(1400, 280, [](double period, size_t i) { return std::floor(double(i) * period / 1000) * 1000; }), FitVerdict::Rate, 280,
            0.02 },
        { "MissedBlanks", Blanks(600, 59.9402, nullptr, [](size_t i) { return i % 50 == 0 ? 2 : 1; }), FitVerdict::Rate, 59.9402, 1e-5 },
        { "LongStall", Blanks(600, 60, nullptr, [](size_t i) { return i == 300 ? 6 : 1; }), FitVerdict::Rate, 60, 1e-5 },
        { "RepeatedAndZeroBlanksLeftOut", repeated, FitVerdict::Rate, 75, 1e-5 },
        { "VariableRefresh", variable, FitVerdict::Irregular, 0, 0 },
        { "CompositorPaced", paced, FitVerdict::Irregular, 0, 0 },
        { "TooFew", Blanks(RefreshFit::kMinBlanks - 1, 60), FitVerdict::TooFewBlanks, 0, 0 },
        { "None", {}, FitVerdict::TooFewBlanks, 0, 0 },
        { "AllTheSameBlank", std::vector<BlankStamp>(50, BlankStamp { kFirstMsc, kFirstUst }), FitVerdict::TooFewBlanks, 0, 0 },
    };
}

class RefreshFitCases : public testing::TestWithParam<FitCase> { };

TEST_P(RefreshFitCases, GivesTheRateOrSaysWhyNot)
{
    FitCase const& c = GetParam();
    RefreshFit const fit(c.blanks);
    ASSERT_EQ(fit.Verdict(), c.verdict) << fit.Text();
    if (c.verdict == FitVerdict::Rate) {
        EXPECT_NEAR(fit.Hz(), c.hz, c.within) << fit.Text();
        // The error reflects the scatter: none for exact blanks, some for jittered ones, never more
        // than the distance it allows for.
        EXPECT_GE(fit.StdErrorHz(), 0);
        EXPECT_LE(fit.StdErrorHz(), c.within) << fit.Text();
    } else {
        EXPECT_EQ(fit.Hz(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Blanks, RefreshFitCases, testing::ValuesIn(FitCases()), [](auto const& info) { return info.param.name; });

TEST(RefreshFitText, SaysTheRateItsErrorAndTheBlanks)
{
    EXPECT_EQ(RefreshFit(Blanks(600, 60)).Text(), "60.0000 Hz \xC2\xB1 0.0000 (600 blanks)");

    Lcg jitter;
    RefreshFit const jittered(
        Blanks(1200, 60000.0 / 1001, [&](double period, size_t i) { return double(i) * period + (jitter.next() - 0.5) * 1000; }));
    // "59.940d Hz ± 0.000e (1200 blanks)" with d in 0-3 and e in 1-9, read by position (std::regex
    // sets off GCC 12's maybe-uninitialized warning under the sanitizers).
    std::string const text = jittered.Text();
    std::string const middle = " Hz \xC2\xB1 0.000";
    ASSERT_EQ(text.size(), 6 + 1 + middle.size() + 1 + 14) << text;
    EXPECT_EQ(text.substr(0, 6), "59.940") << text;
    EXPECT_TRUE(text[6] >= '0' && text[6] <= '3') << text;
    EXPECT_EQ(text.substr(7, middle.size()), middle) << text;
    EXPECT_TRUE(text[7 + middle.size()] >= '1' && text[7 + middle.size()] <= '9') << text;
    EXPECT_EQ(text.substr(8 + middle.size()), " (1200 blanks)") << text;

    EXPECT_EQ(RefreshFit(Blanks(3, 60)).Text(), "No rate yet: 3 blanks, at least 10 needed");
    std::vector<BlankStamp> variable = Blanks(20, 60, [](double period, size_t i) { return double(i * i) * period; });
    EXPECT_TRUE(RefreshFit(variable).Text().starts_with("No steady rate: ")) << RefreshFit(variable).Text();
}

TEST(RefreshFitReported, ModeRateAndPartsPerMillion)
{
    EXPECT_DOUBLE_EQ(RefreshFit::ModeRate(148'500'000, 2200, 1125), 60.0);
    EXPECT_NEAR(RefreshFit::ModeRate(148'351'648, 2200, 1125), 59.9400, 1e-4);
    EXPECT_NEAR(RefreshFit::ModeRate(109'000'000, 1712, 1063), 59.894, 1e-3); // a made-up CVT mode
    EXPECT_EQ(RefreshFit::ModeRate(0, 0, 0), 0); // Xvfb's mode has no timing
    EXPECT_EQ(RefreshFit::ModeRate(148'500'000, 2200, 0), 0);

    EXPECT_NEAR(RefreshFit::PartsPerMillion(60.06, 60), 1000, 1e-6);
    EXPECT_NEAR(RefreshFit::PartsPerMillion(59.9402, 60), -996.67, 0.01);
    EXPECT_NEAR(RefreshFit::PartsPerMillion(144, 60), 1'400'000, 1e-6); // Xvfb at 144 Hz, reported as 60
    EXPECT_EQ(RefreshFit::PartsPerMillion(60, 0), 0);

    EXPECT_EQ(RefreshFit::PpmText(1000), "+1000 ppm");
    EXPECT_EQ(RefreshFit::PpmText(-996.67), "-997 ppm");
    EXPECT_EQ(RefreshFit::PpmText(-0.3), "+0 ppm");
}

TEST(BlankIntervalsCsv, OneRowPerIntervalWithTheBlanksItSpans)
{
    std::vector<BlankStamp> const blanks {
        { 100, 1'000'000 },
        { 101, 1'016'667 },
        { 101, 1'016'667 }, // repeated: left out
        { 103, 1'050'000 }, // one blank missed
        { 104, 0 }, // a blanked screen: left out
        { 104, 1'066'666 },
    };
    EXPECT_EQ(timing::BlankIntervalsCsv(blanks),
        "msc,ust_us,interval_us,blanks\n"
        "101,1016667,16667,1\n"
        "103,1050000,33333,2\n"
        "104,1066666,16666,1\n");
    EXPECT_EQ(timing::BlankIntervalsCsv({}), "msc,ust_us,interval_us,blanks\n");
}

}
