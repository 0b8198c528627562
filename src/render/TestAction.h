// TestAction: what the canvas asks of a picture handler.
#pragma once

#include <cstdint>

enum class TestAction : int32_t {
    Reset = 0, // write the picture's parameter row with its defaults and limits
    Describe = 1, // write the picture's status-line suffix
    Step = 2, // draw when due and show the next plane
};
