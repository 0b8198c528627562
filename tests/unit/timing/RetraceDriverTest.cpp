// The retrace driver client: opening and closing by name, the probe's two requests and when the
// second is not sent, the WAIT request, and the registration tool's command lines.
#include "timing/RetraceDriver.h"

#include "fakes/FakeProcessControl.h"
#include "fakes/FakeRetraceDevice.h"
#include "platform/retrace/NoRetraceDevice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using retrace::FakeRetraceDevice;
using Outcome = retrace::FakeRetraceDevice::Outcome;

namespace {

TEST(RetraceDriverOpen, AbsentDriverLeavesNoHandle)
{
    FakeRetraceDevice device { FakeRetraceDevice::Presence::Absent };
    // Starting at 7 rather than -1 shows that a failed open writes -1 itself instead of leaving
    // the handle as it was.
    int32_t handle = 7;
    OpenRetraceDriver(device, handle);
    EXPECT_EQ(handle, -1);
    // The open tries the one device path exactly once and does not retry when the driver is
    // absent.
    EXPECT_EQ(device.openedPaths(), std::vector<std::string> { "/dev/vretrace" });

    // A NoRetraceDevice must give the same result as an absent driver: no handle.
    retrace::NoRetraceDevice none;
    handle = 7;
    OpenRetraceDriver(none, handle);
    EXPECT_EQ(handle, -1);
}

TEST(RetraceDriverOpen, CloseReleasesTheHandleOnce)
{
    FakeRetraceDevice device;
    int32_t handle = -1;
    OpenRetraceDriver(device, handle);
    ASSERT_NE(handle, -1);
    int32_t const opened = handle;

    CloseRetraceDriver(device, handle);
    EXPECT_EQ(handle, -1);
    // The second close meets a handle already at -1 and must not reach the device, so the device
    // records the opened handle closed exactly once and none left open.
    CloseRetraceDriver(device, handle);
    EXPECT_EQ(device.closedHandles(), std::vector<int32_t> { opened });
    EXPECT_EQ(device.openHandles(), 0);
}

// One probe case: how the fake answers the query and the test requests and the value each writes
// back, then whether the test request must go out and whether the probe must call the driver
// usable.
struct ProbeRow {
    char const* name;
    Outcome query;
    uint32_t queryValue;
    Outcome test;
    uint32_t testValue;
    bool testSent;
    bool usable;
};

char const* OutcomeName(Outcome outcome) { return outcome == Outcome::Succeed ? "succeeds" : "fails"; }

// Gives gtest a readable line per case, such as "QueryFails: query fails with 1024, test succeeds
// with 1, test not sent, unusable".
void PrintTo(ProbeRow const& row, std::ostream* out)
{
    *out << row.name << ": query " << OutcomeName(row.query) << " with " << row.queryValue << ", test " << OutcomeName(row.test) << " with "
         << row.testValue << (row.testSent ? ", test sent" : ", test not sent") << (row.usable ? ", usable" : ", unusable");
}

class RetraceDriverProbe : public testing::TestWithParam<ProbeRow> { };

TEST_P(RetraceDriverProbe, QueryThenTest)
{
    ProbeRow const row = GetParam();
    FakeRetraceDevice device;
    device.setQuery(row.query, row.queryValue);
    device.setTest(row.test, row.testValue);
    int32_t handle = -1;
    OpenRetraceDriver(device, handle);

    EXPECT_EQ(ProbeRetraceDriver(device, handle), row.usable);

    auto const requests = device.requests();
    // The test request follows only a query that succeeded with a value of at least 256; otherwise
    // exactly one request is recorded.
    ASSERT_EQ(requests.size(), row.testSent ? 2u : 1u);
    // The query goes to the handle from the open, sends no input and reads back 4 bytes.
    EXPECT_EQ(requests[0].code, 0xC0002000u);
    EXPECT_EQ(requests[0].handle, handle);
    EXPECT_EQ(requests[0].inSize, 0u);
    EXPECT_EQ(requests[0].outSize, 4u);
    if (row.testSent) {
        // The test sends a 4-byte input of 0 and reads 4 bytes back.
        EXPECT_EQ(requests[1].code, 0xC0002004u);
        EXPECT_EQ(requests[1].inSize, 4u);
        EXPECT_EQ(requests[1].input, 0u);
        EXPECT_EQ(requests[1].outSize, 4u);
    }
}

// QueryBelow256 puts the lowest accepted query value at 256, and 0xFFFFFFFF passing shows the
// value is compared unsigned, since a signed read would give -1. TestAnswersZero and TestFails
// show that usability needs the test to succeed with a nonzero answer.
INSTANTIATE_TEST_SUITE_P(timing, RetraceDriverProbe,
    testing::Values(ProbeRow { "Usable", Outcome::Succeed, 256, Outcome::Succeed, 1, true, true },
        ProbeRow { "QueryFails", Outcome::Fail, 0x400, Outcome::Succeed, 1, false, false },
        ProbeRow { "QueryBelow256", Outcome::Succeed, 255, Outcome::Succeed, 1, false, false },
        ProbeRow { "QueryValueIsUnsigned", Outcome::Succeed, 0xFFFFFFFFu, Outcome::Succeed, 5, true, true },
        ProbeRow { "TestAnswersZero", Outcome::Succeed, 0x400, Outcome::Succeed, 0, true, false },
        ProbeRow { "TestFails", Outcome::Succeed, 0x400, Outcome::Fail, 1, true, false }),
    [](testing::TestParamInfo<ProbeRow> const& info) { return std::string(info.param.name); });

// Each call sends exactly one request, and its result follows the device's outcome for that wait.
TEST(RetraceDriverWait, SendsOneWaitAndReportsItsOutcome)
{
    FakeRetraceDevice device;
    int32_t handle = -1;
    OpenRetraceDriver(device, handle);
    EXPECT_TRUE(WaitForRetrace(device, handle));
    device.setWait(Outcome::Fail);
    EXPECT_FALSE(WaitForRetrace(device, handle));

    EXPECT_EQ(device.waitCount(), 2);
    auto const requests = device.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The wait sends a 4-byte input of 1 and expects nothing back.
    EXPECT_EQ(requests[0].code, 0xC0002008u);
    EXPECT_EQ(requests[0].inSize, 4u);
    EXPECT_EQ(requests[0].input, 1u);
    EXPECT_EQ(requests[0].outSize, 0u);
}

enum class ToolRun { Register, Unregister };

// One run of the registration tool: register or unregister, whether the process starts, how its
// wait ends, the expected result and the exact arguments.
struct ToolRow {
    char const* name;
    ToolRun run;
    process::FakeProcessControl::StartOutcome start;
    process::WaitResult wait;
    bool result;
    std::vector<std::string> arguments;
};

void PrintTo(ToolRow const& row, std::ostream* out)
{
    *out << row.name << ": " << (row.run == ToolRun::Register ? "register" : "unregister") << ", tool "
         << (row.start == process::FakeProcessControl::StartOutcome::Start ? "starts" : "does not start") << " and "
         << (row.wait == process::WaitResult::Exited ? "exits" : "times out") << ", result " << row.result << ", arguments";
    for (std::string const& argument : row.arguments)
        *out << " \"" << argument << '"';
}

class RetraceDriverTool : public testing::TestWithParam<ToolRow> { };

TEST_P(RetraceDriverTool, RunsTheToolBesideTheProgram)
{
    ToolRow const row = GetParam();
    process::FakeProcessControl processes;
    processes.folder = "/opt/korale dir/";
    processes.startOutcome = row.start;
    processes.waitResult = row.wait;

    std::string const tool = "/opt/korale dir/regdrv";
    // The program is the tool path exactly as given.
    bool const result = row.run == ToolRun::Register ? RegisterRetraceDriver(processes, tool) : UnregisterRetraceDriver(processes, tool);
    // RegisterTimesOut expects true: a wait that times out still counts as a run, and only a tool
    // that fails to start makes the result false.
    EXPECT_EQ(result, row.result);

    ASSERT_EQ(processes.started.size(), 1u);
    EXPECT_EQ(processes.started[0].program, "/opt/korale dir/regdrv");
    EXPECT_EQ(processes.started[0].arguments, row.arguments);
    // The wait happens only after a start, with a default bound of 10000 ms; a tool that never
    // started is never waited on.
    if (row.start == process::FakeProcessControl::StartOutcome::Start) {
        ASSERT_EQ(processes.waited.size(), 1u);
        EXPECT_EQ(processes.waited[0].timeoutMs, 10000u);
    } else {
        EXPECT_TRUE(processes.waited.empty());
    }
}

constexpr auto Starts = process::FakeProcessControl::StartOutcome::Start;
constexpr auto NotStarted = process::FakeProcessControl::StartOutcome::Fail;

// Register passes the driver file's full path built from the folder, spaces and all, as one
// argument, while Unregister passes the bare file name.
INSTANTIATE_TEST_SUITE_P(timing, RetraceDriverTool,
    testing::Values(ToolRow { "Register", ToolRun::Register, Starts, process::WaitResult::Exited, true,
                        { "/i", "/c", "/opt/korale dir/VRETRACE.SYS" } },
        ToolRow { "RegisterTimesOut", ToolRun::Register, Starts, process::WaitResult::TimedOut, true,
            { "/i", "/c", "/opt/korale dir/VRETRACE.SYS" } },
        ToolRow { "RegisterNotStarted", ToolRun::Register, NotStarted, process::WaitResult::Exited, false,
            { "/i", "/c", "/opt/korale dir/VRETRACE.SYS" } },
        ToolRow { "Unregister", ToolRun::Unregister, Starts, process::WaitResult::Exited, true, { "/u", "/c", "VRETRACE.SYS" } },
        ToolRow {
            "UnregisterNotStarted", ToolRun::Unregister, NotStarted, process::WaitResult::Exited, false, { "/u", "/c", "VRETRACE.SYS" } }),
    [](testing::TestParamInfo<ToolRow> const& info) { return std::string(info.param.name); });

TEST(RetraceDriverTool, WaitIsShortenedOnRequest)
{
    process::FakeProcessControl processes;
    // The third argument replaces the 10000 ms wait bound.
    EXPECT_TRUE(RegisterRetraceDriver(processes, "./regdrv", 25));
    ASSERT_EQ(processes.waited.size(), 1u);
    EXPECT_EQ(processes.waited[0].timeoutMs, 25u);
    EXPECT_EQ(processes.started[0].program, "./regdrv");
    // commandLine joins the arguments with spaces; the fake's default folder supplies the driver
    // file's path.
    EXPECT_EQ(processes.started[0].commandLine(), "/i /c /opt/korale/VRETRACE.SYS");
}

// One lookup case: the files the fake reports as existing and the path FindRetraceTool must
// return, or nullopt.
struct FindRow {
    char const* name;
    std::vector<std::string> files;
    std::optional<std::string> found;
};

void PrintTo(FindRow const& row, std::ostream* out) { *out << row.name << ", found " << row.found.value_or("nothing"); }

class RetraceDriverFindTool : public testing::TestWithParam<FindRow> { };

// The tool is started from where it was found, so the command runs the same file the menu saw.
TEST_P(RetraceDriverFindTool, CurrentDirectoryThenBesideTheProgram)
{
    process::FakeProcessControl processes;
    processes.existingFiles.insert(GetParam().files.begin(), GetParam().files.end());
    // The lookup tries the current directory first, then the program's folder, and gives nothing
    // when neither file exists.
    EXPECT_EQ(FindRetraceTool(processes), GetParam().found);
}

// BothPreferTheCurrentDirectory shows that a copy in the current directory wins even when one sits
// beside the program.
INSTANTIATE_TEST_SUITE_P(timing, RetraceDriverFindTool,
    // The tool's file name is the platform's ("regdrv", or "regdrv.exe" on Windows).
    testing::Values(FindRow { "Nowhere", {}, std::nullopt },
        FindRow { "CurrentDirectory", { kRetraceToolName }, std::string("./") + kRetraceToolName },
        FindRow { "BesideTheProgram", { std::string("/opt/korale/") + kRetraceToolName }, std::string("/opt/korale/") + kRetraceToolName },
        FindRow { "BothPreferTheCurrentDirectory", { kRetraceToolName, std::string("/opt/korale/") + kRetraceToolName },
            std::string("./") + kRetraceToolName }),
    [](testing::TestParamInfo<FindRow> const& info) { return std::string(info.param.name); });

}
