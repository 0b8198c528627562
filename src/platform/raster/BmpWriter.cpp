// BmpWriter: see BmpWriter.h.
#include "platform/raster/BmpWriter.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace raster {

namespace {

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

std::size_t rowBytes(int width) { return (std::size_t(width) * 3 + 3) & ~std::size_t(3); }

// Writes all of `size` bytes, or fails with errno set (EFBIG under a file-size limit, ENOSPC on a
// full disk).
bool writeAll(int fd, uint8_t const* data, std::size_t size)
{
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

// A name beside the target that no other writer uses: the target's folder, a leading dot so a
// file manager does not show it, the process and a counter so two saves never collide. A long
// target name is shortened so the temporary one stays within the file system's name limit.
std::string temporaryName(std::string const& folder, std::string const& base, unsigned attempt)
{
    static std::atomic<unsigned> counter { 0 };
    return folder + "." + base.substr(0, 200) + "." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1) + attempt)
        + ".tmp";
}

}

std::vector<uint8_t> BmpWriter::Encode(Surface const& picture)
{
    int const width = picture.width();
    int const height = picture.height();
    std::size_t const stride = rowBytes(width);
    std::size_t const imageSize = stride * std::size_t(height);
    std::size_t const offset = kFileHeaderSize + kInfoHeaderSize;

    std::vector<uint8_t> file(offset + imageSize, 0);
    uint8_t* header = file.data();
    header[0] = 'B';
    header[1] = 'M';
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
    for (int y = 0; y < height; ++y, out += stride, in += width) {
        uint8_t* pixel = out;
        for (int x = 0; x < width; ++x, pixel += 3) {
            uint32_t value = in[x];
            pixel[0] = uint8_t(value);
            pixel[1] = uint8_t(value >> 8);
            pixel[2] = uint8_t(value >> 16);
        }
    }
    return file;
}

BmpWriter::Result BmpWriter::Write(std::string const& fileName, Surface const& picture)
{
    if (fileName.empty())
        return { Status::Failed, ENOENT };
    // The sizes in the headers are 32-bit.
    if (kFileHeaderSize + kInfoHeaderSize + rowBytes(picture.width()) * std::size_t(picture.height()) > UINT32_MAX)
        return { Status::Failed, EFBIG };

    std::size_t slash = fileName.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);

    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryName(folder, base, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return { Status::Failed, errno };
    }
    if (fd < 0)
        return { Status::Failed, EEXIST };

    std::vector<uint8_t> const bytes = Encode(picture);
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), fileName.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return { Status::Failed, error };
    }

    // Make the new name itself durable; a folder that cannot be synced does not undo the save.
    int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return { Status::Written, 0 };
}

}
