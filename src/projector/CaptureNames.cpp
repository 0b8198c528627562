// CaptureNames: see CaptureNames.h.
#include "projector/CaptureNames.h"

#include <cstdint>

namespace {

#ifdef _WIN32
constexpr char kSeparators[] = "/\\";
#else
constexpr char kSeparators[] = "/";
#endif

}

CaptureNames::CaptureNames(std::string const& programFile)
{
    // On Windows both separators count. The last one found splits the folder, which keeps its
    // trailing separator, from the file name.
    std::size_t slash = programFile.find_last_of(kSeparators);
    folder = slash == std::string::npos ? std::string() : programFile.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? programFile : programFile.substr(slash + 1);
    // A leading dot marks a hidden file, not an extension.
    std::size_t dot = name.rfind('.');
    // "/opt/app/tool.v2.exe" gives stem "tool.v2", and ".profile" keeps ".profile" whole.
    stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string CaptureNames::DefaultName() const { return folder + stem + ".bmp"; }

std::string CaptureNames::NumberedName(std::function<bool(std::string const&)> const& exists) const
{
    // Counts up from 0 with no upper bound and returns the first name that exists rejects.
    for (uint64_t n = 0;; ++n) {
        std::string name = folder + stem + std::to_string(n) + ".bmp";
        if (!exists(name))
            return name;
    }
}
