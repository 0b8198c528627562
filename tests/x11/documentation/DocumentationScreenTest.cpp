// The Documentation tab on a real X server: the page, not the last plane, fills the drawing area,
// and while it shows no plane reaches the screen over it, not even with the clock running again
// after a frequency command. The window carries the program's icon.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The drawing area in the window's client area: the tab page at (4, 25), then the inset of 12.
constexpr int kAreaX = 16;
constexpr int kAreaY = 37;
constexpr int kAreaWidth = 732;
constexpr int kAreaHeight = 398;

class Display {
public:
    Display()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (!xcb_connection_has_error(m_connection))
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~Display() { xcb_disconnect(m_connection); }
    bool ok() const { return !xcb_connection_has_error(m_connection); }

    std::string property(xcb_window_t window, xcb_atom_t atom, xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY)
    {
        auto reply = xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, atom, type, 0, 1 << 20), nullptr);
        std::string value;
        if (reply) {
            int bytes = xcb_get_property_value_length(reply);
            value.assign(static_cast<char const*>(xcb_get_property_value(reply)), std::size_t(bytes));
            free(reply);
        }
        return value;
    }

    xcb_window_t findTopLevel(std::string const& name)
    {
        auto tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (!tree)
            return 0;
        xcb_window_t found = 0;
        xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            auto attributes = xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
            bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            if (viewable && property(children[i], XCB_ATOM_WM_NAME) == name)
                found = children[i];
        }
        free(tree);
        return found;
    }

    bool origin(xcb_window_t window, int& x, int& y)
    {
        auto reply = xcb_translate_coordinates_reply(m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
        if (!reply)
            return false;
        x = reply->dst_x;
        y = reply->dst_y;
        free(reply);
        return true;
    }

    std::vector<uint32_t> grab(int x, int y, int width, int height)
    {
        auto reply = xcb_get_image_reply(m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(x), int16_t(y), uint16_t(width), uint16_t(height), ~0u),
            nullptr);
        std::vector<uint32_t> pixels;
        if (!reply)
            return pixels;
        auto const* data = reinterpret_cast<uint32_t const*>(xcb_get_image_data(reply));
        pixels.assign(data, data + std::size_t(width) * std::size_t(height));
        for (uint32_t& p : pixels)
            p &= 0xFFFFFF;
        free(reply);
        return pixels;
    }

    xcb_atom_t atom(char const* name)
    {
        auto reply = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return result;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root { 0 };
};

void key(xcb_window_t window, char const* keys)
{
    std::string command = "xdotool windowfocus --sync " + std::to_string(window) + " key " + keys;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::this_thread::sleep_for(400ms);
}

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
        char const* argv[] = { KORALE_PATH, nullptr };
        ASSERT_EQ(posix_spawn(&m_pid, KORALE_PATH, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        for (auto deadline = Clock::now() + 15s; !m_window && Clock::now() < deadline; std::this_thread::sleep_for(20ms))
            m_window = m_display.findTopLevel("Brevan Vantor");
        ASSERT_NE(m_window, 0u) << "the main window did not appear";
        ASSERT_TRUE(m_display.origin(m_window, m_x, m_y));
    }

    void TearDown() override
    {
        if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    std::vector<uint32_t> area() { return m_display.grab(m_x + kAreaX, m_y + kAreaY, kAreaWidth, kAreaHeight); }

    Display m_display;
    pid_t m_pid { -1 };
    xcb_window_t m_window { 0 };
    int m_x { 0 };
    int m_y { 0 };
};

TEST_F(DocumentationScreenTest, PageCoversTheDrawingAreaAndNoPlaneFlickersOverIt)
{
    // The wheel runs first, so there is a last plane that could stay on the screen.
    std::this_thread::sleep_for(1s);
    ASSERT_GT(shareOf(area(), 0), 0.2) << "the wheel's black surround is not on the screen";

    key(m_window, "alt+d");
    std::vector<uint32_t> page = area();
    ASSERT_FALSE(page.empty());
    // The page's white background, not the black of a plane.
    EXPECT_GT(shareOf(page, 0xFFFFFF), 0.5);
    EXPECT_LT(shareOf(page, 0), 0.2);

    // A frequency command starts the clock again while the page shows; for a second, every look
    // at the screen finds the page exactly as it was.
    key(m_window, "ctrl+8");
    int changed = 0;
    for (int i = 0; i < 25; ++i) {
        changed += area() != page;
        std::this_thread::sleep_for(40ms);
    }
    EXPECT_EQ(changed, 0) << "planes reached the screen over the page";

    // A picture tab brings the planes back in place of the page.
    key(m_window, "alt+c");
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(shareOf(area(), 0), 0.8) << "the crosshatch's black is not on the screen";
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
