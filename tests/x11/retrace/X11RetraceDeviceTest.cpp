// X11RetraceDevice against Xvfb's fake vertical blank: when it opens, what the probe answers with
// and without Present, that WAITs follow the blanks (at 120 Hz), and that a wait gives up within
// its bound when its window is gone or the blank comes too late (Xvfb at 2 Hz stands for the 1 Hz
// blank that a real server gives a window that is off-screen; Xvfb itself keeps unmapped windows
// on its fake blank).
#include "platform/x11/X11RetraceDevice.h"
#include "timing/RetraceDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <xcb/xcb.h>

namespace fs = std::filesystem;
using retrace::RetraceRegistration;
using retrace::X11RetraceDevice;

namespace {

// The fake blank rate the test's CMakeLists starts Xvfb with, passed on in VANTOR_FAKE_FPS.
double fakeRefreshHz()
{
    char const* fps = std::getenv("VANTOR_FAKE_FPS");
    return fps ? std::atof(fps) : 60.0;
}

int64_t nowNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The test's own connection with one small mapped window, and a registration record in a folder
// of its own. The connection stays for the whole test: Xvfb resets when its last client leaves.
class RetraceDevice : public testing::Test {
protected:
    void SetUp() override
    {
        connection = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection)) << "needs an X server (run under xvfb-run)";
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            screen->root_visual, 0, nullptr);
        xcb_map_window(connection, window);
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

        char pattern[] = "/tmp/retrace-device-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        registration.emplace((folder / "vantor" / "vretrace-registration").string());
        ASSERT_TRUE(registration->write("/opt/korale/VRETRACE.SYS"));
    }
    void TearDown() override
    {
        if (connection)
            xcb_disconnect(connection);
        fs::remove_all(folder);
    }

    std::unique_ptr<X11RetraceDevice> device(X11RetraceDevice::PresentOffer offer = X11RetraceDevice::PresentOffer::AsServerSays,
        std::optional<uint32_t> otherWindow = std::nullopt)
    {
        return std::make_unique<X11RetraceDevice>(otherWindow.value_or(window), std::string(), registration, offer);
    }

    xcb_connection_t* connection { nullptr };
    uint32_t window { 0 };
    fs::path folder;
    std::optional<RetraceRegistration> registration;
};

TEST_F(RetraceDevice, OpensOnlyWhileRegisteredForItsNameAndWindow)
{
    auto dev = device();
    EXPECT_EQ(dev->open("/dev/other"), -1);
    int32_t handle = dev->open(retrace::kRetraceDevicePath);
    ASSERT_NE(handle, -1);
    EXPECT_EQ(dev->open(retrace::kRetraceDevicePath), -1) << "one handle at a time";
    dev->close(handle);
    EXPECT_FALSE(dev->control(handle, IOCTL_RETRACE_WAIT, nullptr, 0, nullptr, 0)) << "a closed handle answers nothing";

    ASSERT_TRUE(registration->remove());
    EXPECT_EQ(dev->open(retrace::kRetraceDevicePath), -1);
    ASSERT_TRUE(registration->write("/opt/korale/VRETRACE.SYS"));
    EXPECT_NE(dev->open(retrace::kRetraceDevicePath), -1);

    EXPECT_EQ(device(X11RetraceDevice::PresentOffer::AsServerSays, 0x7fffff0u)->open(retrace::kRetraceDevicePath), -1)
        << "a window that does not exist";
}

TEST_F(RetraceDevice, ProbePassesWithPresentAndFailsWithout)
{
    auto dev = device();
    int32_t handle = -1;
    OpenRetraceDriver(*dev, handle);
    ASSERT_NE(handle, -1);
    uint32_t version = 0;
    ASSERT_TRUE(dev->control(handle, IOCTL_RETRACE_QUERY, nullptr, 0, &version, sizeof version));
    EXPECT_GE(version, 256u);
    if (fakeRefreshHz() >= 20) {
        EXPECT_TRUE(ProbeRetraceDriver(*dev, handle));
    }

    // A server without Present: the device still opens (it is registered), and the probe fails.
    auto without = device(X11RetraceDevice::PresentOffer::Withheld);
    int32_t other = -1;
    OpenRetraceDriver(*without, other);
    ASSERT_NE(other, -1);
    EXPECT_FALSE(without->control(other, IOCTL_RETRACE_QUERY, nullptr, 0, &version, sizeof version));
    EXPECT_FALSE(ProbeRetraceDriver(*without, other));
    EXPECT_FALSE(WaitForRetrace(*without, other));
}

