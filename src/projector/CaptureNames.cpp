// CaptureNames: see CaptureNames.h.
#include "projector/CaptureNames.h"

#include <cstdint>
#include <sys/stat.h>

CaptureNames::CaptureNames(std::string const& programFile)
{
    std::size_t slash = programFile.rfind('/');
    folder = slash == std::string::npos ? std::string() : programFile.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? programFile : programFile.substr(slash + 1);
    // A leading dot marks a hidden file, not an extension.
    std::size_t dot = name.rfind('.');
    stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string CaptureNames::DefaultName() const { return folder + stem + ".bmp"; }

std::string CaptureNames::NumberedName(std::function<bool(std::string const&)> const& exists) const
{
    for (uint64_t n = 0;; ++n) {
        std::string name = folder + stem + std::to_string(n) + ".bmp";
        if (!exists(name))
            return name;
    }
}

// Anything that holds the name counts, a dangling link included: a numbered capture never
// replaces what is there. A name that cannot be looked up at all (a folder that is missing or
// may not be searched) counts as free, so the count stops and the write reports the failure.
bool CaptureNames::FileExists(std::string const& name)
{
    struct stat info;
    return ::lstat(name.c_str(), &info) == 0;
}
