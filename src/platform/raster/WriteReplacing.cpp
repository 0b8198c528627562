// WriteReplacing: open with O_EXCL beside the target, write, fsync, rename, and fsync the folder.
#include "platform/raster/WriteReplacing.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <unistd.h>

namespace raster {

namespace {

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

int WriteReplacing(std::string const& fileName, std::vector<uint8_t> const& bytes)
{
    std::size_t slash = fileName.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);

    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryName(folder, base, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;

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
        return error;
    }

    // Make the new name itself durable; a folder that cannot be synced does not undo the save.
    int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return 0;
}

}
