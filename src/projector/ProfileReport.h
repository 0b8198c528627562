// ProfileReport: the text of the profiler's report and the arithmetic behind its numbers, kept
// free of any window so the rules can be checked as tables.
//
// Six lines "<picture>: <rate> <unit>" with the picture's tab caption, its accelerator mark taken
// out and padded to ten characters so the colons line up in a fixed-pitch font; an empty line; the
// display mode "<width>x<height>x<depth>@<rate>Hz".
#pragma once

#include <cstdint>
#include <string>

namespace profile_report {

// Deletes the first '&' among the characters before the last whose next character is not '&'
// ("&Wheel" gives "Wheel"); a text without one comes back unchanged.
std::string StripAccelerator(std::string const& text);

// `text` followed by blanks up to `width` characters; never shortened.
std::string PadRight(std::string const& text, std::size_t width);

// Steps per second over the measured interval, truncated toward zero: the whole part of
// steps x 1000 / elapsedMs. An interval of 0 ms measures nothing and gives 0; a rate beyond the
// 32-bit range gives the largest 32-bit value.
int32_t Rate(uint32_t steps, uint32_t elapsedMs);

// "Crosshatch: 1234 pps".
std::string RateLine(std::string const& tabCaption, int32_t rate, char const* unit);

// "1024x768x24@60Hz".
std::string DisplayModeLine(int width, int height, int bitsPerPixel, int refreshHz);

}
