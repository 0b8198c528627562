// TestParamRow: one picture's two adjustable parameters, each with its default and limits.
//
// The window thread moves the values while clock ticks read them, so every entry is a relaxed
// atomic. Each row holds value, default, min and max of parameter #1, then the same of parameter
// #2.
#pragma once

#include "common/Relaxed.h"

#include <cstdint>

struct TestParamRow {
    Relaxed<int32_t> ParamValue1;
    Relaxed<int32_t> ParamDefault1;
    Relaxed<int32_t> ParamMin1;
    Relaxed<int32_t> ParamMax1;
    Relaxed<int32_t> ParamValue2;
    Relaxed<int32_t> ParamDefault2;
    Relaxed<int32_t> ParamMin2;
    Relaxed<int32_t> ParamMax2;

    // Writes the defaults and limits and sets each value to its default.
    void reset1(int32_t defaultValue, int32_t min, int32_t max)
    {
        ParamDefault1 = defaultValue;
        ParamMin1 = min;
        ParamMax1 = max;
        ParamValue1 = ParamDefault1.load();
    }
    void reset2(int32_t defaultValue, int32_t min, int32_t max)
    {
        ParamDefault2 = defaultValue;
        ParamMin2 = min;
        ParamMax2 = max;
        ParamValue2 = ParamDefault2.load();
    }
};
