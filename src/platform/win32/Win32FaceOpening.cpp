// FaceOpening on Windows: the file is read whole with CreateFileW on the widened path and FreeType
// opens the face from memory.
#include "platform/raster/FaceOpening.h"

#include "platform/win32/Win32Text.h"

#include <windows.h>

namespace raster {

namespace {

// The size must be above zero and below MAXDWORD, because a single ReadFile takes a DWORD length.
// An empty file therefore fails.
bool readWhole(std::wstring const& path, std::vector<unsigned char>& bytes)
{
    HANDLE const file
        = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size {};
    bool read = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < LONGLONG(MAXDWORD);
    if (read) {
        bytes.resize(std::size_t(size.QuadPart));
        DWORD got = 0;
        // A short read counts as failure.
        read = ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr) && got == bytes.size();
    }
    // The handle is closed on every path after a successful open.
    CloseHandle(file);
    if (!read)
        bytes.clear();
    return read;
}

}

// FreeType reads the face from `bytes` in place, so the caller's vector must stay alive and
// unchanged while the face is open.
FT_Error OpenFace(FT_Library library, std::string const& path, int index, FT_Face* face, std::vector<unsigned char>& bytes)
{
    if (!readWhole(win32::Widen(path), bytes))
        return FT_Err_Cannot_Open_Resource;
    FT_Error const error = FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), index, face);
    // On error no face holds the memory, so the buffer is freed.
    if (error != 0)
        bytes.clear();
    return error;
}

}
