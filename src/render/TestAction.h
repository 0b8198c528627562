// TestAction: what the canvas is asked to do with the current picture.
#pragma once

#include <cstdint>

enum class TestAction : int32_t {
    Reset, // write the picture's parameter row with its defaults and limits
    Step, // draw when due and show the next plane
};
