// CaptureNames::FileExists on POSIX: lstat, so a link counts by its own name.
#include "projector/CaptureNames.h"

#include <sys/stat.h>

// Anything that holds the name counts, a dangling link included: a numbered capture never
// replaces what is there. A name that cannot be looked up at all (a folder that is missing or
// may not be searched) counts as free, so the count stops and the write reports the failure.
bool CaptureNames::FileExists(std::string const& name)
{
    struct stat info;
    return ::lstat(name.c_str(), &info) == 0;
}
