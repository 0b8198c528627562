// The Documentation tab on a real X server: the page, not the last plane, fills the drawing area,
// and while it shows no plane reaches the screen over it, not even with the clock running again
// after a frequency command. The window carries the program's icon.
#include "XScreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The drawing area in the window's client area: the tab page at (4, 25), then the inset of 12.
constexpr int kAreaX = 16;
constexpr int kAreaY = 37;
constexpr int kAreaWidth = 732;
constexpr int kAreaHeight = 398;

double shareOf(std::vector<uint32_t> const& pixels, uint32_t value)
{
    std::size_t count = 0;
    for (uint32_t p : pixels)
        count += p == value;
    return pixels.empty() ? 0.0 : double(count) / double(pixels.size());
}

class DocumentationScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_display.ok()) << "no X display";
        ASSERT_EQ(x11test::spawnProgram(KORALE_PATH, m_pid), 0);
        m_window = m_display.waitForWindow("Brevan Vantor", 15s);
        ASSERT_NE(m_window, 0u) << "the main window did not appear";
        ASSERT_TRUE(m_display.origin(m_window, m_x, m_y));
    }

    void TearDown() override { x11test::endProgram(m_pid, SIGKILL); }

    std::vector<uint32_t> area() { return m_display.grab(m_x + kAreaX, m_y + kAreaY, kAreaWidth, kAreaHeight); }
    void key(char const* keys) { x11test::key(m_display, m_window, keys); }

    x11test::XScreen m_display;
    pid_t m_pid { -1 };
    xcb_window_t m_window { 0 };
    int m_x { 0 };
    int m_y { 0 };
};

TEST_F(DocumentationScreenTest, PageCoversTheDrawingAreaAndNoPlaneFlickersOverIt)
{
    // The wheel runs first, so there is a last plane that could stay on the screen.
    ASSERT_TRUE(x11test::waitUntil([&] { return shareOf(area(), 0) > 0.2; })) << "the wheel's black surround is not on the screen";

    key("alt+d");
    // The page's white background, not the black of a plane.
    std::vector<uint32_t> page;
    x11test::waitUntil([&] {
        page = area();
        return shareOf(page, 0xFFFFFF) > 0.5;
    });
    ASSERT_FALSE(page.empty());
    EXPECT_GT(shareOf(page, 0xFFFFFF), 0.5);
    EXPECT_LT(shareOf(page, 0), 0.2);

    // A frequency command starts the clock again while the page shows; for a second (sixty planes
    // at the display's rate), every look at the screen finds the page exactly as it was.
    key("ctrl+8");
    int changed = 0;
    for (int i = 0; i < 25; ++i) {
        changed += area() != page;
        std::this_thread::sleep_for(40ms);
    }
    EXPECT_EQ(changed, 0) << "planes reached the screen over the page";

    // A picture tab brings the planes back in place of the page: the clock did run all along.
    key("alt+c");
    EXPECT_TRUE(x11test::waitUntil([&] { return shareOf(area(), 0) > 0.8; })) << "the crosshatch's black is not on the screen";
}

TEST_F(DocumentationScreenTest, WindowCarriesTheIconAndTheClassOfTheDesktopFile)
{
    std::string icon = m_display.property(m_window, m_display.atom("_NET_WM_ICON"));
    // Width, height and pixels of at least the 16 x 16 and 32 x 32 sizes.
    EXPECT_GE(icon.size(), std::size_t(4 * (2 + 16 * 16 + 2 + 32 * 32)));
    std::string windowClass = m_display.property(m_window, XCB_ATOM_WM_CLASS);
    // The second string is the class that the desktop file's StartupWMClass names.
    EXPECT_NE(windowClass.find(std::string("\0Vantor\0", 8)), std::string::npos) << windowClass;
}

}
