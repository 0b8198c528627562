// Win32ProcessControl against the real Win32 calls: the program folder, file tests, starting and
// waiting for a helper with the words it was given, and the priorities (the real-time class
// reaches the clock's timer threads; a class or thread priority read comes back exactly).
#include "platform/win32/Win32ProcessControl.h"

#include "fakes/FakeTimerService.h"
#include "platform/win32/Win32TimerService.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <shellapi.h>
#include <string>
#include <thread>
#include <vector>

using process::Win32ProcessControl;

namespace {

// Returns the running executable's file name without its folder. GetModuleFileNameW with a null
// module gives the path of the program itself, and the name starts one past the last separator.
std::string ThisProgram()
{
    wchar_t path[MAX_PATH];
    DWORD const length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring const wide { path, length };
    // When there is no separator, find_last_of gives npos, and npos + 1 wraps to 0, so the whole
    // name is kept. Each wide character is narrowed on its own, which keeps the name intact only
    // when it is ASCII.
    return std::string(wide.begin() + wide.find_last_of(L"\\/") + 1, wide.end()); // ASCII test names
}

// programFolder must end in a backslash, so that appending a bare file name gives a full path;
// fileExists must tell a file from a folder.
TEST(RetraceToolProcess, ProgramFolderHoldsThisProgram)
{
    Win32ProcessControl processes;
    std::string const folder = processes.programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_TRUE(processes.fileExists(folder + ThisProgram()));
    EXPECT_FALSE(processes.fileExists(folder)); // a folder is not a file
    EXPECT_FALSE(processes.fileExists(folder + "no-such-file"));
}

// The helper this test starts: this program again, running one of the disabled cases below.
std::vector<std::string> RunCase(char const* name) { return { "--gtest_also_run_disabled_tests", std::string("--gtest_filter=") + name }; }

// Both helpers are disabled, so an ordinary run skips them. RunCase's
// --gtest_also_run_disabled_tests together with a one-name filter makes the restarted program run
// exactly one of them.
TEST(RetraceToolProcessHelper, DISABLED_SleepsTwoSeconds) { std::this_thread::sleep_for(std::chrono::seconds(2)); }
TEST(RetraceToolProcessHelper, DISABLED_Returns) { }

// startProcess gives a handle, or no value when the process cannot be started. Its error is read
// from GetLastError for the message.
TEST(RetraceToolProcess, StartsAndWaitsForAHelper)
{
    Win32ProcessControl processes;
    std::string const self = processes.programFolder() + ThisProgram();
    auto const finished = processes.startProcess(self, RunCase("RetraceToolProcessHelper.DISABLED_Returns"));
    ASSERT_TRUE(finished.has_value()) << "starting " << self << " failed, error " << GetLastError();
    // The returning helper gets a generous 60 s, so a slow machine still ends with Exited.
    EXPECT_EQ(processes.waitForProcess(*finished, 60000), process::WaitResult::Exited);

    EXPECT_FALSE(processes.startProcess("C:\\nonexistent\\regdrv.exe", { "/u", "/c", "VRETRACE.SYS" }).has_value());

    auto const slow = processes.startProcess(self, RunCase("RetraceToolProcessHelper.DISABLED_SleepsTwoSeconds"));
    ASSERT_TRUE(slow.has_value()) << "starting " << self << " failed, error " << GetLastError();
    // A 20 ms wait is far shorter than the helper's two-second sleep, so the wait must end with
    // TimedOut.
    EXPECT_EQ(processes.waitForProcess(*slow, 20), process::WaitResult::TimedOut);
}

struct CommandLineRow {
    char const* name;
    std::vector<std::string> words;
};

void PrintTo(CommandLineRow const& row, std::ostream* out) { *out << row.name; }

class RetraceToolCommandLine : public testing::TestWithParam<CommandLineRow> { };

// The helper must get exactly the words it was given: the system's own parser reads them back.
TEST_P(RetraceToolCommandLine, SplitsBackIntoTheSameWords)
{
    std::vector<std::string> const& words = GetParam().words;
    // The program path contains a blank, so the built line must quote it for the parser to give it
    // back whole as word 0.
    std::wstring const line = Win32ProcessControl::commandLine("C:\\Program Files\\Vantor\\regdrv.exe", words);
    int count = 0;
    // CommandLineToArgvW returns one block holding all the words, freed below with LocalFree; word
    // 0 is the program and the rest are compared.
    LPWSTR* split = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(split, nullptr);
    std::vector<std::string> back;
    for (int i = 1; i < count; ++i) {
        std::wstring const word = split[i];
        // Narrowed character by character; each row's words are ASCII.
        back.emplace_back(word.begin(), word.end());
    }
    EXPECT_EQ(std::wstring(split[0]), L"C:\\Program Files\\Vantor\\regdrv.exe");
    LocalFree(split);
    EXPECT_EQ(back, words) << std::string(line.begin(), line.end());
}

// Each row needs one quoting rule. An empty word must still count as a word. Embedded quotes need
// escaping. A trailing backslash inside a quoted word must be doubled so that it does not escape
// the closing quote. Backslashes before a quote are doubled. A tab splits words just as a blank
// does.
INSTANTIATE_TEST_SUITE_P(process, RetraceToolCommandLine,
    testing::Values(CommandLineRow { "Register", { "/i", "/c", "C:\\Program Files\\Vantor\\VRETRACE.SYS" } },
        CommandLineRow { "Empty", { "", "/u" } }, CommandLineRow { "Quote", { "say \"hi\"", "a\"b" } },
        CommandLineRow { "TrailingBackslashInBlanks", { "C:\\folder with blanks\\", "x" } },
        CommandLineRow { "BackslashesBeforeQuote", { "a\\\\\"b", "c\\\\" } }, CommandLineRow { "Tab", { "a\tb" } }),
    [](testing::TestParamInfo<CommandLineRow> const& info) { return std::string(info.param.name); });

// The fake timer service records each timer priority that setPriorityClass passes on. Going to
// real-time and then back to the saved class must record RealTime and then Normal, in that order.
TEST(RetracePriority, RealtimeClassReachesTheClockTimersAndTheClassReadComesBack)
{
    clocks::FakeTimerService timers;
    Win32ProcessControl processes { timers };
    process::PriorityHandle const self = processes.currentProcess();
    int32_t const saved = processes.priorityClass(self);
    EXPECT_EQ(saved, int32_t(GetPriorityClass(GetCurrentProcess())));

    processes.setPriorityClass(self, process::kRealtimePriorityClass);
    processes.setPriorityClass(self, saved);
    EXPECT_EQ(timers.priorities, (std::vector { clocks::TimerPriority::RealTime, clocks::TimerPriority::Normal }));
    EXPECT_EQ(processes.priorityClass(self), saved);
}

// A window thread that started below normal goes back there, not to normal.
TEST(RetracePriority, ThreadPriorityReadIsRestoredExactly)
{
    // Runs on a thread of its own, so lowering and raising its priority leaves the test runner's
    // thread as it was.
    std::thread window([] {
        ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL));
        Win32ProcessControl processes;
        process::PriorityHandle const self = processes.currentThread();
        int32_t const saved = processes.threadPriority(self);
        EXPECT_EQ(saved, THREAD_PRIORITY_BELOW_NORMAL);
        ASSERT_TRUE(processes.setThreadPriority(self, process::kThreadPriorityTimeCritical));
        EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
        processes.setThreadPriority(self, saved);
        EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_BELOW_NORMAL);
    });
    window.join();
}

