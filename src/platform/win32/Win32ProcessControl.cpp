// Win32ProcessControl: the priority calls, GetFileAttributesW, GetModuleFileNameW, CreateProcessW
// and WaitForSingleObject.
#include "platform/win32/Win32ProcessControl.h"

#include "platform/clock/PlatformTimerService.h"
#include "platform/win32/Win32Text.h"

#include <windows.h>

namespace process {

namespace {

HANDLE handleOf(PriorityHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// One word of a command line as the C runtime's parser reads it back: quoted when it is empty or
// holds blanks or quotes, with a quote escaped and the backslashes before a quote (or before the
// closing quote) doubled.
void appendQuoted(std::wstring& line, std::wstring const& word)
{
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += word;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

}

Win32ProcessControl::Win32ProcessControl()
    : m_clockTimers { clocks::PlatformTimerService() }
{
}

Win32ProcessControl::Win32ProcessControl(clocks::TimerService& clockTimers)
    : m_clockTimers { clockTimers }
{
}

PriorityHandle Win32ProcessControl::currentProcess() { return reinterpret_cast<PriorityHandle>(GetCurrentProcess()); }

PriorityHandle Win32ProcessControl::currentThread() { return reinterpret_cast<PriorityHandle>(GetCurrentThread()); }

int32_t Win32ProcessControl::priorityClass(PriorityHandle process)
{
    DWORD const value = GetPriorityClass(handleOf(process));
    return value == 0 ? kNormalPriorityClass : int32_t(value);
}

bool Win32ProcessControl::setPriorityClass(PriorityHandle process, int32_t priorityClass)
{
    bool const set = SetPriorityClass(handleOf(process), DWORD(priorityClass)) != 0;
    // The clock's timer threads follow the class, whether or not the system granted it. Another
    // class names no priority for them: they go back to exactly the one they had before the
    // real-time class (a Win32 thread priority is not the class, unlike Linux's scheduling).
    m_clockTimers.setPriority(priorityClass == kRealtimePriorityClass ? clocks::TimerPriority::RealTime : clocks::TimerPriority::Normal);
    return set;
}

int32_t Win32ProcessControl::threadPriority(PriorityHandle thread)
{
    int const value = GetThreadPriority(handleOf(thread));
    return value == THREAD_PRIORITY_ERROR_RETURN ? kThreadPriorityNormal : int32_t(value);
}

bool Win32ProcessControl::setThreadPriority(PriorityHandle thread, int32_t priority)
{
    return SetThreadPriority(handleOf(thread), int(priority)) != 0;
}

bool Win32ProcessControl::fileExists(std::string const& path)
{
    DWORD const attributes = GetFileAttributesW(win32::Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string Win32ProcessControl::programFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD const length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return ".\\";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2); // cut short: try again with room to spare
    }
    std::size_t const separator = path.find_last_of(L"\\/");
    return win32::Narrow(separator == std::wstring::npos ? std::wstring(L".\\") : path.substr(0, separator + 1));
}

std::wstring Win32ProcessControl::commandLine(std::string const& program, std::vector<std::string> const& arguments)
{
    std::wstring line;
    appendQuoted(line, win32::Widen(program));
    for (auto const& argument : arguments) {
        line += L' ';
        appendQuoted(line, win32::Widen(argument));
    }
    return line;
}

std::optional<ProcessId> Win32ProcessControl::startProcess(std::string const& program, std::vector<std::string> const& arguments)
{
    std::wstring const application = win32::Widen(program);
    std::wstring line = commandLine(program, arguments);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started {};
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return std::nullopt;
    CloseHandle(started.hThread);
    return ProcessId(reinterpret_cast<intptr_t>(started.hProcess));
}

WaitResult Win32ProcessControl::waitForProcess(ProcessId process, uint32_t timeoutMs)
{
    HANDLE const handle = reinterpret_cast<HANDLE>(intptr_t(process));
    DWORD const result = WaitForSingleObject(handle, timeoutMs);
    CloseHandle(handle);
    // Ended, or not a process to wait for.
    return result == WAIT_TIMEOUT ? WaitResult::TimedOut : WaitResult::Exited;
}

void Win32ProcessControl::sleepMs(uint32_t milliseconds) { Sleep(milliseconds); }

}
