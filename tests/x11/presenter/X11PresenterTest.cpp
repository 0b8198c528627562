// X11Presenter against a live X server (run under xvfb-run): the test makes its own windows on its
// own connection, lets the presenter draw into them and reads every pixel back with GetImage.
#include "platform/x11/X11Presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace {

using present::X11Presenter;
using Transport = X11Presenter::Transport;
using Path = X11Presenter::Path;
using present::kFullColour;

constexpr int kWindowWidth = 760;
constexpr int kWindowHeight = 420;
constexpr uint32_t kBackground = 0x404040;

// Distinct in every row and column up to 4096 x 4096, so a flipped, shifted or torn copy shows.
// `seed` tells successive images apart; it keeps the top byte clear, as pixels do.
uint32_t patternPixel(int x, int y, uint32_t seed)
{
    uint32_t high = uint32_t(x >> 8) << 4 | uint32_t(y >> 8);
    return ((uint32_t(x) & 0xFF) << 16 | (uint32_t(y) & 0xFF) << 8 | high) ^ seed;
}

std::unique_ptr<raster::Surface> patternImage(int width, int height, uint32_t seed)
{
    int error = 0;
    auto image = raster::Surface::create(width, height, error);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->setPixel(x, y, patternPixel(x, y, seed));
    return image;
}

// The test's own connection and the windows it creates on it. One connection lives for the whole
// run: Xvfb resets when its last client leaves and drops connections that arrive meanwhile, which
// would fail the next presenter's connect at random.
class TestDisplay {
public:
    static TestDisplay& shared()
    {
        static TestDisplay display;
        return display;
    }

    TestDisplay()
    {
        if (std::getenv("DISPLAY"))
            m_connection = xcb_connect(nullptr, nullptr);
    }
    ~TestDisplay()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    bool ok() const { return m_connection && !xcb_connection_has_error(m_connection); }

    // The suite also runs on a server started without MIT-SHM, where the presenter must fall back.
    bool hasSharedMemory()
    {
        xcb_query_extension_reply_t const* shm = xcb_get_extension_data(m_connection, &xcb_shm_id);
        return shm && shm->present;
    }

    // A mapped window at the top-left of the screen filled with kBackground; 0 when the server has
    // no visual of that depth.
    uint32_t createWindow(uint8_t depth, int width = kWindowWidth, int height = kWindowHeight)
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_visualid_t visual = screen->root_visual;
        uint32_t colormap = screen->default_colormap;
        if (depth != screen->root_depth) {
            visual = findVisual(screen, depth);
            if (!visual)
                return 0;
            colormap = xcb_generate_id(m_connection);
            xcb_create_colormap(m_connection, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);
        }
        uint32_t window = xcb_generate_id(m_connection);
        uint32_t background = kBackground | (depth == 32 ? 0xFF000000u : 0);
        uint32_t const values[] = { background, 0, colormap };
        xcb_create_window(m_connection, depth, window, screen->root, 0, 0, uint16_t(width), uint16_t(height), 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, visual, XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP, values);
        xcb_map_window(m_connection, window);
        sync();
        return window;
    }

    void destroyWindow(uint32_t window)
    {
        xcb_destroy_window(m_connection, window);
        sync();
    }

    // Windows that already went get BadWindow here; the test does not look at errors.
    void destroyWindowIfAny(uint32_t window)
    {
        xcb_destroy_window(m_connection, window);
        sync();
        for (xcb_generic_event_t* event; (event = xcb_poll_for_event(m_connection));)
            std::free(event);
    }

    void clearWindow(uint32_t window)
    {
        xcb_clear_area(m_connection, 0, window, 0, 0, 0, 0);
        sync();
    }

    // The window's pixels, top-down; the alpha byte is kept only for depth 32.
    std::vector<uint32_t> read(uint32_t window, uint8_t depth, int width = kWindowWidth, int height = kWindowHeight)
    {
        auto* reply = xcb_get_image_reply(m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(width), uint16_t(height), ~0u), nullptr);
        std::vector<uint32_t> pixels(std::size_t(width) * std::size_t(height));
        if (!reply)
            return {};
        std::memcpy(pixels.data(), xcb_get_image_data(reply),
            std::min<std::size_t>(pixels.size() * 4, std::size_t(xcb_get_image_data_length(reply))));
        std::free(reply);
        if (depth != 32) {
            for (uint32_t& pixel : pixels)
                pixel &= 0x00FFFFFF;
        }
        return pixels;
    }

