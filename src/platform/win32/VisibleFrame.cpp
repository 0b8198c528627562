// VisibleFrame: see VisibleFrame.h.
#include "platform/win32/VisibleFrame.h"

namespace win32 {

namespace {

// DWMWA_EXTENDED_FRAME_BOUNDS of dwmapi.h.
constexpr DWORD kExtendedFrameBounds = 9;

using GetWindowAttribute = HRESULT(WINAPI*)(HWND, DWORD, void*, DWORD);

// DwmGetWindowAttribute from the system's dwmapi.dll, looked up once; null where there is none.
GetWindowAttribute windowAttributeCall()
{
    // The static is set once, on the first call; the library is not freed here, so the pointer
    // stays good for the program's life.
    static GetWindowAttribute const call = [] {
        HMODULE const dwm = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return dwm ? reinterpret_cast<GetWindowAttribute>(reinterpret_cast<void*>(GetProcAddress(dwm, "DwmGetWindowAttribute"))) : nullptr;
    }();
    return call;
}

}

RECT VisibleFrame(HWND window)
{
    RECT bounds {};
    // The frame bounds count only when the call exists, succeeds and gives a rectangle of positive
    // width and height; otherwise the window's rectangle is used.
    if (GetWindowAttribute const call = windowAttributeCall(); call && SUCCEEDED(call(window, kExtendedFrameBounds, &bounds, sizeof bounds))
        && bounds.right > bounds.left && bounds.bottom > bounds.top)
        return bounds;
    // Cleared so nothing the failed or rejected call wrote carries into the result.
    bounds = RECT {};
    GetWindowRect(window, &bounds);
    return bounds;
}

}
