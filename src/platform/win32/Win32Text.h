// Win32Text: the conversions between the UTF-8 the core keeps its paths and names in and the UTF-16
// the wide Win32 calls take, and the few folders every Win32 piece asks for.
#pragma once

#include <string>

namespace win32 {

std::wstring Widen(std::string const& utf8);
std::string Narrow(std::wstring const& utf16);

// The Windows folder (%WINDIR%), without a trailing separator; empty when it cannot be read.
std::wstring WindowsFolder();
// The user's local application data folder (FOLDERID_LocalAppData); empty when it cannot be read.
std::wstring LocalAppDataFolder();

// The errno value closest to a Win32 error code, for interfaces that report errno.
int ErrnoOf(unsigned long win32Error);

}
