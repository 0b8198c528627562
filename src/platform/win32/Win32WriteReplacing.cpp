// WriteReplacing on Windows: CreateFileW with CREATE_NEW beside the target, WriteFile,
// FlushFileBuffers, then MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH,
// which replaces the target in one step. Errors are reported as the errno closest to Win32's.
#include "platform/raster/WriteReplacing.h"

#include "platform/win32/Win32Text.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>

namespace raster {

namespace {

// A name beside the target that no other writer uses, as on Linux: a leading dot, the process and
// a counter, the target's name shortened so the temporary one stays within the name limit.
std::string temporaryName(std::string const& folder, std::string const& base, unsigned attempt)
{
    static std::atomic<unsigned> counter { 0 };
    return folder + "." + base.substr(0, 200) + "." + std::to_string(GetCurrentProcessId()) + "."
        + std::to_string(counter.fetch_add(1) + attempt) + ".tmp";
}

bool writeAll(HANDLE file, std::vector<uint8_t> const& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD const chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += written;
    }
    return true;
}

}

int WriteReplacing(std::string const& fileName, std::vector<uint8_t> const& bytes)
{
    std::size_t const separator = fileName.find_last_of("/\\");
    std::string const folder = separator == std::string::npos ? std::string() : fileName.substr(0, separator + 1);
    std::string const base = separator == std::string::npos ? fileName : fileName.substr(separator + 1);

    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = win32::Widen(temporaryName(folder, base, attempt));
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return win32::ErrnoOf(GetLastError());
    }
    if (file == INVALID_HANDLE_VALUE)
        return EEXIST;

    bool ok = writeAll(file, bytes) && FlushFileBuffers(file);
    int error = ok ? 0 : win32::ErrnoOf(GetLastError());
    if (!CloseHandle(file) && ok) {
        ok = false;
        error = win32::ErrnoOf(GetLastError());
    }
    std::wstring const target = win32::Widen(fileName);
    if (ok) {
        // The new file keeps no hidden mark once it has its name.
        SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            ok = false;
            error = win32::ErrnoOf(GetLastError());
            // A folder of the target's name cannot be replaced by a file.
            DWORD const attributes = GetFileAttributesW(target.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                error = EISDIR;
        }
    }
    if (!ok) {
        DeleteFileW(temporary.c_str());
        return error;
    }
    return 0;
}

}
