// ScreenGrabber: reads a window back from the screen, as the user sees it: the window manager's
// frame, the plane the clock last put into the drawing area and anything that covers the window
// are all in the picture. The capture works through this so its tests can run without a server.
#pragma once

#include "platform/raster/Surface.h"

#include <memory>

class QWidget;

class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    // The window's outer rectangle, frame included, in device pixels; null when the screen
    // cannot be read.
    virtual std::unique_ptr<raster::Surface> GrabWindow(QWidget& window) = 0;
};
