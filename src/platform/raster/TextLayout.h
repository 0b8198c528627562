// TextLayout: breaks a run of measured characters into lines that fit a width.
//
// Lines break between words, at spaces, and at hard line breaks. The spaces at a soft break belong
// to no line; a word wider than the width alone takes a line of its own (the painter clips it). A
// line's measure keeps both its pen advance and its ink extent: ink can reach past the advance
// (overhanging glyphs) or stop short of it (side bearings), and the painter centres on the ink while
// a line fits only when both extents do. Works on plain numbers, so it is tested without a font.
#pragma once

#include <climits>
#include <cstdint>
#include <span>
#include <vector>

namespace raster {

struct TextItem {
    enum class Kind : uint8_t { Glyph, Space, Break };
    Kind kind { Kind::Glyph };
    int advance { 0 };
    int inkLeft { 0 }; // ink extent relative to the item's pen position; empty when equal
    int inkRight { 0 };
};

struct TextLine {
    std::size_t begin { 0 }; // items [begin, end)
    std::size_t end { 0 };
    int advance { 0 }; // pen advance over the line
    int inkLeft { INT_MAX }; // ink extent relative to the line's start; inkLeft > inkRight without ink
    int inkRight { INT_MIN };

    bool hasInk() const { return inkLeft < inkRight; }
    // The extent that must fit: ink and advance together.
    int extentLeft() const { return hasInk() ? std::min(inkLeft, 0) : 0; }
    int extentRight() const { return hasInk() ? std::max(inkRight, advance) : advance; }
    int extentWidth() const { return extentRight() - extentLeft(); }
};

enum class WrapMode { Words, None };

class TextLayout {
public:
    static std::vector<TextLine> layout(std::span<TextItem const> items, int width, WrapMode wrap);
};

}
