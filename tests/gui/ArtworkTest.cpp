// The GIF writer against an independent reader (Qt's), and the committed artwork against what the
// artwork tool draws today.
#include "artwork/Artwork.h"
#include "artwork/GifWriter.h"

#include <QFile>
#include <QImage>
#include <QtTest>

namespace {

enum class Fill { OneColour, Stripes, Noise256, Gradient };

// The error from create is not checked, so sizes the surface refuses are not expected here.
std::unique_ptr<raster::Surface> Picture(int width, int height, Fill fill)
{
    int error = 0;
    auto surface = raster::Surface::create(width, height, error);
    // A fixed seed makes the noise, and so the test, the same on every run.
    uint32_t state = 2463534242u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            switch (fill) {
            case Fill::OneColour:
                pixel = 0x123456;
                break;
            case Fill::Stripes:
                // Bands 3 pixels wide alternate between red and green.
                pixel = (x / 3) % 2 ? 0xFF0000 : 0x00FF00;
                break;
            case Fill::Noise256:
                // xorshift: every one of 256 colours, in no order an LZW table can exploit.
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                // One byte of state sets all three channels, with red XORed by 0x5A, so distinct
                // bytes give distinct colours and there are never more than 256 of them.
                pixel = (state & 0xFF) | ((state & 0xFF) << 8) | (((state & 0xFF) ^ 0x5A) << 16);
                break;
            case Fill::Gradient:
                // A grey ramp in which x + y wraps every 256; with width 257 and height 33 it
                // wraps within a row.
                pixel = uint32_t((x + y) % 256) * 0x010101u;
                break;
            }
            surface->setPixel(x, y, pixel);
        }
    }
    return surface;
}

}

// QTest data columns and QFETCH need Fill to be registered as a metatype.
Q_DECLARE_METATYPE(Fill)

class ArtworkTest : public QObject {
    Q_OBJECT
private slots:
    void gifRoundTrip_data();
    void gifRoundTrip();
    void moreThan256ColoursIsRefused();
    void committedBannerIsWhatTheToolDraws();
};

void ArtworkTest::gifRoundTrip_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<Fill>("fill");
    QTest::newRow("one pixel") << 1 << 1 << Fill::OneColour;
    QTest::newRow("one colour, long runs widen the codes") << 640 << 480 << Fill::OneColour;
    QTest::newRow("stripes") << 206 << 116 << Fill::Stripes;
    QTest::newRow("256 colours of noise fill the table again and again") << 300 << 200 << Fill::Noise256;
    QTest::newRow("gradient") << 257 << 33 << Fill::Gradient;
}

void ArtworkTest::gifRoundTrip()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(Fill, fill);
    auto picture = Picture(width, height, fill);
    auto gif = artwork::GifWriter::encode(*picture);
    QVERIFY(gif);
    QByteArray bytes(reinterpret_cast<char const*>(gif->data()), qsizetype(gif->size()));
    QVERIFY(bytes.startsWith("GIF89a"));
    // Byte 10 is the GIF screen descriptor's packed field. 0xF7 means a global colour table with
    // 8-bit colour resolution, unsorted, and 2^(7+1) = 256 entries, so every encoding carries a
    // full 256-entry table.
    QCOMPARE(uint8_t(bytes[10]), uint8_t(0xF7));

    QImage read = QImage::fromData(bytes, "GIF");
    QCOMPARE(read.size(), QSize(width, height));
    // Qt's reader may return an indexed image, so it is converted before pixels are read.
    read = read.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Only the low 24 bits are compared, which drops Qt's alpha byte; the first pixel that
            // differs fails the test with its coordinates.
            if ((read.pixel(x, y) & 0xFFFFFF) != picture->pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
        }
    }
}

void ArtworkTest::moreThan256ColoursIsRefused()
{
    auto picture = Picture(257, 1, Fill::OneColour);
    // Colours 0 to 256 are one more than a 256-entry table holds, so encode must give back
    // nothing.
    for (int x = 0; x < 257; ++x)
        picture->setPixel(x, 0, uint32_t(x));
    QVERIFY(!artwork::GifWriter::encode(*picture));
}

void ArtworkTest::committedBannerIsWhatTheToolDraws()
{
    // Regenerating the artwork must give the file in the repository byte for byte, so the
    // committed image is the one its source describes.
    QFile committed(QStringLiteral(VANTOR_RESOURCES "/manual/korale-manual.gif"));
    // The test fails here if the resource path does not lead to the committed file.
    QVERIFY(committed.open(QIODevice::ReadOnly));
    auto banner = artwork::Artwork::Banner();
    QVERIFY(banner);
    // The banner has a fixed size; the stripes row above uses the same 206 x 116.
    QCOMPARE(banner->width(), 206);
    QCOMPARE(banner->height(), 116);
    auto gif = artwork::GifWriter::encode(*banner);
    QVERIFY(gif);
    // Any change to the drawing or to the encoder changes these bytes, so both must match the
    // committed file.
    QCOMPARE(QByteArray(reinterpret_cast<char const*>(gif->data()), qsizetype(gif->size())), committed.readAll());
}

QTEST_MAIN(ArtworkTest)
#include "ArtworkTest.moc"
