// Win32DisplayFacts: the display facts of the monitor that shows a window, from the system: the
// whole-Hz refresh rate the display settings report (EnumDisplaySettings), its size and depth, and
// the mode's exact rate from the display configuration (QueryDisplayConfig, see
// DisplayConfigRefresh) where the system gives one. Wine may give no configuration or no rate in
// it; then there is no exact rate and nothing else changes. Where the settings give no whole rate
// (0 or 1, "the hardware default") the exact one's whole part stands in for it, and without either
// the rate is 60 Hz, as the Linux build's toolkit reports for such a display, so the program runs
// at the commonest rate rather than not at all.
#pragma once

#include "platform/display/DisplayFacts.h"

#include <windows.h>

namespace display {

class Win32DisplayFacts final : public DisplayFacts {
public:
    static constexpr int kUnknownRateHz = 60;

    explicit Win32DisplayFacts(HWND window = nullptr);
    int refreshHz() const override { return m_refreshHz; }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    int bitsPerPixel() const override { return m_bitsPerPixel; }
    std::optional<RefreshFraction> exactRefresh() const override { return m_exactRefresh; }

private:
    int m_refreshHz { 0 };
    int m_width { 0 };
    int m_height { 0 };
    int m_bitsPerPixel { 0 };
    std::optional<RefreshFraction> m_exactRefresh;
};

}
