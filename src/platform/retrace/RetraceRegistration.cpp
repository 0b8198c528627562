// RetraceRegistration: plain POSIX file calls, so the tool and the device share it without Qt.
#include "platform/retrace/RetraceRegistration.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace retrace {

namespace {

constexpr char kRecordFolder[] = "vantor";
constexpr char kRecordName[] = "vretrace-registration";

// Creates every missing folder of `path` (not its last component), private to the user.
bool makeParents(std::string const& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string const folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool writeAll(int fd, std::string const& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t const written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += std::size_t(written);
    }
    return true;
}

}

std::optional<RetraceRegistration> RetraceRegistration::forUser()
{
    std::string folder;
    // A relative $XDG_STATE_HOME is invalid and is ignored, as the base-directory rules say.
    // Read on the window thread or in the tool; nothing in this program changes these variables
    // after start-up.
    if (char const* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') { // NOLINT(concurrency-mt-unsafe)
        folder = state;
    } else if (char const* home = std::getenv("HOME"); home && home[0] != '\0') { // NOLINT(concurrency-mt-unsafe)
        folder = std::string(home) + "/.local/state";
    } else {
        return std::nullopt;
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return RetraceRegistration(folder + "/" + kRecordFolder + "/" + kRecordName);
}

RetraceRegistration::RetraceRegistration(std::string recordPath)
    : m_path(std::move(recordPath))
{
}

bool RetraceRegistration::exists() const
{
    struct stat info { };
    return stat(m_path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool RetraceRegistration::write(std::string const& driverPath) const
{
    if (!makeParents(m_path))
        return false;
    std::string temporary = m_path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, "driver=" + driverPath + "\n") && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok)
        ok = std::rename(temporary.c_str(), m_path.c_str()) == 0;
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

bool RetraceRegistration::remove() const { return unlink(m_path.c_str()) == 0 || errno == ENOENT; }

}
