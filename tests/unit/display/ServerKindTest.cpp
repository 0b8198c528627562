// The display server's kind from the facts it gives: XWayland by its extension, its output names or
// its vendor string; a fake blank by a mode with no timing; a hardware display otherwise.
#include "platform/display/ServerKind.h"

#include <gtest/gtest.h>

#include <string>

using display::KindOf;
using display::ServerFacts;
using display::ServerKind;

namespace {

// Each case below copies these facts and changes one, so that one fact alone decides the kind;
// these have real output names, the X.Org vendor string and a nonzero clock and both totals.
ServerFacts Hardware() { return { true, false, "The X.Org Foundation", { "DP-1", "HDMI-1" }, 148'500'000, 2200, 1125 }; }

struct KindCase {
    char const* name;
    ServerFacts facts;
    ServerKind kind;
};

std::vector<KindCase> KindCases()
{
    ServerFacts xwaylandNew = Hardware();
    xwaylandNew.xwaylandExtension = true;
    // XWayland 22: no extension, the X.Org vendor string, a made-up CVT mode; only the output's name tells.
    ServerFacts xwaylandOld { true, false, "The X.Org Foundation", { "XWAYLAND0" }, 109'000'000, 1712, 1063 };
    ServerFacts xwaylandVendor = Hardware();
    xwaylandVendor.vendor = "Xwayland Project";
    ServerFacts xvfb { true, false, "The X.Org Foundation", { "screen" }, 0, 0, 0 };
    ServerFacts halfTiming = Hardware();
    // Only the vertical total is cleared, with the clock and horizontal total kept, so a single
    // missing total is enough to make a fake blank.
    halfTiming.vtotal = 0;
    // No outputs and no timing at all also give a fake blank.
    ServerFacts noOutputs { true, false, "The X.Org Foundation", {}, 0, 0, 0 };
    return {
        { "Hardware", Hardware(), ServerKind::Hardware },
        { "XWaylandExtension", xwaylandNew, ServerKind::Compositor },
        { "XWaylandOutputName", xwaylandOld, ServerKind::Compositor },
        { "XWaylandVendor", xwaylandVendor, ServerKind::Compositor },
        { "XvfbModeWithoutTiming", xvfb, ServerKind::FakeBlank },
        { "ModeMissingATotal", halfTiming, ServerKind::FakeBlank },
        { "NoRandROutputs", noOutputs, ServerKind::FakeBlank },
        { "NotReached", ServerFacts {}, ServerKind::Unknown },
    };
}

class ServerKinds : public testing::TestWithParam<KindCase> { };

TEST_P(ServerKinds, AreToldFromTheFacts) { EXPECT_EQ(KindOf(GetParam().facts), GetParam().kind); }

// The case names become the test names, so they must stay unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Facts, ServerKinds, testing::ValuesIn(KindCases()), [](auto const& info) { return info.param.name; });

TEST(ServerKinds, EachKindHasItsOwnNameAndMeaning)
{
    ServerKind const kinds[] = { ServerKind::Unknown, ServerKind::Hardware, ServerKind::FakeBlank, ServerKind::Compositor };
    for (ServerKind a : kinds) {
        for (ServerKind b : kinds) {
            if (a != b) {
                // One side is made a std::string so EXPECT_NE compares the text rather than the
                // two pointers.
                EXPECT_NE(std::string(display::KindName(a)), display::KindName(b));
                EXPECT_NE(std::string(display::KindMeaning(a)), display::KindMeaning(b));
            }
        }
    }
    // Besides being distinct, the compositor meaning must contain the word "compositor" and the
    // fake-blank one the "-fakescreenfps" option.
    EXPECT_NE(std::string(display::KindMeaning(ServerKind::Compositor)).find("compositor"), std::string::npos);
    EXPECT_NE(std::string(display::KindMeaning(ServerKind::FakeBlank)).find("-fakescreenfps"), std::string::npos);
}

}
