// StatusLine: see StatusLine.h.
#include "projector/StatusLine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace status_line {

static std::string utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

std::string formatFixed2(long double value, char32_t separator)
{
    if (!std::isfinite(value))
        value = 0.0L; // the line never shows an infinity or NaN
    bool negative = std::signbit(value) && value != 0.0L;
    long double magnitude = std::fabs(value);

    // 18 significant digits of the exact binary value: d.ddddddddddddddddde±x.
    char expanded[40];
    std::snprintf(expanded, sizeof expanded, "%.17Le", magnitude);
    std::string digits;
    digits += expanded[0];
    digits.append(expanded + 2, expanded + 19);
    // The exponent our own format just wrote: always a valid number.
    int exponent = int(std::strtol(expanded + 20, nullptr, 10));

    // Integer part and the decimals as digit strings, from the 18 digits and the exponent.
    std::string whole;
    std::string fraction;
    int pointAt = exponent + 1; // digits before the decimal point
    if (pointAt <= 0) {
        whole = "0";
        fraction = std::string(std::size_t(-pointAt), '0') + digits;
    } else if (pointAt >= int(digits.size())) {
        whole = digits + std::string(std::size_t(pointAt - int(digits.size())), '0');
    } else {
        whole = digits.substr(0, std::size_t(pointAt));
        fraction = digits.substr(std::size_t(pointAt));
    }
    fraction.resize(std::max<std::size_t>(fraction.size(), 3), '0');

    // Round half away from zero on the third decimal of the expansion.
    std::string kept = whole + fraction.substr(0, 2);
    if (fraction[2] >= '5') {
        int i = int(kept.size()) - 1;
        while (i >= 0 && kept[std::size_t(i)] == '9') {
            kept[std::size_t(i)] = '0';
            --i;
        }
        if (i >= 0)
            kept[std::size_t(i)] = char(kept[std::size_t(i)] + 1);
        else
            kept.insert(kept.begin(), '1');
    }
    std::string integerPart = kept.substr(0, kept.size() - 2);
    std::size_t firstNonZero = integerPart.find_first_not_of('0');
    integerPart = firstNonZero == std::string::npos ? "0" : integerPart.substr(firstNonZero);
    std::string decimals = kept.substr(kept.size() - 2);

    bool showsZero = integerPart == "0" && decimals == "00";
    return (negative && !showsZero ? "-" : "") + integerPart + utf8(separator) + decimals;
}

std::string build(StatusValues const& values, char32_t separator)
{
    double clock = values.clockHz;
    // 0 Hz (a display that reports no rate) shows pulse and FPS as 0 rather than an infinity.
    long double pulse = clock > 0 ? 1000.0L / (long double)clock : 0.0L;
    long double fps = values.wheelActive ? (long double)clock : (values.planes > 0 ? (long double)clock / values.planes : 0.0L);

    std::string line = "Clock: ";
    line += formatFixed2(clock, separator);
    line += values.fineTune ? "*" : " ";
    line += "Hz | Pulse: ";
    line += formatFixed2(pulse, separator);
    line += " ms | Segments: ";
    line += std::to_string(values.segments);
    line += " | Planes: ";
    line += std::to_string(values.planes);
    line += " | FPS: ";
    line += formatFixed2(fps, separator);
    line += values.suffix;
    line += "  ";
    line += values.hint;
    return line;
}

}
