// The program end to end on a real X server: it opens its window, the planes reach the screen
// from the clock thread, Stop and Forward step through the planes of a masked picture in their
// order, and asking the window to close ends the process cleanly.
#include "XScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Where the drawing area sits in the window's client area: the tab page at (4, 25), then the
// panel's inset of 12.
constexpr int kAreaX = 16;
constexpr int kAreaY = 37;
constexpr int kAreaWidth = 732;
constexpr int kAreaHeight = 398;

uint32_t const kPlaneColours[3] = { 0xFF0000, 0x00FF00, 0x0000FF };

int planeOf(uint32_t pixel)
{
    for (int i = 0; i < 3; ++i) {
        if (pixel == kPlaneColours[i])
            return i;
    }
    return -1;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_screen.ok()) << "no X display";
        m_started = Clock::now();
        ASSERT_EQ(x11test::spawnProgram(KORALE_PATH, m_pid), 0);
        m_window = m_screen.waitForWindow("Brevan Vantor", 15s);
        ASSERT_NE(m_window, 0u) << "the main window did not appear";
        ASSERT_TRUE(m_screen.origin(m_window, m_x, m_y));
    }

    void TearDown() override { x11test::endProgram(m_pid, SIGKILL); }

    std::vector<uint32_t> area() { return m_screen.grab(m_x + kAreaX, m_y + kAreaY, kAreaWidth, kAreaHeight); }
    void key(char const* keys) { x11test::key(m_screen, m_window, keys); }

    x11test::XScreen m_screen;
    pid_t m_pid { -1 };
    Clock::time_point m_started;
    xcb_window_t m_window { 0 };
    int m_x { 0 };
    int m_y { 0 };
};

// The window asks the window manager for a fixed dialog border: it may be moved and closed, never
// minimized or maximized, and its frame shows a title and a close button only. Qt always announces the
// Motif resize function with a custom frame; the size hints, whose minimum is the maximum, are what
// keep the window at its size.
TEST_F(ProgramTest, AsksForATitleBarWithTheCloseButtonOnly)
{
    // Motif hints: flags, functions, decorations, input mode, status.
    std::vector<uint32_t> hints = m_screen.property32(m_window, "_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 3u);
    uint32_t const functionsHint = 1, decorationsHint = 2;
    uint32_t const funcAll = 1, funcMinimize = 8, funcMaximize = 16, funcClose = 32;
    uint32_t const decorAll = 1, decorTitle = 8, decorMinimize = 32, decorMaximize = 64;
    ASSERT_TRUE(hints[0] & functionsHint);
    EXPECT_EQ(hints[1] & (funcAll | funcMinimize | funcMaximize), 0u) << std::hex << hints[1];
    EXPECT_TRUE(hints[1] & funcClose);
    if (hints[0] & decorationsHint) {
        EXPECT_EQ(hints[2] & (decorAll | decorMinimize | decorMaximize), 0u) << std::hex << hints[2];
        EXPECT_TRUE(hints[2] & decorTitle);
    }
    // Not resizable: the size hints pin the minimum to the maximum.
    std::vector<uint32_t> size = m_screen.property32(m_window, "WM_NORMAL_HINTS");
    ASSERT_GE(size.size(), 9u);
    EXPECT_EQ(size[5], size[7]) << "min width = max width";
    EXPECT_EQ(size[6], size[8]) << "min height = max height";
}

TEST_F(ProgramTest, WheelTurnsThenCrosshatchStepsThroughItsPlanesAndTheWindowCloses)
{
    // The wheel in full colour: inside the disc only the segment colours and the black outlines.
    std::vector<uint32_t> pixels;
    bool coloured = false;
    for (auto deadline = Clock::now() + 10s; !coloured && Clock::now() < deadline; std::this_thread::sleep_for(10ms)) {
        pixels = area();
        coloured = !pixels.empty() && planeOf(pixels[std::size_t(199 + 120) * kAreaWidth + 366]) >= 0;
    }
    auto firstPlane = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_started);
    ASSERT_TRUE(coloured) << "no wheel on the screen";
    std::printf("first coloured plane on screen %lld ms after the start\n", static_cast<long long>(firstPlane.count()));
    EXPECT_EQ(pixels[std::size_t(199) * kAreaWidth + 366], 0u) << "the hub is black";
    EXPECT_EQ(pixels[5], 0u) << "outside the disc is black";

    // Crosshatch, stopped: one plane of the white grid (lines at multiples of 66).
    key("alt+c");
    key("F5");
    // The clock has stopped; the last plane it put may still be on its way to the screen.
    auto lineAt = [&pixels](int x, int y) { return planeOf(pixels[std::size_t(y) * kAreaWidth + std::size_t(x)]); };
    int plane = -1;
    x11test::waitUntil([&] {
        pixels = area();
        return pixels.size() == std::size_t(kAreaWidth) * kAreaHeight && (plane = lineAt(10, 66)) >= 0 && lineAt(400, 66) == plane;
    });
    ASSERT_EQ(pixels.size(), std::size_t(kAreaWidth) * kAreaHeight);
    ASSERT_GE(plane, 0) << std::hex << pixels[std::size_t(66) * kAreaWidth + 10];
    EXPECT_EQ(pixels[std::size_t(66) * kAreaWidth + 400], kPlaneColours[plane]);
    EXPECT_EQ(pixels[std::size_t(300) * kAreaWidth + 132], kPlaneColours[plane]);
    EXPECT_EQ(pixels[std::size_t(33) * kAreaWidth + 33], 0u);

    // Forward shows the next planes in their order: red, green, blue, red ...
    for (int step = 1; step <= 4; ++step) {
        key("F6");
        // Forward has run; its plane reaches the screen through the program's own connection.
        x11test::waitUntil(
            [&] {
                pixels = area();
                return lineAt(10, 66) == (plane + step) % 3;
            },
            2s);
        EXPECT_EQ(lineAt(10, 66), (plane + step) % 3) << "after " << step << " steps";
    }

    // Closing the window ends the process normally, clock and all.
    m_screen.askToClose(m_window);
    int status = -1;
    for (auto deadline = Clock::now() + 10s; Clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            break;
        }
    }
    ASSERT_EQ(m_pid, -1) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The lit runs of the pursuit view's rows that hold white: on the Rectangle, with the eye moving
