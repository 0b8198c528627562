// Which blank each plane of retrace mode goes for with planes queued ahead, as whole runs: the
// blank that had begun when each plane was made, the one that had begun when its tick was due, and
// the blanks the planes went for. What matters is read off the targets: no blank is left without a plane by a
// pause the queue covers, the planes stay in order, and a slower clock leaves the gap it must.
#include "platform/present/PlanesAhead.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using present::PlanesAhead;

namespace {

constexpr uint64_t T = 0; // due now: the tick came on time

struct Plane {
    uint64_t current; // the blank that had begun when the plane was made
    uint64_t due; // the one that had begun when its tick was due
    uint64_t target;
};

struct RunCase {
    char const* name;
    std::vector<Plane> planes;
};

void PrintTo(RunCase const& c, std::ostream* out) { *out << c.name; }

class PlaneTargets : public ::testing::TestWithParam<RunCase> { };

TEST_P(PlaneTargets, FollowTheQueueRules)
{
    PlanesAhead ahead;
    std::string run;
    for (Plane const& plane : GetParam().planes) {
        uint64_t const target = ahead.place(plane.current, plane.due);
        run += " " + std::to_string(plane.current) + "/" + std::to_string(plane.due) + "->" + std::to_string(target);
        ASSERT_EQ(target, plane.target) << "run so far:" << run;
        ASSERT_EQ(ahead.lastTarget(), target);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, PlaneTargets,
    ::testing::Values(
        // A clock at the display's rate: each plane four blanks ahead of the one begun.
        RunCase { "Steady", { { 100, T, 104 }, { 101, T, 105 }, { 102, T, 106 }, { 103, T, 107 } } },
        // Held up for three blanks after the plane for 105: the planes of the ticks due at 102 to
        // 104 fill 106, 107 and 108 in order, and the first tick on time after them goes on from
        // there, without a gap.
        RunCase { "PauseOfThreeBlanksIsCaughtUp",
            { { 100, T, 104 }, { 101, T, 105 }, { 104, 102, 106 }, { 104, 103, 107 }, { 104, 104, 108 }, { 105, T, 109 },
                { 106, T, 110 } } },
        // A tick held up just past a blank is due at the blank before it: no gap.
        RunCase { "LateTickAcrossABlank", { { 100, T, 104 }, { 101, T, 105 }, { 103, 102, 106 }, { 103, T, 107 } } },
        // Held up for longer than the queue: the blanks already gone are lost, the next one to come
        // is not, and the planes after it keep the clock's pace again.
        RunCase { "PauseLongerThanTheQueue", { { 100, T, 104 }, { 110, 101, 111 }, { 110, 102, 112 }, { 111, T, 115 } } },
        // A clock a little slower than the blanks: once it falls a whole period behind, one blank
        // goes without a new plane (107), as it would without a queue.
        RunCase { "SlowerClockLeavesOneGap", { { 100, T, 104 }, { 101, T, 105 }, { 102, T, 106 }, { 104, T, 108 }, { 105, T, 109 } } },
        // Half the display's rate: every other blank, from the start.
        RunCase { "HalfRate", { { 100, T, 104 }, { 102, T, 106 }, { 104, T, 108 }, { 106, T, 110 } } },
        // A clock faster than the blanks (its waits let the queue grow to kDepth): one plane a blank.
        RunCase { "FasterClock", { { 100, T, 104 }, { 100, T, 105 }, { 101, T, 106 }, { 102, T, 107 } } },
        // A due blank after the one begun is read as due now.
        RunCase { "DueAfterTheBlankBegun", { { 100, T, 104 }, { 101, 150, 105 } } },
        // Where the blank is not known, the sequence goes on; before the first plane the server decides.
        RunCase { "BlankNotKnown", { { 0, T, 0 }, { 100, T, 104 }, { 0, T, 105 }, { 0, 90, 106 }, { 102, T, 107 } } },
        // A counter that jumped back starts the queue again; one far ahead is a queue that ran dry.
        RunCase { "CounterJumped", { { 100, T, 104 }, { 50, T, 54 }, { 51, T, 55 }, { 900, 897, 901 } } }),
    [](::testing::TestParamInfo<RunCase> const& info) { return std::string(info.param.name); });

TEST(PlanesAhead, WaitsForRoomAndSaysHowMuchThereIs)
{
    PlanesAhead ahead;
    EXPECT_EQ(ahead.blankToWaitFor(), 0u) << "before the first plane: the next blank";
    EXPECT_EQ(ahead.room(100), 0u);
    ahead.place(100, T); // 104
    EXPECT_EQ(ahead.blankToWaitFor(), 100u) << "four queued, room for a fifth at once";
    EXPECT_EQ(ahead.room(100), 1u);
    ahead.place(100, T); // 105: the queue is full
    EXPECT_EQ(ahead.room(100), 0u);
    EXPECT_EQ(ahead.blankToWaitFor(), 101u);
    EXPECT_EQ(ahead.room(103), 3u);
    EXPECT_EQ(ahead.room(105), PlanesAhead::kDepth) << "ran dry";
    EXPECT_EQ(ahead.room(0), 0u) << "blank not known";
    ahead.reset();
    EXPECT_EQ(ahead.blankToWaitFor(), 0u);
    EXPECT_EQ(ahead.place(200, 150), 204u) << "after a reset a plane is a first one";
}

}
