// SubstituteFaceWarning: which families keep Arial's metrics, and the one warning when another
// face stands in for it.
#include "platform/raster/SubstituteFaceWarning.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <sstream>

namespace raster {

namespace {

// fontconfig matches family names without regard to case, so "arial" asks for the same face.
bool asksForArial(std::string_view requested)
{
    constexpr std::string_view arial = "Arial";
    return std::equal(requested.begin(), requested.end(), arial.begin(), arial.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

}

SubstituteFaceWarning::SubstituteFaceWarning(std::ostream& out)
    : m_out(out)
{
}

bool SubstituteFaceWarning::isMetricCompatible(std::string_view family) { return family == "Liberation Sans" || family == "Arial"; }

bool SubstituteFaceWarning::resolved(std::string_view requested, std::string_view family, std::string_view file)
{
    if (!asksForArial(requested) || isMetricCompatible(family) || m_warned.exchange(true))
        return false;
    // The line is built first and written at once, so lines of other threads do not cut into it.
    std::ostringstream line;
    line << "warning: the font \"" << requested << "\" resolved to ";
    if (family.empty())
        line << "no face at all";
    else
        line << '"' << family << "\" (" << file << ')';
    line << ", which is not metric-compatible with Arial: text will have other metrics"
            " (Liberation Sans, package fonts-liberation2, would keep them)\n";
    m_out << line.str() << std::flush;
    return true;
}

SubstituteFaceWarning& SubstituteFaceWarning::standardError()
{
    static SubstituteFaceWarning warning { std::cerr };
    return warning;
}

}