// right, the white square comes apart, its trailing (left) edge ending in blue and its leading
// (right) edge in red. Returns the runs' lengths; rows whose run is not blue-to-red fail.
std::vector<int> squareRuns(std::vector<uint32_t> const& pixels, int width, int height)
{
    auto lit = [](uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 60; };
    std::vector<int> runs;
    for (int row = 0; row < height; ++row) {
        uint32_t const* line = pixels.data() + std::size_t(row) * std::size_t(width);
        uint32_t const* white = std::find(line, line + width, 0xFFFFFFu);
        if (white == line + width)
            continue;
        uint32_t const* first = white;
        while (first > line && lit(first[-1]))
            --first;
        uint32_t const* last = white;
        while (last + 1 < line + width && lit(last[1]))
            ++last;
        // Rows of the picture lie on black; the window's frame and its controls do not.
        if (first == line || last + 1 == line + width || std::count(line, line + width, 0u) < width / 4)
            continue;
        EXPECT_GT(*first & 0xFF, (*first >> 16) & 0xFF) << "row " << row << ": the trailing edge is blue, 0x" << std::hex << *first;
        EXPECT_GT((*last >> 16) & 0xFF, *last & 0xFF) << "row " << row << ": the leading edge is red, 0x" << std::hex << *last;
        runs.push_back(int(last - first) + 1);
    }
    std::sort(runs.begin(), runs.end());
    return runs;
}

// Ctrl+E, as a real key event, opens the pursuit view without taking the keyboard from the main
// window, and the main window's shortcuts still reach it with the view open: Ctrl+5 makes five
// planes of the three, and the colours of the square's edges spread wider.
TEST_F(ProgramTest, PursuitViewOpensOnCtrlEWithoutTakingTheKeyboard)
{
    key("alt+r");
    key("ctrl+e");
    xcb_window_t view = m_screen.waitForWindow("Pursuit View", 5s);
    ASSERT_NE(view, 0u) << "Ctrl+E opened no view";
    EXPECT_TRUE(m_screen.focusWithin(m_window)) << "the view took the keyboard";

    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(m_screen.origin(view, x, y));
    ASSERT_TRUE(m_screen.size(view, width, height));
    width = std::min(width, 1024 - x);
    height = std::min(height, 768 - y);
    // The view draws its first picture once it is shown.
    std::vector<int> three;
    x11test::waitUntil([&] {
        three = squareRuns(m_screen.grab(x, y, width, height), width, height);
        return three.size() > 50u;
    });
    ASSERT_GT(three.size(), 50u) << "no square in the view";

    // Where the keyboard is, without focusing anything.
    ASSERT_EQ(std::system("xdotool key ctrl+5"), 0);
    std::vector<int> five;
    for (auto deadline = Clock::now() + 5s; Clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
        five = squareRuns(m_screen.grab(x, y, width, height), width, height);
        // One cycle spreads an edge over 60 px with three planes, over 100 px with five.
        if (five.size() > 50u && five[five.size() / 2] > three[three.size() / 2] + 25)
            break;
    }
    ASSERT_GT(five.size(), 50u) << "no square in the view";
    EXPECT_GT(five[five.size() / 2], three[three.size() / 2] + 25) << "Ctrl+5 did not reach the main window";
}

}
