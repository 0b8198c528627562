// Win32DisplayFacts: the display facts of the monitor that shows a window, from the system: the
// whole-Hz refresh rate the display settings report (EnumDisplaySettings), its size and depth.
// A rate the system does not know (0 or 1, "the hardware default") is reported as 0, and the
// program then keeps its clock stopped rather than guessing.
#pragma once

#include "platform/display/DisplayFacts.h"

#include <windows.h>

namespace display {

class Win32DisplayFacts final : public DisplayFacts {
public:
    explicit Win32DisplayFacts(HWND window = nullptr);
    int refreshHz() const override { return m_refreshHz; }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    int bitsPerPixel() const override { return m_bitsPerPixel; }

private:
    int m_refreshHz { 0 };
    int m_width { 0 };
    int m_height { 0 };
    int m_bitsPerPixel { 0 };
};

}
