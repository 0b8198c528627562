// The capture end to end on a real X server: `korale`, copied into a folder of its own so the
// capture lands there, is stopped on a masked picture; the settings dialog is switched off with
// real keys; then Ctrl+C saves the window. The BMP must have the window's outer size (the frame
// included, when a window manager runs) and hold, pixel for pixel, what the screen shows, the
// plane in the drawing area included; the folder holds nothing else. The second run starts a
// window manager first, so the frame's title bar and borders must be in the picture too.
#include "XScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using x11test::Rect;

// The drawing area in the window's client area: the tab page at (4, 25), then the panel's inset.
constexpr int kAreaX = 16;
constexpr int kAreaY = 37;
constexpr int kAreaWidth = 732;
constexpr int kAreaHeight = 398;

// A 24-bit BMP's size and its pixels, top-down, as 0x00RRGGBB.
struct Bitmap {
    int width { 0 };
    int height { 0 };
    std::vector<uint32_t> pixels;
};

Bitmap readBmp(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    Bitmap bitmap;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return bitmap;
    auto read32 = [&b](std::size_t at) { return int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24); };
    bitmap.width = read32(18);
    bitmap.height = read32(22);
    std::size_t offset = std::size_t(read32(10));
    std::size_t stride = (std::size_t(bitmap.width) * 3 + 3) & ~std::size_t(3);
    if (b.size() < offset + stride * std::size_t(bitmap.height))
        return Bitmap {};
    bitmap.pixels.resize(std::size_t(bitmap.width) * std::size_t(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y) {
        uint8_t const* row = &b[offset + stride * std::size_t(bitmap.height - 1 - y)];
        for (int x = 0; x < bitmap.width; ++x)
            bitmap.pixels[std::size_t(y) * std::size_t(bitmap.width) + std::size_t(x)]
                = uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
    }
    return bitmap;
}

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_screen.ok()) << "no X display";
        char folder[] = "/tmp/korale-capture-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
        fs::copy_file(KORALE_PATH, m_folder / "korale");
        ASSERT_EQ(x11test::spawnProgram((m_folder / "korale").string(), m_pid), 0);
        m_window = m_screen.waitForWindow("Brevan Vantor", 15s, x11test::XScreen::Depth::Any);
        ASSERT_NE(m_window, 0u) << "the main window did not appear";
        std::this_thread::sleep_for(500ms);
    }

    void TearDown() override
    {
        x11test::endProgram(m_pid, SIGTERM);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    x11test::XScreen m_screen;
    fs::path m_folder;
    pid_t m_pid { -1 };
    xcb_window_t m_window { 0 };
};

TEST_F(CaptureTest, SavesTheWindowAsTheScreenShowsIt)
{
    // Crosshatch, stopped: one plane of the grid stays on the screen.
    x11test::key(m_screen, m_window, "alt+c");
    x11test::key(m_screen, m_window, "F5");
    // The first capture opens the settings: "Show this dialog" has the focus; Space clears it and
    // Esc closes the dialog with that setting kept and nothing saved.
    x11test::key(m_screen, m_window, "ctrl+c");
    ASSERT_EQ(std::system("xdotool key space Escape"), 0);
    std::this_thread::sleep_for(600ms);
    ASSERT_FALSE(fs::exists(m_folder / "korale.bmp")) << "a cancelled capture saved";

    Rect client = m_screen.rect(m_window);
    Rect outer = m_screen.rect(m_screen.topLevel(m_window));
    ASSERT_GT(client.width, 0);
    if (std::getenv("VANTOR_EXPECT_FRAME")) {
        ASSERT_GT(outer.height, client.height) << "no window manager frame around the window";
    }
    std::vector<uint32_t> shown = m_screen.grab(outer);

    x11test::key(m_screen, m_window, "ctrl+c");
    fs::path file = m_folder / "korale.bmp";
    for (auto deadline = Clock::now() + 5s; !fs::exists(file) && Clock::now() < deadline;)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(fs::exists(file)) << "no capture beside the program";

    Bitmap bitmap = readBmp(file);
    EXPECT_EQ(bitmap.width, outer.width);
    EXPECT_EQ(bitmap.height, outer.height);
    ASSERT_EQ(bitmap.pixels.size(), shown.size());

    // The drawing area holds a plane of the grid: a line at row 66 in one plane colour, black
    // between the lines.
    auto at = [&](int x, int y) {
        return bitmap
            .pixels[std::size_t(client.y - outer.y + kAreaY + y) * std::size_t(outer.width) + std::size_t(client.x - outer.x + kAreaX + x)];
    };
    uint32_t line = at(10, 66);
    EXPECT_TRUE(line == 0xFF0000 || line == 0x00FF00 || line == 0x0000FF) << std::hex << line;
    EXPECT_EQ(at(400, 66), line);
    EXPECT_EQ(at(33, 33), 0u);

    // And the whole picture is what the screen showed.
    std::size_t differences = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        differences += bitmap.pixels[i] != shown[i];
    EXPECT_EQ(differences, 0u) << "pixels that differ from the screen";

    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(m_folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "korale", "korale.bmp" }));
}

}
