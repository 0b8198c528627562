// The exact refresh rate picked out of a display configuration: the active path of the window's
// monitor, its target mode, and no rate for what points nowhere or divides by zero.
#include "platform/win32/DisplayConfigRefresh.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using display::ConfigMode;
using display::ConfigPath;
using display::RefreshFraction;

namespace {

// Short names for the two mode kinds used in the tables below.
constexpr ConfigMode::Kind kTarget = ConfigMode::Kind::Target;
constexpr ConfigMode::Kind kSource = ConfigMode::Kind::Source;

// One monitor lookup: the device name asked for, the configuration's paths and modes, and the rate
// expected, with nullopt when no rate can be given.
struct MonitorCase {
    char const* name;
    wchar_t const* device;
    std::vector<ConfigPath> paths;
    std::vector<ConfigMode> modes;
    std::optional<RefreshFraction> expected;
};

void PrintTo(MonitorCase const& row, std::ostream* out) { *out << row.name; }

class DisplayConfigRefreshMonitor : public testing::TestWithParam<MonitorCase> { };

TEST_P(DisplayConfigRefreshMonitor, PicksTheTargetModeOfTheMonitorsActivePath)
{
    MonitorCase const& row = GetParam();
    // RefreshOfMonitor takes the device name and both lists, and gives the rate as a fraction or
    // nothing.
    EXPECT_EQ(display::RefreshOfMonitor(row.device, row.paths, row.modes), row.expected);
}

// Two monitors: DISPLAY1 at 59.94 Hz (target mode 1), DISPLAY2 at 144 Hz (target mode 3).
std::vector<ConfigMode> const kTwoMonitors {
    { kSource, {} },
    { kTarget, { 60000, 1001 } },
    { kSource, {} },
    { kTarget, { 144, 1 } },
};
// Each path gives a device name, whether it is active and an index into the mode list; here
// DISPLAY1 points at mode 1 and DISPLAY2 at mode 3.
std::vector<ConfigPath> const kTwoPaths {
    { L"\\\\.\\DISPLAY1", true, 1 },
    { L"\\\\.\\DISPLAY2", true, 3 },
};

// The name matches in any letter case. An inactive path is passed over even when listed first. No
// mode, index 4 in a four-mode list, a source mode or a zero denominator all give no rate. A zero
// rate moves on to the device's next active path.
INSTANTIATE_TEST_SUITE_P(display, DisplayConfigRefreshMonitor,
    testing::Values(MonitorCase { "FirstMonitor", L"\\\\.\\DISPLAY1", kTwoPaths, kTwoMonitors, RefreshFraction { 60000, 1001 } },
        MonitorCase { "SecondMonitor", L"\\\\.\\DISPLAY2", kTwoPaths, kTwoMonitors, RefreshFraction { 144, 1 } },
        MonitorCase { "NameInOtherCase", L"\\\\.\\display2", kTwoPaths, kTwoMonitors, RefreshFraction { 144, 1 } },
        MonitorCase { "UnknownMonitor", L"\\\\.\\DISPLAY3", kTwoPaths, kTwoMonitors, std::nullopt },
        MonitorCase { "NoConfiguration", L"\\\\.\\DISPLAY1", {}, {}, std::nullopt },
        MonitorCase { "InactivePathPassedOver", L"\\\\.\\DISPLAY1", { { L"\\\\.\\DISPLAY1", false, 3 }, { L"\\\\.\\DISPLAY1", true, 1 } },
            kTwoMonitors, RefreshFraction { 60000, 1001 } },
        MonitorCase {
            "PathWithoutMode", L"\\\\.\\DISPLAY1", { { L"\\\\.\\DISPLAY1", true, ConfigPath::kNoMode } }, kTwoMonitors, std::nullopt },
        MonitorCase { "ModeIndexPastTheList", L"\\\\.\\DISPLAY1", { { L"\\\\.\\DISPLAY1", true, 4 } }, kTwoMonitors, std::nullopt },
        MonitorCase { "PathToASourceMode", L"\\\\.\\DISPLAY1", { { L"\\\\.\\DISPLAY1", true, 0 } }, kTwoMonitors, std::nullopt },
        MonitorCase {
            "ZeroDenominator", L"\\\\.\\DISPLAY1", { { L"\\\\.\\DISPLAY1", true, 0 } }, { { kTarget, { 60, 0 } } }, std::nullopt },
        MonitorCase { "ZeroRateFallsToTheNextPath", L"\\\\.\\DISPLAY1",
            { { L"\\\\.\\DISPLAY1", true, 0 }, { L"\\\\.\\DISPLAY1", true, 1 } }, { { kTarget, { 0, 1 } }, { kTarget, { 75, 1 } } },
            RefreshFraction { 75, 1 } }),
    [](testing::TestParamInfo<MonitorCase> const& info) { return std::string(info.param.name); });

TEST(DisplayConfigRefresh, FractionGivesHz)
{
    // hz divides numerator by denominator: 60000 / 1001 ≈ 59.94006, and 144000 / 1000 is exactly
    // 144.
    EXPECT_NEAR(RefreshFraction({ 60000, 1001 }).hz(), 59.94006, 1e-5);
    EXPECT_DOUBLE_EQ(RefreshFraction({ 144000, 1000 }).hz(), 144.0);
    // ValidRefresh rejects a zero denominator and a zero rate, and passes any other fraction
    // through unchanged.
    EXPECT_EQ(display::ValidRefresh({ 60, 0 }), std::nullopt);
    EXPECT_EQ(display::ValidRefresh({ 0, 1 }), std::nullopt);
    EXPECT_EQ(display::ValidRefresh({ 75, 1 }), (RefreshFraction { 75, 1 }));
}

}
