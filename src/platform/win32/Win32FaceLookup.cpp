// FaceLookup on Windows, where there is no fontconfig. A family is looked up in the registry's list
// of installed fonts ("<family> (TrueType)" under HKLM\...\Windows NT\CurrentVersion\Fonts, a file
// name in the Windows fonts folder or a full path). What the registry lacks falls back the way
// fontconfig's configuration does on Linux: Arial (and any unknown family) to Liberation Sans,
// which has Arial's metrics, and then to DejaVu Sans. Those are looked for in the Windows fonts
// folder and then where a Linux system keeps them, which under Wine is drive Z:.
#include "platform/raster/FaceLookup.h"

#include "platform/win32/Win32Text.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <vector>

namespace raster {

namespace {

constexpr wchar_t kFontsKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

bool isFile(std::wstring const& path)
{
    DWORD const attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring fontsFolder()
{
    std::wstring const windows = win32::WindowsFolder();
    return windows.empty() ? std::wstring() : windows + L"\\Fonts\\";
}

// The file the registry names for `family`, made absolute; empty when it names none that exists.
std::wstring registeredFile(std::wstring const& family)
{
    for (wchar_t const* suffix : { L" (TrueType)", L" (OpenType)", L"" }) {
        std::wstring const name = family + suffix;
        wchar_t value[MAX_PATH] {};
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_LOCAL_MACHINE, kFontsKey, name.c_str(), RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
            continue;
        std::wstring file = value;
        if (file.find_first_of(L"\\/") == std::wstring::npos)
            file = fontsFolder() + file;
        if (isFile(file))
            return file;
    }
    return {};
}

// The first of `names` found in the Windows fonts folder or in the Linux font folders.
std::wstring firstFound(std::vector<std::wstring> const& names)
{
    static wchar_t const* const kLinuxFolders[] = {
        L"Z:\\usr\\share\\fonts\\truetype\\liberation2\\",
        L"Z:\\usr\\share\\fonts\\truetype\\liberation\\",
        L"Z:\\usr\\share\\fonts\\truetype\\dejavu\\",
        L"Z:\\usr\\share\\fonts\\TTF\\",
    };
    std::wstring const fonts = fontsFolder();
    for (std::wstring const& name : names) {
        if (!fonts.empty() && isFile(fonts + name))
            return fonts + name;
        for (wchar_t const* folder : kLinuxFolders)
            if (isFile(folder + name))
                return folder + name;
    }
    return {};
}

std::wstring lowerCase(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return wchar_t(std::towlower(wint_t(c))); });
    return text;
}

}

FaceFile LookUpFace(std::string_view family)
{
    std::wstring const name = win32::Widen(std::string(family));
    std::wstring file = name.empty() ? std::wstring() : registeredFile(name);
    if (file.empty()) {
        std::wstring const wanted = lowerCase(name);
        if (wanted == L"liberation sans")
            file = firstFound({ L"LiberationSans-Regular.ttf" });
        else if (wanted == L"dejavu sans")
            file = firstFound({ L"DejaVuSans.ttf" });
    }
    if (file.empty())
        file = registeredFile(L"Arial");
    if (file.empty())
        file = firstFound({ L"arial.ttf", L"LiberationSans-Regular.ttf", L"DejaVuSans.ttf" });
    return FaceFile { win32::Narrow(file), 0 };
}

}
