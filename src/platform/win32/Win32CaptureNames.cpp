// CaptureNames::FileExists on Windows: GetFileAttributesW, which answers for the name itself and
// does not follow a link or junction, so a dangling one still holds its name as on Linux.
#include "projector/CaptureNames.h"

#include "platform/win32/Win32Text.h"

#include <windows.h>

bool CaptureNames::FileExists(std::string const& name) { return GetFileAttributesW(win32::Widen(name).c_str()) != INVALID_FILE_ATTRIBUTES; }
