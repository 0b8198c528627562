// CaptureNames: the names a capture may be saved under, worked out from the program file's path:
// its folder (with the trailing separator), its stem (the file name without its last extension)
// and ".bmp". The default name is folder + stem + ".bmp"; numbered names put 0, 1, 2 ... between
// stem and extension and take the first that no file has yet, so a gap is filled first.
#pragma once

#include <functional>
#include <string>

struct CaptureNames {
    explicit CaptureNames(std::string const& programFile);

    std::string DefaultName() const;
    // `exists` says whether something already has a name; the platform's file test by default.
    std::string NumberedName(std::function<bool(std::string const&)> const& exists = FileExists) const;

    static bool FileExists(std::string const& name);

    std::string folder;
    std::string stem;
};