TEST_F(RetraceDevice, WaitsFollowTheBlanks)
{
    double const kFakeRefreshHz = fakeRefreshHz();
    if (kFakeRefreshHz < 20)
        GTEST_SKIP() << "the blanks are slower than the longest wait";
    auto dev = device();
    int32_t handle = -1;
    OpenRetraceDriver(*dev, handle);
    ASSERT_NE(handle, -1);
    ASSERT_TRUE(WaitForRetrace(*dev, handle));
    auto const first = dev->lastBlank();

    constexpr int kWaits = 120;
    int failed = 0;
    for (int i = 0; i < kWaits; ++i)
        failed += WaitForRetrace(*dev, handle) ? 0 : 1;
    auto const last = dev->lastBlank();
    // A wait that this machine deschedules past its bound fails, as it should; that is rare.
    EXPECT_LE(failed, kWaits / 20);

    double const periodUs = 1e6 / kFakeRefreshHz;
    // The server's own time line: one period per blank counted.
    ASSERT_GT(last.msc, first.msc);
    double const serverUsPerBlank = double(last.ustUs - first.ustUs) / double(last.msc - first.msc);
    EXPECT_NEAR(serverUsPerBlank, periodUs, periodUs * 0.05);
    // Ours: the waits return about one period apart on average. Only the average is asserted, and
    // loosely: this machine stalls now and then.
    double const returnUsPerWait = double(last.returnedNs - first.returnedNs) / 1000.0 / kWaits;
    EXPECT_GT(returnUsPerWait, periodUs * 0.8);
    EXPECT_LT(returnUsPerWait, periodUs * 1.5);
    // Two refresh periods, now that the period is known.
    EXPECT_NEAR(double(dev->waitBoundNs()), 2e9 / kFakeRefreshHz, 2e9 / kFakeRefreshHz * 0.2);
}

TEST_F(RetraceDevice, WaitForAWindowThatIsGoneGivesUpWithinItsBound)
{
    if (fakeRefreshHz() < 20)
        GTEST_SKIP() << "the blanks are slower than the longest wait";
    auto dev = device();
    int32_t handle = -1;
    OpenRetraceDriver(*dev, handle);
    ASSERT_NE(handle, -1);
    // Enough blanks for the device to know the refresh period.
    for (int i = 0; i < 12; ++i)
        WaitForRetrace(*dev, handle);

    xcb_destroy_window(connection, window);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    int64_t const bound = dev->waitBoundNs();
    int64_t const start = nowNs();
    EXPECT_FALSE(WaitForRetrace(*dev, handle));
    int64_t const elapsed = nowNs() - start;
    EXPECT_LE(bound, X11RetraceDevice::kLongestWaitNs);
    // The bound plus room for a descheduled moment of this machine.
    EXPECT_LT(elapsed, bound + 60'000'000);
    EXPECT_LT(bound, X11RetraceDevice::kLongestWaitNs) << "two periods of a known refresh rate";
}

TEST_F(RetraceDevice, BlankSlowerThanTheLongestWaitGivesUp)
{
    if (fakeRefreshHz() >= 10)
        GTEST_SKIP() << "needs blanks slower than the longest wait";
    auto dev = device();
    int32_t handle = -1;
    OpenRetraceDriver(*dev, handle);
    ASSERT_NE(handle, -1);
    // The probe's TEST waits one blank like WAIT: it fails too.
    EXPECT_FALSE(ProbeRetraceDriver(*dev, handle));
    int failed = 0;
    int64_t const start = nowNs();
    for (int i = 0; i < 5; ++i)
        failed += WaitForRetrace(*dev, handle) ? 0 : 1;
    int64_t const elapsed = nowNs() - start;
    // The next blank is always at least a quarter second away (Xvfb counts a blank from half a
    // period before it), so every wait gives up, none later than its bound (plus room for this
    // machine's stalls, averaged over the waits).
    EXPECT_EQ(failed, 5);
    EXPECT_LT(elapsed, 5 * (X11RetraceDevice::kLongestWaitNs + 20'000'000));
}

}
