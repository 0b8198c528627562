// X11ServerProbe against Xvfb: the server is reached, says it is X.Org's, has no XWAYLAND
// extension and an output whose mode has no timing, which makes it the fake-blank kind.
#include "platform/x11/X11ServerProbe.h"

#include "XScreen.h"

#include <gtest/gtest.h>

namespace {

TEST(X11ServerProbe, TellsXvfbByItsModeWithoutTiming)
{
    // The test's own window, so the probe looks for the mode that shows one.
    x11test::XScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs an X server (run under xvfb-run)";
    xcb_window_t const window = screen.mapWindow(10, 10, 200, 100);

    display::ServerFacts const facts = display::X11ServerProbe(window).Facts();
    EXPECT_TRUE(facts.reached);
    EXPECT_EQ(facts.vendor, "The X.Org Foundation");
    EXPECT_FALSE(facts.xwaylandExtension);
    EXPECT_FALSE(facts.outputNames.empty());
    EXPECT_EQ(facts.dotClockHz, 0u);
    EXPECT_EQ(display::KindOf(facts), display::ServerKind::FakeBlank);
}

TEST(X11ServerProbe, SaysWhenTheServerCannotBeReached)
{
    display::ServerFacts const facts = display::X11ServerProbe(0, ":4242").Facts();
    EXPECT_FALSE(facts.reached);
    EXPECT_EQ(display::KindOf(facts), display::ServerKind::Unknown);
}

}
