// The presenter in retrace mode against Xvfb's fake vertical blank: after each WAIT the plane goes
// to the server for the next blank, every blank of a steady run gets one plane, the window ends up
// showing exactly the last plane, and switching back puts planes at once again.
#include "platform/x11/X11Presenter.h"
#include "platform/x11/X11RetraceDevice.h"
#include "support/MachineWitness.h"
#include "support/ServerWitness.h"
#include "support/StallVerdicts.h"
#include "timing/RetraceDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <pthread.h>
#include <sched.h>
#include <set>
#include <thread>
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
        // Wired as in the program: the device's waits are for room in the presenter's queue.
        presenter->setBlankSource(device.get());
        device->setPlaneRoom(presenter.get());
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

// Every blank between the first plane's and the last one's gets exactly one plane. The allowance is
// what witnesses the presenter cannot influence saw during the run: the blanks at which the server
// stalled or the machine paused. It is a count, not a list: a server that is short of a core for a
// few milliseconds without a stall the witnesses can see also moves a plane, so a blank that missed
// its plane outside them is printed with the raw figures, and the count it must stay within is the
// witnessed one.
TEST_F(PresentAtBlank, EveryBlankOfASteadyRunGetsOnePlane)
{
    presenter->setTiming(present::Timing::NextBlank);
    std::vector<present::X11PresentQueue::Completion> completions;
    std::unique_ptr<raster::Surface> planes[3] = { plane(0x11), plane(0x2200), plane(0x330000) };
    constexpr int kPlanes = 120;
    completions.reserve(2 * kPlanes + 16);
    presenter->setCompletionLog(&completions);
    auto serverWitness = benchsupport::ServerWitness::start();
    ASSERT_TRUE(serverWitness);
    benchsupport::MachineWitness machineWitness;
    // On a thread with the real-time priority retrace mode gives the clock thread (where allowed),
    // so the machine's other loads do not decide which blank a plane reaches.
    double const periodNs = 1e9 / std::atof(std::getenv("VANTOR_FAKE_FPS"));
    int presented = 0;
    std::thread clockThread([&] {
        sched_param const priority { sched_get_priority_max(SCHED_FIFO) - 1 };
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
        // With no clock behind it, the loop is paced by the waits for room alone. Each plane is due
        // a period before the blank its wait returned at, so it fills the blank after the last one
        // queued, as the planes a late tick makes up do, and a held-up loop leaves no gap.
        for (int i = 0; i < kPlanes; ++i) {
            WaitForRetrace(*device, handle);
            presenter->setNextPlaneDeadline(device->lastBlank().returnedNs - int64_t(periodNs));
            presented += presenter->present(*planes[i % 3], present::kFullColour, 15, 15);
        }
    });
    clockThread.join();
    ASSERT_EQ(presented, kPlanes);
    ASSERT_TRUE(presenter->finish());
    EXPECT_EQ(readPlaneArea(), topDown(*planes[(kPlanes - 1) % 3]));
    presenter->setCompletionLog(nullptr);
    // The witness's requests for the last blanks come back within as many periods as it keeps asked.
    std::this_thread::sleep_for(std::chrono::nanoseconds(int64_t(periodNs * (benchsupport::ServerWitness::kOutstanding + 2))));
    serverWitness->stop();
    machineWitness.stop();

    auto const counts = presenter->blankCounts();
    uint64_t const blanks = counts.none + counts.one + counts.more;
    // Every plane went for a blank and was counted (the last blank is still open).
    EXPECT_GE(blanks, uint64_t(kPlanes - 2));
    ASSERT_FALSE(completions.empty());
    // The display check's log holds every plane that was not skipped, in the completions' order.
    ASSERT_TRUE(presenter->planeLog());
    uint64_t cursor = 0;
    std::vector<present::PlaneLog::Entry> logged;
    EXPECT_EQ(presenter->planeLog()->ReadSince(cursor, logged), 0u);
    auto const shown = [](auto const& c) { return !c.skipped && c.ustUs != 0; };
    ASSERT_EQ(logged.size(), size_t(std::count_if(completions.begin(), completions.end(), shown)));
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().msc, std::find_if(completions.rbegin(), completions.rend(), shown)->msc);
    uint64_t const firstMsc = completions.front().msc;
    uint64_t const endMsc = completions.back().msc; // the last blank is still open
    std::map<uint64_t, int> perBlank;
    for (auto const& completion : completions)
        ++perBlank[completion.msc];
    // The witness's window and the test's are on the one screen of one server: the same counter.
    std::set<uint64_t> const stalls = benchsupport::serverStallBlanks(serverWitness->answers(), firstMsc, endMsc);
    std::set<uint64_t> const paused
        = benchsupport::pauseBlanks(machineWitness.pauses(), firstMsc, endMsc, int64_t(completions.front().ustUs) * 1000, periodNs);
    std::vector<uint64_t> outsideWitness;
    uint64_t witnessed = 0;
    for (uint64_t msc = firstMsc; msc < endMsc; ++msc) {
        bool const excused = stalls.count(msc) || paused.count(msc);
        witnessed += excused;
        if (perBlank[msc] != 1 && !excused)
            outsideWitness.push_back(msc);
    }
    std::printf("blanks=%llu one=%llu none=%llu more=%llu server_stall_blanks=%zu pause_blanks=%zu witnessed=%llu\n",
        (unsigned long long)blanks, (unsigned long long)counts.one, (unsigned long long)counts.none, (unsigned long long)counts.more,
        stalls.size(), paused.size(), (unsigned long long)witnessed);
    for (uint64_t msc : outsideWitness)
        std::printf("blank %llu of %llu got %d planes outside the witnessed ones\n", (unsigned long long)(msc - firstMsc),
            (unsigned long long)(endMsc - firstMsc), perBlank[msc]);
    EXPECT_GE(counts.one + witnessed, blanks) << "blanks without exactly one plane: none " << counts.none << ", more " << counts.more
                                              << "; witnessed " << witnessed;

    // Back to immediate puts: the window shows the new plane without waiting for anything.
    presenter->setTiming(present::Timing::Immediate);
    auto const other = plane(0x445566);
    ASSERT_TRUE(presenter->present(*other, present::kFullColour, 15, 15));
    ASSERT_TRUE(presenter->finish());
    EXPECT_EQ(readPlaneArea(), topDown(*other));
    EXPECT_EQ(presenter->blankCounts().one, counts.one) << "no more planes went for a blank";
}

