// The capture end to end on a real X server: `korale`, copied into a folder of its own so the
// capture lands there, is stopped on a masked picture and Ctrl+C saves the window. The BMP must
// have the window's outer size (the frame included, when a window manager runs) and hold, pixel
// for pixel, what the screen shows, the plane in the drawing area included, and not the settings
// dialog that was just closed over it; the folder holds nothing else. A capture that cannot be
// written says so in a box the main window owns. The runs differ in their screen (see the
// CMakeLists): bare, inside a window manager's frame, and on the right-hand of two monitors.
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
        if (std::getenv("VANTOR_EXPECT_FRAME")) {
            // The window manager started beside this test; it owns the screen once it names itself.
            ASSERT_TRUE(x11test::waitUntil([this] { return !m_screen.property32(m_screen.root(), "_NET_SUPPORTING_WM_CHECK").empty(); }))
                << "no window manager came up";
        }
        char folder[] = "/tmp/korale-capture-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
        fs::copy_file(KORALE_PATH, m_folder / "korale");
        ASSERT_EQ(x11test::spawnProgram((m_folder / "korale").string(), m_pid), 0);
        m_window = m_screen.waitForWindow("Brevan Vantor", 15s, x11test::XScreen::Depth::Any);
        ASSERT_NE(m_window, 0u) << "the main window did not appear";
        ASSERT_TRUE(m_screen.settle(m_window));
        if (std::getenv("VANTOR_SECOND_MONITOR")) {
            // The program centres its window on the primary monitor, the right-hand one here.
            ASSERT_GE(m_screen.rect(m_window).x, 1024) << "the window is not on the right-hand monitor";
        }
    }

    void key(char const* keys) { x11test::key(m_screen, m_window, keys); }

    // Crosshatch, stopped: one plane of the grid stays on the screen.
    void stopOnAPlane()
    {
        key("alt+c");
        key("F5");
    }

    // The first capture opens the settings with "Show this dialog" focused; `keys` go to it.
    xcb_window_t answerTheSettings(char const* keys)
    {
        key("ctrl+c");
        xcb_window_t dialog = m_screen.waitForWindow("Capture Settings", 5s, x11test::XScreen::Depth::Any);
        EXPECT_NE(dialog, 0u) << "Ctrl+C showed no settings";
        if (dialog)
            x11test::sendKeys(dialog, keys);
        return dialog;
    }

    // Waits until the capture is written: its file is there and the program is back from the command.
    bool waitForCapture(fs::path const& file)
    {
        return x11test::waitUntil([&] { return fs::exists(file); }) && m_screen.settle(m_window);
    }

    Rect drawingArea()
    {
        Rect client = m_screen.rect(m_window);
        return { client.x + kAreaX, client.y + kAreaY, kAreaWidth, kAreaHeight };
    }

    // The part of `bitmap` (a capture of the rectangle `outer`) that shows `part` of the screen.
    static std::vector<uint32_t> cut(Bitmap const& bitmap, Rect outer, Rect part)
    {
        std::vector<uint32_t> pixels;
        if (bitmap.width != outer.width || bitmap.height != outer.height)
            return pixels;
        for (int y = part.y - outer.y; y < part.y - outer.y + part.height; ++y) {
            auto const row = bitmap.pixels.begin() + std::ptrdiff_t(y) * bitmap.width + (part.x - outer.x);
            pixels.insert(pixels.end(), row, row + part.width);
        }
        return pixels;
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
    stopOnAPlane();
    // Space clears "Show this dialog"; Esc closes the dialog with that setting kept and nothing
    // saved. Once the window has handled what came after the dialog closed, the command is over.
    xcb_window_t dialog = answerTheSettings("space Escape");
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(x11test::waitUntil([&] { return m_screen.find("Capture Settings") == 0; }));
    ASSERT_TRUE(m_screen.settle(m_window));
    ASSERT_FALSE(fs::exists(m_folder / "korale.bmp")) << "a cancelled capture saved";

    Rect client = m_screen.rect(m_window);
    Rect outer = m_screen.rect(m_screen.topLevel(m_window));
    ASSERT_GT(client.width, 0);
    if (std::getenv("VANTOR_EXPECT_FRAME")) {
        ASSERT_GT(outer.height, client.height) << "no window manager frame around the window";
    }
    std::vector<uint32_t> shown = m_screen.grab(outer);

    key("ctrl+c");
    fs::path file = m_folder / "korale.bmp";
    ASSERT_TRUE(waitForCapture(file)) << "no capture beside the program";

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

// Saved through the settings dialog (OK), the capture shows the window as it is once the dialog
// has gone: the drawing area holds its plane, not the dialog that stood over it a moment before.
TEST_F(CaptureTest, TheClosedSettingsDialogIsNotInThePicture)
{
    stopOnAPlane();
    Rect const area = drawingArea();
    key("ctrl+c");
    xcb_window_t dialog = m_screen.waitForWindow("Capture Settings", 5s, x11test::XScreen::Depth::Any);
    ASSERT_NE(dialog, 0u) << "Ctrl+C showed no settings";
    Rect const over = m_screen.rect(dialog);
    ASSERT_TRUE(
        over.x < area.x + area.width && area.x < over.x + over.width && over.y < area.y + area.height && area.y < over.y + over.height)
        << "the dialog does not stand over the drawing area, so this proves nothing";
    EXPECT_EQ(m_screen.property(dialog, m_screen.atom("_NET_WM_NAME")), "Capture Settings") << "the caption as given";

    // Enter is OK: the default name beside the program.
    x11test::sendKeys(dialog, "Return");
    fs::path const file = m_folder / "korale.bmp";
    ASSERT_TRUE(waitForCapture(file)) << "no capture beside the program";

    Rect const outer = m_screen.rect(m_screen.topLevel(m_window));
    std::vector<uint32_t> const captured = cut(readBmp(file), outer, area);
    ASSERT_EQ(captured.size(), std::size_t(kAreaWidth) * kAreaHeight);
    std::vector<uint32_t> const shown = m_screen.grab(area);
    ASSERT_EQ(shown.size(), captured.size());
    std::size_t differences = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        differences += captured[i] != shown[i];
    EXPECT_EQ(differences, 0u) << "pixels of the drawing area that differ from the screen";
}

// A capture that cannot be written says so in a box that belongs to the main window and stands
// over it; its caption is shown as given.
TEST_F(CaptureTest, CannotCreateFileStandsOverTheMainWindow)
{
    // The settings off, as in the first test.
    xcb_window_t dialog = answerTheSettings("space Escape");
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(x11test::waitUntil([&] { return m_screen.find("Capture Settings") == 0; }));
    // The window away from the middle of its screen, where a box without an owner stands.
    ASSERT_EQ(std::system(("xdotool windowmove --sync " + std::to_string(m_screen.topLevel(m_window)) + " 0 0").c_str()), 0);
    ASSERT_TRUE(m_screen.settle(m_window));
    Rect const window = m_screen.rect(m_window);
    // The default name is taken by a folder.
    fs::create_directory(m_folder / "korale.bmp");

    key("ctrl+c");

    xcb_window_t box = m_screen.waitForWindow("Vantor", 5s, x11test::XScreen::Depth::Any);
    ASSERT_NE(box, 0u) << "no message box";
    std::vector<uint32_t> owner = m_screen.property32(box, "WM_TRANSIENT_FOR");
    EXPECT_EQ(owner, std::vector<uint32_t> { m_window }) << "the box does not belong to the main window";
    Rect const at = m_screen.rect(box);
    EXPECT_NEAR(at.x + at.width / 2, window.x + window.width / 2, 20) << "the box is not centred over the window";
    EXPECT_NEAR(at.y + at.height / 2, window.y + window.height / 2, 40) << "the box is not centred over the window";
    EXPECT_EQ(m_screen.property(box, m_screen.atom("_NET_WM_NAME")), "Vantor") << "the caption as given";
    x11test::sendKeys(box, "Return");
    EXPECT_TRUE(x11test::waitUntil([&] { return m_screen.find("Vantor") == 0; })) << "the box did not close";
}

}
