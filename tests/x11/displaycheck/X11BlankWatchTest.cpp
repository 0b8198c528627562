// X11BlankWatch against Xvfb's fake blank at 144 Hz: it follows the blanks of a window while the
// retrace device waits for the blanks of the same window on its own connection (retrace mode on),
// each taking only its own answers, so neither loses blanks to the other; and it does not start on a
// window that does not exist.
#include "platform/x11/X11BlankWatch.h"
#include "platform/retrace/RetraceRegistration.h"
#include "platform/x11/X11RetraceDevice.h"
#include "timing/RefreshFit.h"
#include "timing/RetraceDriver.h"

#include "XScreen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <xcb/xcb.h>

namespace fs = std::filesystem;

namespace {

double fakeRefreshHz()
{
    char const* fps = std::getenv("VANTOR_FAKE_FPS");
    return fps ? std::atof(fps) : 60.0;
}

TEST(X11BlankWatch, FollowsTheBlanksBesideTheRetraceDevicesWaitsOnTheSameWindow)
{
    x11test::XScreen screen;
    ASSERT_TRUE(screen.ok()) << "needs an X server (run under xvfb-run)";
    xcb_window_t const window = screen.mapWindow(0, 0, 200, 100);

    char pattern[] = "/tmp/blank-watch-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path const folder = pattern;
    retrace::RetraceRegistration registration((folder / "vretrace-registration").string());
    ASSERT_TRUE(registration.write("/opt/korale/VRETRACE.SYS"));
    retrace::X11RetraceDevice device(window, std::string(), registration);
    int32_t handle = -1;
    OpenRetraceDriver(device, handle);
    ASSERT_NE(handle, -1);

    auto watch = display::X11BlankWatch::Start(window);
    ASSERT_TRUE(watch);
    std::atomic<bool> stop { false };
    int waits = 0, waited = 0;
    std::thread clock([&] {
        while (!stop) {
            ++waits;
            waited += WaitForRetrace(device, handle) ? 1 : 0;
        }
    });
    std::this_thread::sleep_for(std::chrono::seconds(2));
    stop = true;
    clock.join();
    std::vector<display::BlankStamp> blanks;
    watch->TakeBlanks(blanks);
    CloseRetraceDriver(device, handle);
    fs::remove_all(folder);

    double const hz = fakeRefreshHz();
    EXPECT_GE(double(blanks.size()), 2 * hz * 0.8) << "the watch kept up with the blanks";
    EXPECT_GE(waited, waits * 9 / 10) << "the device's waits came back at blanks";
    timing::RefreshFit const fit(blanks);
    ASSERT_EQ(fit.Verdict(), timing::FitVerdict::Rate) << fit.Text();
    EXPECT_NEAR(fit.Hz(), hz, hz * 0.005) << fit.Text();
    for (size_t i = 1; i < blanks.size(); ++i)
        ASSERT_GT(blanks[i].msc, blanks[i - 1].msc) << "each blank once, in order";
}

TEST(X11BlankWatch, DoesNotStartOnAWindowThatDoesNotExist) { EXPECT_FALSE(display::X11BlankWatch::Start(0x7fffff0u)); }

}
