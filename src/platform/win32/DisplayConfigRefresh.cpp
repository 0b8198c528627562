// DisplayConfigRefresh: see DisplayConfigRefresh.h.
#include "platform/win32/DisplayConfigRefresh.h"

#include <algorithm>
#include <cwctype>

namespace display {

namespace {

// Two names match only when they have the same length and each pair of characters is equal after
// towlower, so "\\.\display1" matches "\\.\DISPLAY1" but a prefix never matches.
bool sameDevice(std::wstring_view a, std::wstring_view b)
{
    return std::ranges::equal(a, b, [](wchar_t x, wchar_t y) { return std::towlower(wint_t(x)) == std::towlower(wint_t(y)); });
}

}

std::optional<RefreshFraction> ValidRefresh(RefreshFraction fraction)
{
    // A zero in either part rejects the fraction.
    if (fraction.numerator == 0 || fraction.denominator == 0)
        return std::nullopt;
    return fraction;
}

std::optional<RefreshFraction> RefreshOfMonitor(
    std::wstring_view device, std::span<ConfigPath const> paths, std::span<ConfigMode const> modes)
{
    for (ConfigPath const& path : paths) {
        if (!path.active || !sameDevice(path.sourceDevice, device))
            continue;
        // Both kNoMode and any index past the end of the modes skip this path, so a later path for
        // the same device can still answer.
        if (path.targetModeIndex >= modes.size())
            continue;
        ConfigMode const& mode = modes[path.targetModeIndex];
        if (mode.kind != ConfigMode::Kind::Target)
            continue;
        // The first matching path with a usable target rate wins; a path with a zero in its
        // fraction lets the search go on.
        if (auto const rate = ValidRefresh(mode.vSync))
            return rate;
    }
    return std::nullopt;
}

}
