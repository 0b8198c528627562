// The presenter in retrace mode against Xvfb's fake vertical blank: after each WAIT the plane goes
// to the server for the next blank, every blank of a steady run gets one plane, the window ends up
// showing exactly the last plane, and switching back puts planes at once again.
#include "platform/present/X11Presenter.h"
#include "platform/retrace/X11RetraceDevice.h"
#include "timing/RetraceDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <xcb/xcb.h>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

std::unique_ptr<raster::Surface> plane(uint32_t seed)
{
    int error = 0;
    auto image = raster::Surface::create(kWidth, kHeight, error);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image->setPixel(x, y, ((uint32_t(x) << 12) ^ (uint32_t(y) << 4) ^ seed) & 0xFFFFFF);
    return image;
}

class PresentAtBlank : public testing::Test {
protected:
    void SetUp() override
    {
        char const* fps = std::getenv("VANTOR_FAKE_FPS");
        if (!fps || std::atof(fps) < 20)
            GTEST_SKIP() << "needs a blank rate the waits can follow";
        connection = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection));
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        uint32_t const background = 0x404040;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kWidth + 20, kHeight + 20, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
        xcb_map_window(connection, window);
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

        char pattern[] = "/tmp/present-at-blank-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        retrace::RetraceRegistration registration((folder / "record").string());
        ASSERT_TRUE(registration.write("/opt/VRETRACE.SYS"));
        device = std::make_unique<retrace::X11RetraceDevice>(window, std::string(), registration);
        OpenRetraceDriver(*device, handle);
        ASSERT_NE(handle, -1);
        // Placed at (10, 10) of the window; the callers' space has the window at (5, 5).
        presenter = present::X11Presenter::create(window, 5, 5);
        ASSERT_TRUE(presenter);
        presenter->setBlankSource(device.get());
    }
    void TearDown() override
    {
        presenter.reset();
        device.reset();
        if (connection)
            xcb_disconnect(connection);
        if (!folder.empty())
            fs::remove_all(folder);
    }

    std::vector<uint32_t> readPlaneArea()
    {
        auto* reply = xcb_get_image_reply(
            connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 10, 10, kWidth, kHeight, ~0u), nullptr);
        std::vector<uint32_t> pixels(std::size_t(kWidth) * kHeight);
        if (!reply)
            return {};
        std::memcpy(pixels.data(), xcb_get_image_data(reply), pixels.size() * 4);
        std::free(reply);
        for (uint32_t& pixel : pixels)
            pixel &= 0xFFFFFF;
        return pixels;
    }
    static std::vector<uint32_t> topDown(raster::Surface const& image)
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < image.height(); ++y)
            pixels.insert(pixels.end(), image.row(y), image.row(y) + image.width());
        return pixels;
    }

    xcb_connection_t* connection { nullptr };
    uint32_t window { 0 };
    fs::path folder;
    std::unique_ptr<retrace::X11RetraceDevice> device;
    int32_t handle { -1 };
    std::unique_ptr<present::X11Presenter> presenter;
};

TEST_F(PresentAtBlank, EveryBlankOfASteadyRunGetsOnePlane)
{
    presenter->setTiming(present::Timing::NextBlank);
    std::unique_ptr<raster::Surface> planes[3] = { plane(0x11), plane(0x2200), plane(0x330000) };
    constexpr int kPlanes = 120;
    for (int i = 0; i < kPlanes; ++i) {
        WaitForRetrace(*device, handle);
        ASSERT_TRUE(presenter->present(*planes[i % 3], present::kFullColour, 15, 15));
    }
    ASSERT_TRUE(presenter->finish());
    EXPECT_EQ(readPlaneArea(), topDown(*planes[(kPlanes - 1) % 3]));

    auto const counts = presenter->blankCounts();
    uint64_t const blanks = counts.none + counts.one + counts.more;
    // Every plane went for a blank and was counted (the last blank is still open). How many blanks
    // got exactly one depends on this machine's stalls, which korale_vblankbench measures; here it
    // only has to be most of them, which a plane put at the wrong blank, or not through the
    // server's blank at all, would not give.
    EXPECT_GE(blanks, uint64_t(kPlanes - 2));
    EXPECT_GE(counts.one, blanks / 2) << "none " << counts.none << " more " << counts.more;

    // Back to immediate puts: the window shows the new plane without waiting for anything.
    presenter->setTiming(present::Timing::Immediate);
    auto const other = plane(0x445566);
    ASSERT_TRUE(presenter->present(*other, present::kFullColour, 15, 15));
    ASSERT_TRUE(presenter->finish());
    EXPECT_EQ(readPlaneArea(), topDown(*other));
    EXPECT_EQ(presenter->blankCounts().one, counts.one) << "no more planes went for a blank";
}

TEST_F(PresentAtBlank, RepaintShowsTheLastPlaneAgain)
{
    presenter->setTiming(present::Timing::NextBlank);
    auto const first = plane(0x0F0F0F);
    ASSERT_TRUE(presenter->present(*first, present::kFullColour, 15, 15));
    ASSERT_TRUE(presenter->finish());
    xcb_clear_area(connection, 0, window, 0, 0, 0, 0);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    ASSERT_NE(readPlaneArea(), topDown(*first));
    ASSERT_TRUE(presenter->repaint());
    ASSERT_TRUE(presenter->finish());
    EXPECT_EQ(readPlaneArea(), topDown(*first));
}

}
