// BmpWriter: see BmpWriter.h.
#include "platform/raster/BmpWriter.h"

#include "platform/raster/WriteReplacing.h"

#include <cerrno>
#include <climits>

namespace raster {

namespace {

// Least significant byte first, the order of every BMP header field.
void put16(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void put32(uint8_t* at, uint32_t value)
{
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

// Three bytes a pixel, rounded up to a multiple of 4: width 5 gives 15 bytes, padded to 16.
std::size_t rowBytes(int width) { return (std::size_t(width) * 3 + 3) & ~std::size_t(3); }

}

std::vector<uint8_t> BmpWriter::Encode(Surface const& picture)
{
    int const width = picture.width();
    int const height = picture.height();
    std::size_t const stride = rowBytes(width);
    std::size_t const imageSize = stride * std::size_t(height);
    std::size_t const offset = kFileHeaderSize + kInfoHeaderSize;

    // Zero-filled, so the header fields left unset and the padding at the end of each row stay 0.
    std::vector<uint8_t> file(offset + imageSize, 0);
    uint8_t* header = file.data();
    header[0] = 'B';
    header[1] = 'M';
    // The total file size goes at byte 2; byte 10 holds where the pixel rows begin, 54 bytes in.
    put32(header + 2, uint32_t(file.size()));
    put32(header + 10, uint32_t(offset));

    uint8_t* info = header + kFileHeaderSize;
    put32(info + 0, uint32_t(kInfoHeaderSize));
    put32(info + 4, uint32_t(width));
    put32(info + 8, uint32_t(height)); // positive: rows run bottom-up
    put16(info + 12, 1); // planes
    put16(info + 14, 24); // bits per pixel
    put32(info + 16, 0); // no compression
    put32(info + 20, uint32_t(imageSize));

    // The surface already stores its rows bottom-up, as the file does.
    uint8_t* out = file.data() + offset;
    uint32_t const* in = picture.bits();
    // The source advances `width` pixels a row, the file by the padded stride.
    for (int y = 0; y < height; ++y, out += stride, in += width) {
        uint8_t* pixel = out;
        for (int x = 0; x < width; ++x, pixel += 3) {
            uint32_t value = in[x];
            // 0x00RRGGBB becomes blue, green, red in that byte order; the top byte is dropped.
            pixel[0] = uint8_t(value);
            pixel[1] = uint8_t(value >> 8);
            pixel[2] = uint8_t(value >> 16);
        }
    }
    return file;
}

BmpWriter::Result BmpWriter::Write(std::string const& fileName, Surface const& picture)
{
    // An empty name fails before anything is encoded or touched on disk.
    if (fileName.empty())
        return { Status::Failed, ENOENT };
    // The sizes in the headers are 32-bit.
    if (kFileHeaderSize + kInfoHeaderSize + rowBytes(picture.width()) * std::size_t(picture.height()) > UINT32_MAX)
        return { Status::Failed, EFBIG };

    // Whatever nonzero errno WriteReplacing gives back is passed on unchanged.
    if (int const error = WriteReplacing(fileName, Encode(picture)); error != 0)
        return { Status::Failed, error };
    return { Status::Written, 0 };
}

}
