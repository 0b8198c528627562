// RetraceRegistration on Windows: the record lies in the user's local application data folder,
// %LOCALAPPDATA%\vantor\vretrace-registration (the environment's value when it is an absolute path,
// else FOLDERID_LocalAppData), and is written through WriteReplacing, so a reader sees either no
// record or a whole one.
#include "platform/retrace/RetraceRegistration.h"

#include "platform/raster/WriteReplacing.h"
#include "platform/win32/Win32Text.h"

#include <windows.h>

#include <cstdlib>

namespace retrace {

namespace {

constexpr char kRecordFolder[] = "vantor";
constexpr char kRecordName[] = "vretrace-registration";

bool isAbsolute(std::string const& path)
{
    bool const drive = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    bool const share = path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
    return drive || share;
}

// Creates every missing folder of `path` (not its last component).
bool makeParents(std::string const& path)
{
    for (std::size_t at = path.find_first_of("\\/", 3); at != std::string::npos; at = path.find_first_of("\\/", at + 1)) {
        std::wstring const folder = win32::Widen(path.substr(0, at));
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return true;
}

}

std::optional<RetraceRegistration> RetraceRegistration::forUser()
{
    std::string folder;
    // Read on the window thread or in the tool; nothing in this program changes the variable
    // after start-up.
    if (char const* local = std::getenv("LOCALAPPDATA"); local && isAbsolute(local)) // NOLINT(concurrency-mt-unsafe)
        folder = local;
    else
        folder = win32::Narrow(win32::LocalAppDataFolder());
    if (folder.empty())
        return std::nullopt;
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return RetraceRegistration(folder + "\\" + kRecordFolder + "\\" + kRecordName);
}

RetraceRegistration::RetraceRegistration(std::string recordPath)
    : m_path(std::move(recordPath))
{
}

bool RetraceRegistration::exists() const
{
    DWORD const attributes = GetFileAttributesW(win32::Widen(m_path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool RetraceRegistration::write(std::string const& driverPath) const
{
    if (!makeParents(m_path))
        return false;
    std::string const text = "driver=" + driverPath + "\n";
    return raster::WriteReplacing(m_path, std::vector<uint8_t>(text.begin(), text.end())) == 0;
}

bool RetraceRegistration::remove() const
{
    if (DeleteFileW(win32::Widen(m_path).c_str()))
        return true;
    DWORD const error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}
