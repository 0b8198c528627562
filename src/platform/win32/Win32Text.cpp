// Win32Text: MultiByteToWideChar and WideCharToMultiByte on CP_UTF8, GetWindowsDirectoryW and
// SHGetKnownFolderPath.
#include "platform/win32/Win32Text.h"

#include <windows.h>

#include <cerrno>
#include <knownfolders.h>
#include <shlobj.h>

namespace win32 {

std::wstring Widen(std::string const& utf8)
{
    // Empty input returns early because a zero input length makes the conversion call fail.
    if (utf8.empty())
        return {};
    // Measures first: with no output buffer the call returns the length in UTF-16 units, and the
    // second call fills a string of exactly that size, with no terminator because the input length
    // is explicit.
    int const length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    // A failed conversion also yields an empty string, so callers cannot tell it from empty input.
    if (length <= 0)
        return {};
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring const& utf16)
{
    if (utf16.empty())
        return {};
    // The same two-pass measure-then-fill as Widen, counting UTF-8 bytes.
    int const length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string narrow(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::wstring WindowsFolder()
{
    wchar_t folder[MAX_PATH];
    UINT const length = GetWindowsDirectoryW(folder, MAX_PATH);
    // A result of MAX_PATH or more is the size the buffer would need, so the path did not fit.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return { folder, length };
}

std::wstring LocalAppDataFolder()
{
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path)) && path)
        folder = path;
    // Freed on both paths, since the call may allocate even when it fails.
    CoTaskMemFree(path);
    return folder;
}

int ErrnoOf(unsigned long win32Error)
{
    switch (win32Error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
        return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    // Any code not listed, such as ERROR_INVALID_HANDLE, becomes EIO.
    default:
        return EIO;
    }
}

}
