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
    QRect outer = window.frameGeometry();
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
