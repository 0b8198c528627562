// QtScreenGrabber: see QtScreenGrabber.h.
#include "tools/QtScreenGrabber.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstring>

std::unique_ptr<raster::Surface> QtScreenGrabber::GrabWindow(QWidget& window)
{
    QScreen* screen = window.screen();
    if (!screen)
        return nullptr;
    // The frame is placed on the desktop; the screen's grab takes coordinates from the screen's
    // own top-left corner, which is the desktop's only on the first monitor.
    QRect const outer = window.frameGeometry().translated(-screen->geometry().topLeft());
    QImage image = screen->grabWindow(0, outer.x(), outer.y(), outer.width(), outer.height()).toImage();
    if (image.isNull())
        return nullptr;
    image = image.convertToFormat(QImage::Format_RGB32);

    int error = 0;
    std::unique_ptr<raster::Surface> picture = raster::Surface::create(image.width(), image.height(), error);
    if (!picture)
        return nullptr;
    // RGB32 is 0xffRRGGBB per pixel; the surface keeps 0x00RRGGBB.
    for (int y = 0; y < image.height(); ++y) {
        auto const* in = reinterpret_cast<uint32_t const*>(image.constScanLine(y));
        uint32_t* out = picture->row(y);
        for (int x = 0; x < image.width(); ++x)
            out[x] = in[x] & 0x00FFFFFF;
    }
    return picture;
}
