// WriteReplacing: puts a whole file in place of any earlier one of its name without ever leaving a
// partial file: the bytes go to a new hidden file beside the target, are flushed to the disk and
// only then renamed onto the target's name. A failure at any step removes the new file and leaves
// an earlier file of that name whole. POSIX calls on Linux, the wide Win32 file calls on Windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace raster {

// Returns 0 once `bytes` are in place as `fileName`, else the errno of the step that failed
// (EFBIG under a file-size limit, ENOSPC on a full disk, ENOENT for a missing folder).
int WriteReplacing(std::string const& fileName, std::vector<uint8_t> const& bytes);

}
