// X11ServerProbe: asks an X server what it is and which mode shows a window, on a connection of its
// own that lives only for the question: whether it offers the XWAYLAND extension, its vendor
// string, the names of its RandR outputs, and the timing (dot clock, htotal, vtotal) of the mode of
// the CRTC that holds the window's centre, or of the first CRTC in use when none does.
#pragma once

#include "platform/display/ServerProbe.h"

#include <cstdint>
#include <string>

namespace display {

class X11ServerProbe final : public ServerProbe {
public:
    // `window`: the X window whose mode counts (0: the first CRTC in use); `display`: empty for $DISPLAY.
    explicit X11ServerProbe(uint32_t window, std::string display = {});
    ServerFacts Facts() const override;

private:
    uint32_t m_window;
    std::string m_display;
};

}
