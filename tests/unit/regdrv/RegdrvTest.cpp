// The registration tool as the program runs it: each command line in a state folder of the test's
// own, its exit status and what it leaves in the folder. On Windows the state folder is
// %LOCALAPPDATA%, and the tool lies beside this test.
#include "platform/retrace/RetraceRegistration.h"
#ifdef _WIN32
#include "platform/win32/Win32ProcessControl.h"
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#ifdef _WIN32
#include <random>
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

namespace {

class Regdrv : public testing::Test {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        std::random_device random;
        root = fs::temp_directory_path() / ("regdrv-test-" + std::to_string(random()));
        fs::create_directories(root);
#else
        char pattern[] = "/tmp/regdrv-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
#endif
        state = root / "state";
        home = root / "home";
        fs::create_directories(home);
    }
    void TearDown() override { fs::remove_all(root); }

    // Runs the tool with `arguments` and the environment lines `environment`; returns its exit
    // status, -1 when it did not exit normally.
#ifdef _WIN32
    static int run(std::vector<std::string> const& arguments, std::vector<std::string> const& environment)
    {
        process::Win32ProcessControl processes;
        std::string const tool = processes.programFolder() + "regdrv.exe";
        std::wstring line = process::Win32ProcessControl::commandLine(tool, arguments);
        std::wstring block;
        for (auto const& entry : environment)
            block += std::wstring(entry.begin(), entry.end()) + L'\0';
        block += L'\0';
        // The tool writes its usage to standard error; keep the test's output clean.
        SECURITY_ATTRIBUTES inherit { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
        HANDLE const null = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = null;
        PROCESS_INFORMATION started {};
        std::wstring const application(tool.begin(), tool.end());
        BOOL const ok = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, block.data(),
            nullptr, &startup, &started);
        CloseHandle(null);
        if (!ok)
            return -1;
        WaitForSingleObject(started.hProcess, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(started.hProcess, &status);
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
        return int(status);
    }
    int runInState(std::vector<std::string> const& arguments) const { return run(arguments, { "LOCALAPPDATA=" + state.string() }); }
#else
    static int run(std::vector<std::string> const& arguments, std::vector<std::string> const& environment)
    {
        std::vector<std::string> argvText { REGDRV_PATH };
        argvText.insert(argvText.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : argvText)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> envText = environment;
        std::vector<char*> envp;
        for (auto& line : envText)
            envp.push_back(line.data());
        envp.push_back(nullptr);
        // The tool writes its usage to standard error; keep the test's output clean.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int const spawned = posix_spawn(&pid, REGDRV_PATH, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int runInState(std::vector<std::string> const& arguments) const
    {
        return run(arguments, { "XDG_STATE_HOME=" + state.string(), "HOME=" + home.string() });
    }
#endif

    fs::path record() const { return state / "vantor" / "vretrace-registration"; }
    static std::string contents(fs::path const& file)
    {
        std::ifstream in(file);
        return { std::istreambuf_iterator<char>(in), {} };
    }

    fs::path root, state, home;
};

TEST_F(Regdrv, RegisterThenRemove)
{
    EXPECT_EQ(runInState({ "/i", "/c", "/opt/korale dir/VRETRACE.SYS" }), 0);
    ASSERT_TRUE(fs::is_regular_file(record()));
    EXPECT_EQ(contents(record()), "driver=/opt/korale dir/VRETRACE.SYS\n");
    // Written through a temporary file: nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(record().parent_path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(retrace::RetraceRegistration(record().string()).exists());
#ifdef _WIN32
    // A Windows folder, as the program names its own.
    EXPECT_EQ(runInState({ "/i", "/c", "C:\\Program Files\\Vantor\\VRETRACE.SYS" }), 0);
    EXPECT_EQ(contents(record()), "driver=C:\\Program Files\\Vantor\\VRETRACE.SYS\n");
#endif

    // Registering again replaces the record whole.
    EXPECT_EQ(runInState({ "/i", "/c", "/usr/bin/VRETRACE.SYS" }), 0);
    EXPECT_EQ(contents(record()), "driver=/usr/bin/VRETRACE.SYS\n");

    EXPECT_EQ(runInState({ "/u", "/c", "VRETRACE.SYS" }), 0);
    EXPECT_FALSE(fs::exists(record()));
    // Removing what is not registered is no failure.
    EXPECT_EQ(runInState({ "/u", "/c", "VRETRACE.SYS" }), 0);
}

#ifndef _WIN32
TEST_F(Regdrv, StateFolderFallsBackToHome)
{
    fs::path const homeRecord = home / ".local/state/vantor/vretrace-registration";
    // Unset, and relative (which the base-directory rules call invalid): both use ~/.local/state.
    EXPECT_EQ(run({ "/i", "/c", "/opt/VRETRACE.SYS" }, { "HOME=" + home.string() }), 0);
    EXPECT_TRUE(fs::exists(homeRecord));
    EXPECT_EQ(run({ "/u", "/c", "VRETRACE.SYS" }, { "XDG_STATE_HOME=relative/state", "HOME=" + home.string() }), 0);
    EXPECT_FALSE(fs::exists(homeRecord));
    EXPECT_EQ(run({ "/i", "/c", "/opt/VRETRACE.SYS" }, {}), 1);
}

#endif

TEST_F(Regdrv, UnwritableStateFolderFails)
{
    std::ofstream(root / "file") << "x";
#ifdef _WIN32
    EXPECT_EQ(run({ "/i", "/c", "/opt/VRETRACE.SYS" }, { "LOCALAPPDATA=" + (root / "file").string() }), 1);
#else
    EXPECT_EQ(run({ "/i", "/c", "/opt/VRETRACE.SYS" }, { "XDG_STATE_HOME=" + (root / "file").string() }), 1);
#endif
}

struct UsageRow {
    char const* name;
    std::vector<std::string> arguments;
};

// The command line as a user would type it, so a failing row says what was run.
void PrintTo(UsageRow const& row, std::ostream* out)
{
    *out << "regdrv";
    for (std::string const& argument : row.arguments)
        *out << ' ' << argument;
}

class RegdrvUsage : public Regdrv, public testing::WithParamInterface<UsageRow> { };

// Anything but the two command lines is refused with status 2 and changes nothing, a registered
// device included.
TEST_P(RegdrvUsage, RefusedAndNothingChanges)
{
    ASSERT_EQ(runInState({ "/i", "/c", "/opt/korale/VRETRACE.SYS" }), 0);
    EXPECT_EQ(runInState(GetParam().arguments), 2);
    EXPECT_EQ(contents(record()), "driver=/opt/korale/VRETRACE.SYS\n");
}

INSTANTIATE_TEST_SUITE_P(regdrv, RegdrvUsage,
    testing::Values(UsageRow { "NoArguments", {} }, UsageRow { "VerbOnly", { "/u" } }, UsageRow { "NoDriver", { "/u", "/c" } },
        UsageRow { "ExtraArgument", { "/u", "/c", "VRETRACE.SYS", "/x" } }, UsageRow { "UnknownVerb", { "/x", "/c", "VRETRACE.SYS" } },
        UsageRow { "UpperCaseVerb", { "/U", "/c", "VRETRACE.SYS" } }, UsageRow { "MissingC", { "/u", "/d", "VRETRACE.SYS" } },
        UsageRow { "RemoveWithFolder", { "/u", "/c", "/opt/korale/VRETRACE.SYS" } },
        UsageRow { "RegisterWithoutFolder", { "/i", "/c", "VRETRACE.SYS" } },
        UsageRow { "RegisterRelativeFolder", { "/i", "/c", "opt/VRETRACE.SYS" } },
        UsageRow { "RegisterOtherFile", { "/i", "/c", "/opt/korale/OTHER.SYS" } }),
    [](testing::TestParamInfo<UsageRow> const& info) { return std::string(info.param.name); });

}
