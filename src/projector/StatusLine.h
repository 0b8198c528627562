// StatusLine: the text of the status bar, built from the values the window holds.
//
// Numbers are shown in fixed point with two decimals, the value first expanded to 18 significant
// digits and then rounded half away from zero on that expansion (so a pulse of exactly 15.625 ms
// shows 15.63, where printf's exact binary rounding gives 15.62), with the user's decimal
// separator. Pure functions, so the whole line can be checked as a table.
#pragma once

#include <string>

struct StatusValues {
    double clockHz { 0 };
    bool fineTune { false };
    int segments { 0 };
    int planes { 0 };
    bool wheelActive { false };
    std::string suffix; // the picture's Describe text, with the retrace tag when it applies
    std::string hint;
};

namespace status_line {

// Two decimals, 18-digit expansion, half away from zero; `separator` stands for the decimal point.
std::string formatFixed2(long double value, char32_t separator = U'.');

// "Clock: %f%sHz | Pulse: %f ms | Segments: %d | Planes: %d | FPS: %f%s  %s".
std::string build(StatusValues const& values, char32_t separator = U'.');

}
