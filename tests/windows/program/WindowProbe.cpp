// WindowProbe: the end-to-end test's eyes inside Wine. It finds the program's main window and
// answers one question per run on standard output: the client size, the frame a capture takes
// (VisibleFrame), the status bar's text, the text and caption of a message box the program shows,
// or the id of a command; it can also post a command or close the window. It reads through the system's own messages (WM_GETTEXT is carried
// across processes), so it sees what a user's screen reader would.
#include "platform/win32/VisibleFrame.h"
#include "projector/Commands.h"
#include "win32/MainWindow.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

HWND mainWindow() { return FindWindowW(win32::MainWindow::kClassName, nullptr); }

std::wstring textOf(HWND window)
{
    wchar_t buffer[1024] {};
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, LPARAM(buffer), SMTO_ABORTIFHUNG, 2000, nullptr);
    return buffer;
}

void print(std::wstring const& text)
{
    char narrow[4096] {};
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, narrow, sizeof narrow - 1, nullptr, nullptr);
    std::printf("%s\n", narrow);
}

struct Search {
    DWORD process;
    HWND found;
};

// A dialog of the program: a visible top-level window of the same process, a system message box
// or one of the program's own dialogs.
BOOL CALLBACK findDialog(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<Search*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[64] {};
    GetClassNameW(window, className, 64);
    bool const dialog = std::wcscmp(className, L"#32770") == 0 || std::wcscmp(className, L"VantorModalDialog") == 0;
    if (process == search->process && dialog && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK printStatics(HWND child, LPARAM)
{
    wchar_t className[64] {};
    GetClassNameW(child, className, 64);
    if (_wcsicmp(className, L"Static") == 0) {
        std::wstring const text = textOf(child);
        if (!text.empty())
            print(text);
    }
    return TRUE;
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: probe client|origin|frame|status|statics|dialog|dismiss|command <name>|close\n");
        return 2;
    }
    std::string const question = argv[1];
    HWND window = mainWindow();
    if (!window) {
        std::fprintf(stderr, "probe: no main window\n");
        return 1;
    }
    if (question == "client") {
        RECT client {};
        GetClientRect(window, &client);
        std::printf("%ldx%ld\n", client.right - client.left, client.bottom - client.top);
        return 0;
    }
    if (question == "origin") {
        POINT origin { 0, 0 };
        ClientToScreen(window, &origin);
        std::printf("%ld %ld\n", origin.x, origin.y);
        return 0;
    }
    if (question == "frame") {
        RECT const frame = win32::VisibleFrame(window);
        std::printf("%ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
        return 0;
    }
    if (question == "status") {
        HWND status = FindWindowExW(window, nullptr, L"msctls_statusbar32", nullptr);
        if (!status)
            return 1;
        print(textOf(status));
        return 0;
    }
    if (question == "dialog" || question == "dismiss") {
        Search search { 0, nullptr };
        GetWindowThreadProcessId(window, &search.process);
        EnumWindows(findDialog, LPARAM(&search));
        if (!search.found)
            return 1;
        if (question == "dismiss") {
            PostMessageW(search.found, WM_COMMAND, IDOK, 0);
            return 0;
        }
        print(textOf(search.found));
        std::printf("owner=%s\n", GetWindow(search.found, GW_OWNER) == window ? "main" : "other");
        EnumChildWindows(search.found, printStatics, 0);
        return 0;
    }
    if (question == "statics") {
        // The visible texts of the main window's own static controls.
        EnumChildWindows(
            window,
            [](HWND child, LPARAM) -> BOOL {
                if (IsWindowVisible(child))
                    printStatics(child, 0);
                return TRUE;
            },
            0);
        return 0;
    }
    if (question == "command" && argc > 2) {
        // By the command table's name, as the window numbers its commands.
        projector::Command const* command = projector::FindCommand(argv[2]);
        if (!command)
            return 2;
        PostMessageW(window, WM_COMMAND, WPARAM(win32::MainWindow::kCommandBase + WORD(command->id)), 0);
        return 0;
    }
    if (question == "close") {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    return 2;
}