// A clock thread running below normal (here it put itself there) is back below normal after the
// real-time class and the class restored: not raised to normal.
TEST(RetracePriority, RestoredClassGivesTheClockThreadsBackTheirOwnPriority)
{
    // Shared between the timer thread and the test thread, hence atomic. The priority starts at
    // THREAD_PRIORITY_ERROR_RETURN, so a value no tick wrote matches none of the expected
    // priorities.
    struct Seen {
        std::atomic<int> calls { 0 };
        std::atomic<int> priority { THREAD_PRIORITY_ERROR_RETURN };
    } seen;
    // Only on its first call does the tick lower its own thread below normal. Every call stores
    // the priority before bumping calls, so a waiter that sees the count rise also sees that
    // tick's priority.
    auto const tick = [](void* user, clocks::TimerTick const&) {
        auto& record = *static_cast<Seen*>(user);
        if (record.calls.load() == 0)
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
        record.priority = GetThreadPriority(GetCurrentThread());
        ++record.calls;
    };
    // Waits for two more ticks, not one. The first tick counted may have started before the last
    // class change, but the second ran wholly after it.
    auto const priorityAfterTwoTicks = [&seen] {
        int const from = seen.calls.load();
        while (seen.calls.load() < from + 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return seen.priority.load();
    };
    clocks::Win32TimerService timers;
    Win32ProcessControl processes { timers };
    process::PriorityHandle const self = processes.currentProcess();
    int32_t const saved = processes.priorityClass(self);
    // An id of 0 means the timer could not be set.
    uint32_t const id = timers.setEvent(2.0, tick, &seen);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(priorityAfterTwoTicks(), THREAD_PRIORITY_BELOW_NORMAL);

    processes.setPriorityClass(self, process::kRealtimePriorityClass);
    // Under the real-time class the clock thread runs at HIGHEST; once the class is restored it
    // goes back to BELOW_NORMAL, the priority it set for itself.
    EXPECT_EQ(priorityAfterTwoTicks(), THREAD_PRIORITY_HIGHEST);
    processes.setPriorityClass(self, saved);
    EXPECT_EQ(priorityAfterTwoTicks(), THREAD_PRIORITY_BELOW_NORMAL);
    // Stops the ticks before seen goes out of scope, since the callback writes through its
    // pointer.
    timers.killEvent(id);
}

}