private:
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    static xcb_visualid_t findVisual(xcb_screen_t* screen, uint8_t depth)
    {
        for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
            if (d.data->depth != depth)
                continue;
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                    return v.data->visual_id;
            }
        }
        return 0;
    }

    xcb_connection_t* m_connection { nullptr };
};

// What the window should hold outside the image: kBackground, or anything (earlier images).
enum class Outside { Background, Ignore };

// Compares every pixel of the window with `image` placed at (windowX, windowY) of it, clipped.
::testing::AssertionResult windowShows(std::vector<uint32_t> const& window, uint8_t depth, raster::Surface const& image, int windowX,
    int windowY, Outside outside, int width = kWindowWidth, int height = kWindowHeight)
{
    if (window.size() != std::size_t(width) * std::size_t(height))
        return ::testing::AssertionFailure() << "could not read the window back";
    uint32_t alpha = depth == 32 ? 0xFF000000u : 0;
    int wrong = 0;
    std::string first;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int ix = x - windowX;
            int iy = y - windowY;
            bool inside = ix >= 0 && iy >= 0 && ix < image.width() && iy < image.height();
            if (!inside && outside == Outside::Ignore)
                continue;
            uint32_t expected = (inside ? image.pixel(ix, iy) : kBackground) | alpha;
            uint32_t actual = window[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            if (actual != expected && wrong++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "window (%d, %d) holds %08x instead of %08x", x, y, actual, expected);
                first = text;
            }
        }
    }
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " wrong pixels; first: " << first;
}

class X11PresenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The suite runs under its own Xvfb: without a display nothing here was tested.
        ASSERT_TRUE(m_display.ok()) << "no X display";
    }
    void TearDown() override
    {
        for (uint32_t window : m_windows)
            m_display.destroyWindowIfAny(window);
    }

    uint32_t createWindow(uint8_t depth)
    {
        uint32_t window = m_display.createWindow(depth);
        if (window)
            m_windows.push_back(window);
        return window;
    }

    TestDisplay& m_display { TestDisplay::shared() };
    std::vector<uint32_t> m_windows;
};

// Every pixel, for both paths, both depths and window origins inside the panel, including a put
// that starts left of and above the window and is clipped there.
struct CopyCase {
    char const* name;
    Transport transport;
    uint8_t depth;
    int originX, originY; // the window's place in the panel
    int x, y; // where the caller puts the image, in panel coordinates
};

void PrintTo(CopyCase const& c, std::ostream* out) { *out << c.name; }

class X11PresenterCopyTest : public X11PresenterTest, public ::testing::WithParamInterface<CopyCase> { };

TEST_P(X11PresenterCopyTest, WindowShowsEveryPixelAtItsPlace)
{
    CopyCase const& c = GetParam();
    uint32_t window = createWindow(c.depth);
    // Xvfb offers depth-32 visuals; a server without one would leave the alpha path untested.
    ASSERT_NE(window, 0u) << "the server has no depth-" << int(c.depth) << " visual";
    std::string reason;
    auto presenter = X11Presenter::create(window, c.originX, c.originY, {}, c.transport, 1.0, &reason);
    ASSERT_TRUE(presenter) << reason;
    auto image = patternImage(732, 398, 0x35A700);

    EXPECT_TRUE(presenter->present(*image, kFullColour, c.x, c.y));
    EXPECT_TRUE(presenter->finish());

    bool shared = c.transport == Transport::SharedMemoryIfAvailable && m_display.hasSharedMemory();
    EXPECT_EQ(presenter->path(), shared ? Path::SharedMemory : Path::PlainPut);
    EXPECT_TRUE(windowShows(m_display.read(window, c.depth), c.depth, *image, c.x - c.originX, c.y - c.originY, Outside::Background));
}

