// SubstituteFaceWarning: says once, on a stream, that the face found for "Arial" has other metrics.
//
// The pictures size their text for Arial: the cell heights, the line breaks and the centring all
// follow its metrics, which Liberation Sans shares. Where neither face is installed, fontconfig
// answers "Arial" with whatever sans face it has, and text would come out wider or narrower and
// wrap elsewhere without a word. Font reports every face it resolves here; the first time "Arial"
// resolves to a face that is not metric-compatible, one line names the face it got, and later
// resolutions stay silent. Safe to use from several threads.
#pragma once

#include <atomic>
#include <ostream>
#include <string_view>

namespace raster {

class SubstituteFaceWarning {
public:
    explicit SubstituteFaceWarning(std::ostream& out);

    // Whether text set in the face family `family` has Arial's metrics.
    static bool isMetricCompatible(std::string_view family);

    // `requested` was resolved to the face `family` in `file` (both empty when nothing was found).
    // Returns whether this call wrote the warning.
    bool resolved(std::string_view requested, std::string_view family, std::string_view file);

    // The process's warning, on standard error.
    static SubstituteFaceWarning& standardError();

private:
    std::ostream& m_out;
    std::atomic<bool> m_warned { false };
};

}
