// BmpWriter: saves a picture as an uncompressed 24-bit BMP file (the 14-byte file header, the
// 40-byte info header, rows bottom-up in blue, green, red order, each padded to 4 bytes).
//
// The file is never written in place. The bytes go to a new file beside the target, are flushed to
// the disk and only then renamed onto the target's name, so a write that fails for any reason (no
// permission, a full disk, a file-size limit, an invalid name) leaves no partial file behind and an
// earlier file of that name whole.
#pragma once

#include "platform/raster/Surface.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace raster {

class BmpWriter {
public:
    enum class Status { Written, Failed };
    struct Result {
        Status status;
        int error; // errno of the step that failed; 0 when written
    };

    static constexpr std::size_t kFileHeaderSize = 14;
    static constexpr std::size_t kInfoHeaderSize = 40;

    // Writes `picture` (0x00RRGGBB pixels) to `fileName`, replacing any file of that name.
    static Result Write(std::string const& fileName, Surface const& picture);

    // The whole file's bytes, as Write puts them on the disk.
    static std::vector<uint8_t> Encode(Surface const& picture);
};

}
