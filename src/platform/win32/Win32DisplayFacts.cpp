// Win32DisplayFacts: see Win32DisplayFacts.h. The display configuration is read into
// DisplayConfigRefresh's records: each path with its source's GDI name, each mode with its kind and
// vertical sync fraction.
#include "platform/win32/Win32DisplayFacts.h"

#include "platform/win32/DisplayConfigRefresh.h"

#include <vector>

namespace display {

namespace {

// A null device, when the monitor's name could not be read, gives no exact rate.
std::optional<RefreshFraction> exactRefreshOf(wchar_t const* device)
{
    if (!device)
        return std::nullopt;
    std::vector<DISPLAYCONFIG_PATH_INFO> paths;
    std::vector<DISPLAYCONFIG_MODE_INFO> modes;
    // Starting at ERROR_INSUFFICIENT_BUFFER makes the loop run at least once and at most three
    // times.
    LONG result = ERROR_INSUFFICIENT_BUFFER;
    // The configuration may change between asking its size and reading it: then ask again.
    for (int attempt = 0; attempt < 3 && result == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
        UINT32 pathCount = 0;
        UINT32 modeCount = 0;
        if (GetDisplayConfigBufferSizes(QDC_ONLY_ACTIVE_PATHS, &pathCount, &modeCount) != ERROR_SUCCESS)
            return std::nullopt;
        paths.resize(pathCount);
        modes.resize(modeCount);
        result = QueryDisplayConfig(QDC_ONLY_ACTIVE_PATHS, &pathCount, paths.data(), &modeCount, modes.data(), nullptr);
        // Shrunk to the counts QueryDisplayConfig actually filled in.
        paths.resize(pathCount);
        modes.resize(modeCount);
    }
    // Three too-small buffers in a row, or any other error, give no exact rate.
    if (result != ERROR_SUCCESS)
        return std::nullopt;

    std::vector<ConfigPath> pathRecords;
    for (DISPLAYCONFIG_PATH_INFO const& path : paths) {
        DISPLAYCONFIG_SOURCE_DEVICE_NAME source {};
        source.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_SOURCE_NAME;
        source.header.size = sizeof source;
        source.header.adapterId = path.sourceInfo.adapterId;
        source.header.id = path.sourceInfo.id;
        // A path whose source name cannot be read is dropped; the modes are not touched, so
        // indexes stay valid.
        if (DisplayConfigGetDeviceInfo(&source.header) != ERROR_SUCCESS)
            continue;
        pathRecords.push_back(
            ConfigPath { source.viewGdiDeviceName, (path.flags & DISPLAYCONFIG_PATH_ACTIVE) != 0, path.targetInfo.modeInfoIdx });
    }
    std::vector<ConfigMode> modeRecords;
    for (DISPLAYCONFIG_MODE_INFO const& mode : modes) {
        ConfigMode record;
        if (mode.infoType == DISPLAYCONFIG_MODE_INFO_TYPE_TARGET) {
            record.kind = ConfigMode::Kind::Target;
            DISPLAYCONFIG_RATIONAL const& vSync = mode.targetMode.targetVideoSignalInfo.vSyncFreq;
            record.vSync = RefreshFraction { vSync.Numerator, vSync.Denominator };
        } else if (mode.infoType == DISPLAYCONFIG_MODE_INFO_TYPE_SOURCE) {
            record.kind = ConfigMode::Kind::Source;
        }
        // Every mode is kept, whatever its kind, so a path's targetModeIndex still points at the
        // same entry in modeRecords.
        modeRecords.push_back(record);
    }
    return RefreshOfMonitor(device, pathRecords, modeRecords);
}

}

Win32DisplayFacts::Win32DisplayFacts(HWND window)
{
    MONITORINFOEXW monitor {};
    monitor.cbSize = sizeof monitor;
    wchar_t const* device = nullptr;
    // With MONITOR_DEFAULTTOPRIMARY, a null window or one on no monitor still names the primary
    // monitor.
    HMONITOR handle = MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
    if (handle && GetMonitorInfoW(handle, &monitor))
        device = monitor.szDevice;
    DEVMODEW mode {};
    mode.dmSize = sizeof mode;
    // If the settings cannot be read, the rate, size and depth stay 0.
    if (EnumDisplaySettingsW(device, ENUM_CURRENT_SETTINGS, &mode)) {
        m_refreshHz = int(mode.dmDisplayFrequency);
        m_width = int(mode.dmPelsWidth);
        m_height = int(mode.dmPelsHeight);
        m_bitsPerPixel = int(mode.dmBitsPerPel);
    }
    m_exactRefresh = exactRefreshOf(device);
    // A reported rate of 0 or 1 gives way to the exact rate, turned to int.
    if (m_refreshHz <= 1 && m_exactRefresh)
        m_refreshHz = int(m_exactRefresh->hz());
    // With neither rate usable the facts claim 60 Hz.
    if (m_refreshHz <= 1)
        m_refreshHz = kUnknownRateHz;
}

}