// Retrace mode going off and on again starts the counts afresh: the blanks while it was off are
// not blanks without a plane, and the plane log has a break there, so nothing is read across it.
TEST_F(PresentAtBlank, CountsStartAgainWhenTheModeGoesOnAgain)
{
    auto const image = plane(0x445566);
    auto presentAtBlanks = [&](int planes) {
        for (int i = 0; i < planes; ++i) {
            WaitForRetrace(*device, handle);
            ASSERT_TRUE(presenter->present(*image, present::kFullColour, 15, 15));
        }
        ASSERT_TRUE(presenter->finish());
    };
    presenter->setTiming(present::Timing::NextBlank);
    presentAtBlanks(5);
    presenter->setTiming(present::Timing::Immediate);
    ASSERT_TRUE(presenter->present(*image, present::kFullColour, 15, 15)); // put at once, not counted
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // 30 or more blanks with the mode off
    presenter->setTiming(present::Timing::NextBlank);
    presentAtBlanks(4);

    // A blank is counted once the next plane's completes: four planes close three blanks. A pause
    // of the machine may cost one of them its plane, never the thirty while the mode was off.
    present::X11PresentQueue::BlankCounts const counts = presenter->blankCounts();
    EXPECT_EQ(counts.one + counts.more, 3u) << "none " << counts.none;
    EXPECT_LE(counts.none, 3u);

    std::vector<present::PlaneLog::Entry> planes;
    uint64_t cursor = 0;
    presenter->planeLog()->ReadSince(cursor, planes);
    ASSERT_EQ(planes.size(), 5u + 1u + 4u);
    EXPECT_EQ(planes[5].msc, present::PlaneLog::kBreak);
    EXPECT_GT(planes[6].msc, planes[4].msc);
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
