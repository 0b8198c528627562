// QtScreenGrabber: reads the window's outer rectangle back from the display server through Qt's
// screen grab of the root window. On X11 that copies the server's own pixels (the root with its
// inferiors), so the plane another connection put into the drawing area's native window is there
// too; Qt knows the frame from the window manager (_NET_FRAME_EXTENTS or the frame window).
// Without a window manager the outer rectangle is the client area.
#pragma once

#include "tools/ScreenGrabber.h"

class QtScreenGrabber final : public ScreenGrabber {
public:
    std::unique_ptr<raster::Surface> GrabWindow(QWidget& window) override;
};