INSTANTIATE_TEST_SUITE_P(Cases, X11PresenterCopyTest,
    ::testing::Values(CopyCase { "SharedDepth24", Transport::SharedMemoryIfAvailable, 24, 0, 0, 0, 0 },
        CopyCase { "PlainDepth24", Transport::PlainPutOnly, 24, 0, 0, 0, 0 },
        CopyCase { "SharedDepth24Offset", Transport::SharedMemoryIfAvailable, 24, 12, 12, 20, 15 },
        CopyCase { "PlainDepth24Offset", Transport::PlainPutOnly, 24, 12, 12, 20, 15 },
        CopyCase { "SharedDepth32AtWindowOrigin", Transport::SharedMemoryIfAvailable, 32, 12, 12, 12, 12 },
        CopyCase { "PlainDepth32AtWindowOrigin", Transport::PlainPutOnly, 32, 12, 12, 12, 12 },
        CopyCase { "SharedClippedTopLeft", Transport::SharedMemoryIfAvailable, 24, 12, 12, 2, 5 },
        CopyCase { "PlainClippedTopLeft", Transport::PlainPutOnly, 24, 12, 12, 2, 5 }),
    [](auto const& info) { return std::string(info.param.name); });

// Behaviour over several calls, run on both paths.
class X11PresenterPathTest : public X11PresenterTest, public ::testing::WithParamInterface<Transport> { };

TEST_P(X11PresenterPathTest, SizeChangesBetweenPresents)
{
    uint32_t window = createWindow(24);
    auto presenter = X11Presenter::create(window, 0, 0, {}, GetParam());
    ASSERT_TRUE(presenter);
    // Shrinking to an odd width and growing back re-creates the segment twice.
    struct Step {
        int width, height, x, y;
        uint32_t seed;
    };
    for (Step step : { Step { 732, 398, 0, 0, 0x010203 }, Step { 31, 17, 100, 50, 0x112200 }, Step { 64, 48, 3, 4, 0x00AA55 },
             Step { 732, 398, 10, 11, 0x445566 } }) {
        SCOPED_TRACE(std::to_string(step.width) + "x" + std::to_string(step.height));
        auto image = patternImage(step.width, step.height, step.seed);
        EXPECT_TRUE(presenter->present(*image, kFullColour, step.x, step.y));
        EXPECT_TRUE(presenter->finish());
        EXPECT_TRUE(windowShows(m_display.read(window, 24), 24, *image, step.x, step.y, Outside::Ignore));
    }
}

TEST_P(X11PresenterPathTest, RepaintPutsTheLastImageAgain)
{
    uint32_t window = createWindow(24);
    auto presenter = X11Presenter::create(window, 12, 12, {}, GetParam());
    ASSERT_TRUE(presenter);
    EXPECT_FALSE(presenter->repaint()) << "nothing was presented yet";

    auto older = patternImage(200, 100, 0x0F0F00);
    auto last = patternImage(732, 398, 0x700070);
    ASSERT_TRUE(presenter->present(*older, kFullColour, 12, 12));
    ASSERT_TRUE(presenter->present(*last, kFullColour, 20, 30));
    ASSERT_TRUE(presenter->finish());
    m_display.clearWindow(window);

    EXPECT_TRUE(presenter->repaint());
    EXPECT_TRUE(presenter->finish());
    EXPECT_TRUE(windowShows(m_display.read(window, 24), 24, *last, 8, 18, Outside::Background));
}

