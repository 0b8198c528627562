// Win32DisplayFacts: see Win32DisplayFacts.h.
#include "platform/win32/Win32DisplayFacts.h"

namespace display {

Win32DisplayFacts::Win32DisplayFacts(HWND window)
{
    MONITORINFOEXW monitor {};
    monitor.cbSize = sizeof monitor;
    wchar_t const* device = nullptr;
    HMONITOR handle = MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
    if (handle && GetMonitorInfoW(handle, &monitor))
        device = monitor.szDevice;
    DEVMODEW mode {};
    mode.dmSize = sizeof mode;
    if (EnumDisplaySettingsW(device, ENUM_CURRENT_SETTINGS, &mode)) {
        m_refreshHz = int(mode.dmDisplayFrequency);
        m_width = int(mode.dmPelsWidth);
        m_height = int(mode.dmPelsHeight);
        m_bitsPerPixel = int(mode.dmBitsPerPel);
    }
    if (m_refreshHz <= 1)
        m_refreshHz = kUnknownRateHz;
}

}
