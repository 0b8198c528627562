// Glyph: one rendered character of a Font, as the glyph cache keeps it.
//
// The coverage bitmap is FreeType's anti-aliased rendering trimmed to its inked rows and columns, so
// left and width are the ink extent that text layout centres on. A glyph that could not be loaded
// is empty: no advance, no coverage.
#pragma once

#include <cstdint>
#include <vector>

namespace raster {

struct Glyph {
    int advance { 0 }; // pixels from this pen position to the next
    int left { 0 }; // first inked column, relative to the pen position
    int top { 0 }; // first inked row, in pixels above the baseline
    int width { 0 };
    int rows { 0 };
    std::vector<uint8_t> coverage; // rows x width, 0 (none) .. 255 (full)

    bool hasInk() const { return width > 0 && rows > 0; }
};

}