TEST_P(X11PresenterPathTest, DestroyedWindowReportsFailure)
{
    uint32_t window = createWindow(24);
    auto presenter = X11Presenter::create(window, 0, 0, {}, GetParam());
    ASSERT_TRUE(presenter);
    auto image = patternImage(732, 398, 0);
    ASSERT_TRUE(presenter->present(*image, kFullColour, 0, 0));
    ASSERT_TRUE(presenter->finish());

    m_display.destroyWindow(window);

    // The shared-memory put learns of its failure once the server's error has arrived (finish waits
    // for it), and the next present reports it; the plain put learns at once.
    presenter->present(*image, kFullColour, 0, 0);
    EXPECT_FALSE(presenter->finish());
    EXPECT_FALSE(presenter->present(*image, kFullColour, 0, 0));
    EXPECT_FALSE(presenter->finish());
    EXPECT_FALSE(presenter->repaint() && presenter->finish());
    // Destroying the presenter afterwards must still be clean (the segment is freed while the
    // server reports errors).
}

TEST_P(X11PresenterPathTest, PresentsFromAnotherThreadThenRepaintsFromThisOne)
{
    uint32_t window = createWindow(24);
    auto presenter = X11Presenter::create(window, 0, 0, {}, GetParam());
    ASSERT_TRUE(presenter);
    auto first = patternImage(732, 398, 0x123400);
    auto second = patternImage(732, 398, 0x00ABCD);

    bool presented = false;
    std::thread clock([&] { presented = presenter->present(*first, kFullColour, 0, 0) && presenter->present(*second, kFullColour, 0, 0); });
    clock.join();
    EXPECT_TRUE(presented);
    EXPECT_TRUE(presenter->finish());
    EXPECT_TRUE(windowShows(m_display.read(window, 24), 24, *second, 0, 0, Outside::Background));

    m_display.clearWindow(window);
    EXPECT_TRUE(presenter->repaint());
    EXPECT_TRUE(presenter->finish());
    EXPECT_TRUE(windowShows(m_display.read(window, 24), 24, *second, 0, 0, Outside::Background));
}

// Puts back to back cycle through the shared segments faster than the server may finish them; no
// segment is written while the server still reads it, so the window ends with the last image whole.
TEST_P(X11PresenterPathTest, PutsBackToBackEndWithTheLastImage)
{
    uint32_t window = createWindow(24);
    auto presenter = X11Presenter::create(window, 0, 0, {}, GetParam());
    ASSERT_TRUE(presenter);
    std::vector<std::unique_ptr<raster::Surface>> images;
    for (uint32_t seed = 1; seed <= 7; ++seed)
        images.push_back(patternImage(732, 398, seed * 0x010101));
    for (int round = 0; round < 3; ++round)
        for (auto const& image : images)
            ASSERT_TRUE(presenter->present(*image, kFullColour, 0, 0));
    ASSERT_TRUE(presenter->finish());
    EXPECT_TRUE(windowShows(m_display.read(window, 24), 24, *images.back(), 0, 0, Outside::Background));
}

}

// Found by argument-dependent lookup, so it lives beside the type it prints.
namespace present {
void PrintTo(X11Presenter::Transport transport, std::ostream* out)
{
    *out << (transport == X11Presenter::Transport::PlainPutOnly ? "plain puts" : "shared memory");
}
}

