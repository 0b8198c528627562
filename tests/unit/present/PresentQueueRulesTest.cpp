// The Present queue's own decisions: the blank a plane is sent for from the model of the blank
// counter (at each point of a period, early completions, and where the model gives up), and the
// pixmap the next plane is written into (in turn, idle ones only, never the plane on screen).
#include "platform/present/PresentQueueRules.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

using present::blankAfterTheOneBegun;
using present::choosePixmap;

namespace {

// The latest completion: blank 1000 at 5 s, blanks every 10 ms.
constexpr uint64_t kLatestMsc = 1000;
constexpr uint64_t kLatestUstUs = 5'000'000;
constexpr double kPeriodUs = 10'000;

struct TargetCase {
    char const* name;
    double periodUs;
    double sinceLatestUs; // now, from the latest completion
    uint64_t target;
};

void PrintTo(TargetCase const& c, std::ostream* out) { *out << c.sinceLatestUs << " us after blank 1000, period " << c.periodUs << " us"; }

class BlankTarget : public ::testing::TestWithParam<TargetCase> { };

TEST_P(BlankTarget, IsTheBlankAfterTheOneBegun)
{
    TargetCase const& c = GetParam();
    EXPECT_EQ(blankAfterTheOneBegun(kLatestMsc, kLatestUstUs, c.periodUs, double(kLatestUstUs) + c.sinceLatestUs), c.target);
}

INSTANTIATE_TEST_SUITE_P(Model, BlankTarget,
    ::testing::Values(TargetCase { "RightAfterTheBlank", kPeriodUs, 100, 1001 }, TargetCase { "MidPeriod", kPeriodUs, 5'000, 1001 },
        // Late in a period the next blank counts as begun: the plane goes for the one after it.
        TargetCase { "LateInThePeriod", kPeriodUs, 7'500, 1002 }, TargetCase { "JustBeforeTheNextBlank", kPeriodUs, 9'900, 1002 },
        TargetCase { "ThreePeriodsOn", kPeriodUs, 30'100, 1004 },
        // The completion came a little before the time now says its blank began.
        TargetCase { "CompletionSentEarly", kPeriodUs, -2'000, 1001 },
        TargetCase { "MoreThanAPeriodBeforeTheCompletion", kPeriodUs, -10'001, 0 },
        TargetCase { "MoreThanASecondOn", kPeriodUs, 1'000'001, 0 }, TargetCase { "NoPeriodYet", 0, 100, 0 }),
    [](::testing::TestParamInfo<TargetCase> const& info) { return std::string(info.param.name); });

struct PixmapCase {
    char const* name;
    std::array<bool, 3> idle;
    int start;
    int lastSubmitted;
    int chosen;
};

void PrintTo(PixmapCase const& c, std::ostream* out)
{
    *out << "idle " << c.idle[0] << c.idle[1] << c.idle[2] << ", from " << c.start << ", last submitted " << c.lastSubmitted;
}

class PixmapChoice : public ::testing::TestWithParam<PixmapCase> { };

TEST_P(PixmapChoice, TakesTheNextIdleOneButNeverThePlaneOnScreen)
{
    PixmapCase const& c = GetParam();
    EXPECT_EQ(choosePixmap(c.idle, c.start, c.lastSubmitted), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(Pixmaps, PixmapChoice,
    ::testing::Values(PixmapCase { "NothingSubmittedYet", { true, true, true }, 0, -1, 0 },
        PixmapCase { "InTurnFromStart", { true, true, true }, 2, 0, 2 }, PixmapCase { "WrapsAround", { true, false, false }, 1, 2, 0 },
        PixmapCase { "SkipsBusyOnes", { false, false, true }, 0, 1, 2 },
        // The plane on screen is idle as far as the server is concerned, but an expose may show it
        // again: the next idle one after it is taken, or none.
        PixmapCase { "SkipsTheLastSubmitted", { true, true, true }, 1, 1, 2 },
        PixmapCase { "OnlyTheLastSubmittedIsIdle", { false, true, false }, 0, 1, -1 },
        PixmapCase { "NoneIdle", { false, false, false }, 0, -1, -1 }),
    [](::testing::TestParamInfo<PixmapCase> const& info) { return std::string(info.param.name); });

}
