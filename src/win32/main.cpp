// The Windows build's entry point: the platform pieces of this system handed to the main window,
// then its message loop. On exit the clock's account of its last run goes to standard error, as
// on Linux.
#include "platform/win32/D3dkmtRetraceDevice.h"
#include "platform/win32/Win32DisplayFacts.h"
#include "platform/win32/Win32MessageBoxes.h"
#include "platform/win32/Win32ProcessControl.h"
#include "win32/MainWindow.h"

#include <ole2.h>

#include <cstdio>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // OLE on the window thread, for the browser control the manual may be shown in.
    HRESULT const ole = OleInitialize(nullptr);
    process::Win32ProcessControl processes;
    message::Win32MessageBoxes ownerless;
    win32::MainWindowPlatform platform;
    platform.process = &processes;
    platform.messageBoxes = &ownerless;
    platform.makeRetraceDevice = [](HWND drawing) { return std::make_unique<retrace::D3dkmtRetraceDevice>(drawing); };
    platform.makeDisplayFacts = [](HWND window) { return std::make_unique<display::Win32DisplayFacts>(window); };
    int code = 1;
    {
        win32::MainWindow window(instance, platform);
        if (window.Create()) {
            code = window.Run();
            CNbcTimer const& clock = window.Projector().Clock();
            if (clock.TickCount() > 0)
                std::fprintf(stderr, "korale: clock at %g Hz: %llu ticks, %llu deadlines skipped\n", clock.Frequency,
                    (unsigned long long)clock.TickCount(), (unsigned long long)clock.SkippedTicks());
        }
    }
    if (SUCCEEDED(ole))
        OleUninitialize();
    return code;
}