namespace {

INSTANTIATE_TEST_SUITE_P(Paths, X11PresenterPathTest, ::testing::Values(Transport::SharedMemoryIfAvailable, Transport::PlainPutOnly),
    [](auto const& info) { return std::string(info.param == Transport::PlainPutOnly ? "Plain" : "Shared"); });

// The plane's mask is applied on the way into the window, on both paths.
TEST_P(X11PresenterPathTest, AppliesThePlaneMask)
{
    uint32_t window = createWindow(24);
    auto presenter = X11Presenter::create(window, 0, 0, {}, GetParam());
    ASSERT_TRUE(presenter);
    auto image = patternImage(732, 398, 0x5A5A5A);
    for (uint32_t mask : { 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFF00u }) {
        SCOPED_TRACE(mask);
        ASSERT_TRUE(presenter->present(*image, mask, 0, 0));
        ASSERT_TRUE(presenter->finish());
        auto masked = patternImage(732, 398, 0x5A5A5A);
        for (uint32_t* p = masked->bits(); p != masked->bits() + masked->pixelCount(); ++p)
            *p &= mask;
        EXPECT_TRUE(windowShows(m_display.read(window, 24), 24, *masked, 0, 0, Outside::Background));
    }
}

// A high-density window: the logical plane fills every device pixel of the area, each device pixel
// showing the logical pixel its centre falls on (whole factors replicate, fractional ones take the
// nearest), and a one-pixel line becomes `scale` device pixels wide.
struct ScaleCase {
    char const* name;
    Transport transport;
    double scale;
    int deviceWidth, deviceHeight;
};

void PrintTo(ScaleCase const& c, std::ostream* out) { *out << c.name; }

class X11PresenterScaleTest : public X11PresenterTest, public ::testing::WithParamInterface<ScaleCase> { };

TEST_P(X11PresenterScaleTest, PlaneCoversTheDeviceArea)
{
    ScaleCase const& c = GetParam();
    uint32_t window = m_display.createWindow(24, c.deviceWidth + 8, c.deviceHeight + 8);
    m_windows.push_back(window);
    auto presenter = X11Presenter::create(window, 12, 12, {}, c.transport, c.scale);
    ASSERT_TRUE(presenter);
    auto image = patternImage(732, 398, 0x203040);
    // A white vertical line one logical pixel wide at x = 100.
    for (int y = 0; y < 398; ++y)
        image->setPixel(100, y, 0xFFFFFF);
    ASSERT_TRUE(presenter->present(*image, kFullColour, 12, 12));
    ASSERT_TRUE(presenter->finish());

    std::vector<uint32_t> shown = m_display.read(window, 24, c.deviceWidth + 8, c.deviceHeight + 8);
    ASSERT_FALSE(shown.empty());
    int wrong = 0;
    std::string first;
    for (int y = 0; y < c.deviceHeight + 8; ++y) {
        for (int x = 0; x < c.deviceWidth + 8; ++x) {
            bool inside = x < c.deviceWidth && y < c.deviceHeight;
            int sx = std::min(int((x + 0.5) / c.scale), 731);
            int sy = std::min(int((y + 0.5) / c.scale), 397);
            uint32_t expected = inside ? image->pixel(sx, sy) : kBackground;
            uint32_t actual = shown[std::size_t(y) * std::size_t(c.deviceWidth + 8) + std::size_t(x)];
            if (actual != expected && wrong++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    EXPECT_EQ(wrong, 0) << "first wrong device pixel at " << first;
    int lineWidth = 0;
    for (int x = 0; x < c.deviceWidth; ++x)
        lineWidth += shown[std::size_t(x)] == 0xFFFFFF ? 1 : 0;
    // Whole factors give exactly `scale` device pixels; nearest neighbour at 1.5 gives 1 or 2.
    EXPECT_GE(lineWidth, int(std::floor(c.scale)));
    EXPECT_LE(lineWidth, int(std::ceil(c.scale)));
}

INSTANTIATE_TEST_SUITE_P(Scales, X11PresenterScaleTest,
    ::testing::Values(ScaleCase { "SharedFactor1", Transport::SharedMemoryIfAvailable, 1.0, 732, 398 },
        ScaleCase { "SharedFactor1_5", Transport::SharedMemoryIfAvailable, 1.5, 1098, 597 },
        ScaleCase { "SharedFactor2", Transport::SharedMemoryIfAvailable, 2.0, 1464, 796 },
        ScaleCase { "PlainFactor2", Transport::PlainPutOnly, 2.0, 1464, 796 }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(X11PresenterTest, RefusesWhatItCannotDrawInto)
{
    uint32_t window = createWindow(24);
    struct Case {
        char const* display;
        uint32_t window;
        char const* reasonMentions;
    };
    for (Case c : { Case { ":4711", window, ":4711" }, Case { "not a display name", window, "not a display name" },
             Case { "", 0, "does not exist" } }) {
        SCOPED_TRACE(c.display);
        std::string reason;
        EXPECT_EQ(X11Presenter::create(c.window, 0, 0, c.display, Transport::SharedMemoryIfAvailable, 1.0, &reason), nullptr);
        EXPECT_NE(reason.find(c.reasonMentions), std::string::npos) << reason;
    }
}

}
