// TextLayout: the greedy word breaker. See TextLayout.h for the rules.
#include "platform/raster/TextLayout.h"

#include <algorithm>

namespace raster {

// Appends items [from, to) to `line`: each inked item's ink is shifted by the advance so far, so
// an item with ink [-1, 6] after an advance of 10 widens the line's ink to [9, 16].
static void extend(TextLine& line, std::span<TextItem const> items, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        TextItem const& item = items[i];
        if (item.inkLeft < item.inkRight) {
            line.inkLeft = std::min(line.inkLeft, line.advance + item.inkLeft);
            line.inkRight = std::max(line.inkRight, line.advance + item.inkRight);
        }
        line.advance += item.advance;
    }
    line.end = to;
}

std::vector<TextLine> TextLayout::layout(std::span<TextItem const> items, int width, WrapMode wrap)
{
    std::vector<TextLine> lines;
    std::size_t n = items.size();
    std::size_t i = 0;
    // Each pass builds one line from i. Empty input gives no lines, and a Break that is the last
    // item adds no empty line after it.
    while (i < n) {
        TextLine line;
        line.begin = line.end = i;
        bool hasWord = false;
        bool hardBreak = false;
        while (i < n) {
            // A Break is consumed and ends the line; a Break alone gives a line with begin == end
            // and no ink.
            if (items[i].kind == TextItem::Kind::Break) {
                ++i;
                hardBreak = true;
                break;
            }
            // The next word is any run of spaces followed by a run of glyphs.
            std::size_t wordStart = i;
            while (wordStart < n && items[wordStart].kind == TextItem::Kind::Space)
                ++wordStart;
            std::size_t wordEnd = wordStart;
            while (wordEnd < n && items[wordEnd].kind == TextItem::Kind::Glyph)
                ++wordEnd;
            // Trailing spaces are skipped without being added, so they never count in the line's
            // advance.
            if (wordEnd == wordStart) {
                // Spaces before a break or the end: they move nothing into view.
                i = wordStart;
                continue;
            }
            // Extends from i, not wordStart, so spaces between words on the same line count in its
            // advance.
            TextLine tentative = line;
            extend(tentative, items, i, wordEnd);
            // The first word of a line is always taken, however wide, so each line takes at least
            // one word and the loop advances; WrapMode::None never breaks.
            if (wrap == WrapMode::Words && hasWord && tentative.extentWidth() > width) {
                i = wordStart; // the spaces at a soft break belong to no line
                break;
            }
            line = tentative;
            hasWord = true;
            i = wordEnd;
        }
        lines.push_back(line);
        if (hardBreak && i == n)
            break;
    }
    return lines;
}

}
