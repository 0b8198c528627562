// X11ServerProbe against Xvfb: the server is reached, says it is X.Org's, has no XWAYLAND
// extension and an output whose mode has no timing, which makes it the fake-blank kind.
#include "platform/x11/X11ServerProbe.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace {

TEST(X11ServerProbe, TellsXvfbByItsModeWithoutTiming)
{
    // The test's own window, so the probe looks for the mode that shows one.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection)) << "needs an X server (run under xvfb-run)";
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_window_t const window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        screen->root_visual, 0, nullptr);
    xcb_map_window(connection, window);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    display::ServerFacts const facts = display::X11ServerProbe(window).Facts();
    EXPECT_TRUE(facts.reached);
    EXPECT_EQ(facts.vendor, "The X.Org Foundation");
    EXPECT_FALSE(facts.xwaylandExtension);
    EXPECT_FALSE(facts.outputNames.empty());
    EXPECT_EQ(facts.dotClockHz, 0u);
    EXPECT_EQ(display::KindOf(facts), display::ServerKind::FakeBlank);
    xcb_disconnect(connection);
}

TEST(X11ServerProbe, SaysWhenTheServerCannotBeReached)
{
    display::ServerFacts const facts = display::X11ServerProbe(0, ":4242").Facts();
    EXPECT_FALSE(facts.reached);
    EXPECT_EQ(display::KindOf(facts), display::ServerKind::Unknown);
}

}
