// WideText: the program's text is UTF-8; the system's calls take UTF-16. These two convert, and
// nothing else in the Windows build spells out the conversion.
#pragma once

#include <string>
#include <windows.h>

namespace win32 {

inline std::wstring Wide(std::string const& text)
{
    if (text.empty())
        return {};
    int const length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

inline std::string Narrow(std::wstring const& text)
{
    if (text.empty())
        return {};
    int const length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), narrow.data(), length, nullptr, nullptr);
    return narrow;
}

}
