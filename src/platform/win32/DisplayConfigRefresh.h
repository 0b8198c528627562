// DisplayConfigRefresh: the exact refresh rate of one monitor out of the system's display
// configuration (QueryDisplayConfig), as plain records so the choice is testable without a display.
//
// The configuration is a list of paths (a source, which GDI names like "\\.\DISPLAY1", to a
// target) and a list of modes the paths point into by index. A monitor's rate is the vertical sync
// frequency of the target mode of the first active path whose source is that monitor. A path that
// points at no mode, or at a mode that is not a target mode, and a fraction with a zero numerator
// or denominator give nothing: the caller keeps the whole-Hz rate.
#pragma once

#include "platform/display/DisplayFacts.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace display {

struct ConfigPath {
    std::wstring sourceDevice; // the source's GDI device name
    bool active { false };
    uint32_t targetModeIndex { kNoMode }; // into the modes; kNoMode when the path names none

    static constexpr uint32_t kNoMode = 0xFFFFFFFF;
};

struct ConfigMode {
    enum class Kind { Source, Target, Other };
    Kind kind { Kind::Other };
    RefreshFraction vSync; // a target mode's vertical sync frequency
};

// A usable rate: both parts positive.
std::optional<RefreshFraction> ValidRefresh(RefreshFraction fraction);

// The rate of the monitor whose GDI device name is `device` (compared without regard to case).
std::optional<RefreshFraction> RefreshOfMonitor(
    std::wstring_view device, std::span<ConfigPath const> paths, std::span<ConfigMode const> modes);

}
