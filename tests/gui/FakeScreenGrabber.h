// FakeScreenGrabber: the capture's screen grab for tests. It "reads the screen" as a picture of the
// window's outer size in a pattern that tells rows and columns apart, keeps the BMP that picture
// encodes to, and notes whether the clock's ticks were held off while it read. It can be told to
// fail, as a grab of a window the screen no longer shows does.
#pragma once

#include "platform/raster/BmpWriter.h"
#include "platform/raster/Surface.h"
#include "timing/CNbcTimer.h"
#include "tools/ScreenGrabber.h"

#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class FakeScreenGrabber final : public ScreenGrabber {
public:
    std::unique_ptr<raster::Surface> GrabWindow(QWidget& window) override
    {
        ++grabs;
        suspendedDuringGrab = clock && clock->Suspended;
        if (fail)
            return nullptr;
        int error = 0;
        auto picture = raster::Surface::create(window.frameGeometry().width(), window.frameGeometry().height(), error);
        for (int y = 0; y < picture->height(); ++y) {
            for (int x = 0; x < picture->width(); ++x)
                picture->setPixel(x, y, uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF));
        }
        last = raster::BmpWriter::Encode(*picture);
        return picture;
    }

    CNbcTimer* clock { nullptr };
    bool fail { false };
    int grabs { 0 };
    bool suspendedDuringGrab { false };
    std::vector<uint8_t> last;
};
