// ProfileReport: see ProfileReport.h.
#include "projector/ProfileReport.h"

#include <cmath>
#include <cstdio>

namespace profile_report {

std::string StripAccelerator(std::string const& text)
{
    std::string result = text;
    for (std::size_t i = 0; i + 1 < result.size(); ++i) {
        if (result[i] == '&' && result[i + 1] != '&') {
            result.erase(i, 1);
            break;
        }
    }
    return result;
}

std::string PadRight(std::string const& text, std::size_t width)
{
    if (text.size() >= width)
        return text;
    return text + std::string(width - text.size(), ' ');
}

int32_t Rate(uint32_t steps, uint32_t elapsedMs)
{
    if (elapsedMs == 0)
        return 0;
    // Worked in extended precision with 0.001 as an extended constant, the arithmetic the report's
    // figures are defined by; for whole numbers of steps and milliseconds it equals
    // steps x 1000 / elapsed.
    long double rate = (long double)steps / ((long double)elapsedMs * 0.001L);
    if (rate >= (long double)INT32_MAX)
        return INT32_MAX;
    return int32_t(std::trunc(rate));
}

std::string RateLine(std::string const& tabCaption, int32_t rate, char const* unit)
{
    return PadRight(StripAccelerator(tabCaption), 10) + ": " + std::to_string(rate) + " " + unit;
}

std::string DisplayModeLine(int width, int height, int bitsPerPixel, int refreshHz)
{
    char line[64];
    std::snprintf(line, sizeof line, "%dx%dx%d@%dHz", width, height, bitsPerPixel, refreshHz);
    return line;
}

}
