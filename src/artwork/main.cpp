// korale_artwork: draws the manual's banner and the application icon with the program's own
// raster layer and writes them where the build takes them from:
//   korale_artwork <resources folder>
// writes manual/korale-manual.gif (206 x 116, GIF89a, one frame, 256-entry colour table) and
// icons/<size>/io.github.vantor.Korale.png for sizes 16 to 256. The PNG files go through Qt's
// image writer; everything drawn is ours.
#include "artwork/Artwork.h"
#include "artwork/GifWriter.h"

#include <QDir>
#include <QImage>
#include <cstdio>
#include <fstream>

namespace {

// Averages each block of the oversampled icon into one pixel; the key colour counts as
// transparent, so the wheel's edge comes out smooth.
QImage DownsampleIcon(raster::Surface const& big, int size)
{
    int const n = artwork::Artwork::kIconOversample;
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int r = 0, g = 0, b = 0, covered = 0;
            for (int dy = 0; dy < n; ++dy) {
                for (int dx = 0; dx < n; ++dx) {
                    uint32_t p = big.pixel(x * n + dx, y * n + dy) & 0xFFFFFF;
                    if (p == artwork::Artwork::kKeyColour)
                        continue;
                    r += int(p >> 16) & 0xFF;
                    g += int(p >> 8) & 0xFF;
                    b += int(p) & 0xFF;
                    ++covered;
                }
            }
            if (covered == 0) {
                image.setPixel(x, y, 0);
                continue;
            }
            int alpha = (covered * 255 + n * n / 2) / (n * n);
            image.setPixel(x, y, qRgba(r / covered, g / covered, b / covered, alpha));
        }
    }
    return image;
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: korale_artwork <resources folder>\n");
        return 2;
    }
    QDir resources(QString::fromLocal8Bit(argv[1]));

    auto banner = artwork::Artwork::Banner();
    auto gif = banner ? artwork::GifWriter::encode(*banner) : std::nullopt;
    if (!gif) {
        std::fprintf(stderr, "korale_artwork: the banner could not be drawn in 256 colours\n");
        return 1;
    }
    resources.mkpath(QStringLiteral("manual"));
    std::string gifPath = resources.filePath(QStringLiteral("manual/korale-manual.gif")).toStdString();
    std::ofstream out(gifPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(gif->data()), std::streamsize(gif->size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "korale_artwork: cannot write %s\n", gifPath.c_str());
        return 1;
    }

    for (int size : { 16, 32, 48, 64, 128, 256 }) {
        auto big = artwork::Artwork::IconOversampled(size);
        QString folder = QString::number(size);
        resources.mkpath(QStringLiteral("icons/") + folder);
        QString path = resources.filePath(QStringLiteral("icons/%1/io.github.vantor.Korale.png").arg(size));
        if (!big || !DownsampleIcon(*big, size).save(path, "PNG")) {
            std::fprintf(stderr, "korale_artwork: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
