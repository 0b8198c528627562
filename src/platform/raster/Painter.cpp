// Painter: the drawing primitives behind the device-context conventions in Painter.h.
//
// Every figure follows the same shape: clip its rows and columns to the target, return early when
// nothing is left, then walk the rows and fill whole spans. The geometry (which pixel belongs to
// which figure) lives in EllipseRows, Sector, LinePath and PenNib, each exact to the pixel; this
// file only turns their spans into pixels and keeps the selected objects, and the ellipses' rows
// per box (EllipseCache), which the wheel asks for again on every tick. Nothing here allocates
// after the first figure: the wheel draws on the clock thread.
#include "platform/raster/Painter.h"

#include "platform/raster/EllipseCache.h"
#include "platform/raster/Font.h"
#include "platform/raster/Glyph.h"
#include "platform/raster/LinePath.h"
#include "platform/raster/PenNib.h"
#include "platform/raster/Sector.h"
#include "platform/raster/TextLayout.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace raster {

Pen stockPen(StockPen pen)
{
    switch (pen) {
    case StockPen::Black:
        return Pen::solid(1, 0x000000);
    case StockPen::White:
        return Pen::solid(1, 0xFFFFFF);
    case StockPen::Null:
        break;
    }
    return Pen::null();
}

Brush stockBrush(StockBrush brush)
{
    switch (brush) {
    case StockBrush::Black:
        return Brush::solid(0x000000);
    case StockBrush::White:
        return Brush::solid(0xFFFFFF);
    case StockBrush::Null:
        break;
    }
    return Brush::null();
}

namespace {

int penWidth(Pen const& pen) { return pen.style == Pen::Style::Null ? 0 : std::clamp(pen.width, 1, PenNib::kMaxWidth); }

// Writes `pixel` to the n > 0 pixels from p. Most spans of a figure are an outline's one to three
// pixels or a fill of varying length; both go without a loop whose exit depends on the length: the
// short ones by three stores that overlap as needed, the long ones by quads, the last of which
// overlaps the one before.
inline void fillSpan(uint32_t* p, int64_t n, uint32_t pixel)
{
    if (n < 4) {
        p[0] = pixel;
        p[n / 2] = pixel;
        p[n - 1] = pixel;
        return;
    }
    using Quad = uint32_t __attribute__((vector_size(16)));
    Quad quad = { pixel, pixel, pixel, pixel };
    uint32_t* last = p + n - 4;
    for (; p < last; p += 4)
        std::memcpy(p, &quad, sizeof quad);
    std::memcpy(last, &quad, sizeof quad);
}

// Fills [x0, x1) of row y, clipped to the surface's columns; y must be a row of the surface.
inline void fillRow(Surface& surface, int64_t y, int64_t x0, int64_t x1, uint32_t pixel)
{
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, surface.width());
    if (x0 < x1)
        fillSpan(surface.row(int(y)) + x0, x1 - x0, pixel);
}

// The parts of a row's figure span that lie in the wedge, found once per row (within the surface's
// columns) and then cut to the outline and fill spans.
struct SectorRow {
    Sector::Interval parts[Sector::kMaxIntervals];
    int count { 0 };

    void fill(uint32_t* row, int64_t x0, int64_t x1, uint32_t pixel) const
    {
        for (int i = 0; i < count; ++i) {
            int64_t begin = std::max(x0, parts[i].begin);
            int64_t end = std::min(x1, parts[i].end);
            if (begin < end)
                fillSpan(row + begin, end - begin, pixel);
        }
    }
};

// Sweeps `nib` along `path`; with `within`, only the pixels of that ellipse are painted.
void stroke(Surface& surface, LinePath const& path, PenNib const& nib, uint32_t pixel, EllipseCache::Rows const* within)
{
    if (path.empty())
        return;
    int64_t top = std::max<int64_t>(path.top() + nib.top(), 0);
    int64_t bottom = std::min<int64_t>(path.bottom() - 1 + nib.bottom(), surface.height());
    if (within) {
        top = std::max(top, within->top());
        bottom = std::min(bottom, within->bottom());
    }
    if (top >= bottom)
        return;
    if (nib.bottom() - nib.top() == 1) {
        // A one-row nib (the one-pixel pen of outlines and radii) paints the path's runs as they are.
        int j = nib.top();
        LinePath::RowWalk runs = path.rows(top - j);
        for (int64_t y = top; y < bottom; ++y) {
            int64_t x0, x1;
            if (!runs.next(x0, x1))
                continue;
            x0 += nib.left(j);
            x1 += nib.right(j);
            if (within) {
                int64_t e0, e1;
                if (!within->span(y, e0, e1))
                    continue;
                x0 = std::max(x0, e0);
                x1 = std::min(x1, e1);
            }
            fillRow(surface, y, x0, x1, pixel);
        }
        return;
    }
    for (int64_t y = top; y < bottom; ++y) {
        // The path is monotone and 8-connected and the nib's rows overlap their neighbours, so the
        // union of the nib rows that reach this row is one span.
        int64_t x0 = INT64_MAX;
        int64_t x1 = INT64_MIN;
        for (int j = nib.top(); j < nib.bottom(); ++j) {
            int64_t a, b;
            if (path.run(y - j, a, b)) {
                x0 = std::min(x0, a + nib.left(j));
                x1 = std::max(x1, b + nib.right(j));
            }
        }
        if (x0 >= x1)
            continue;
        if (within) {
            int64_t e0, e1;
            if (!within->span(y, e0, e1))
                continue;
            x0 = std::max(x0, e0);
            x1 = std::min(x1, e1);
        }
        fillRow(surface, y, x0, x1, pixel);
    }
}

Rect normalised(int left, int top, int right, int bottom)
{
    return { std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom) };
}

// Decodes UTF-8; a malformed sequence becomes U+FFFD and decoding resumes at the next byte.
std::u32string decodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        char32_t code = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0 && i + std::size_t(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((next >> 6) != 0x2)
                ok = false;
            else
                code = (code << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(code);
        i += std::size_t(extra) + 1;
    }
    return out;
}

inline uint32_t blend(uint32_t under, uint32_t over, uint32_t coverage)
{
    uint32_t rest = 255 - coverage;
    auto channel
        = [&](int shift) { return ((((over >> shift) & 0xFF) * coverage + ((under >> shift) & 0xFF) * rest + 127) / 255) << shift; };
    return channel(16) | channel(8) | channel(0);
}

struct Clip {
    int64_t left;
    int64_t top;
    int64_t right;
    int64_t bottom;
};

void blit(Surface& surface, Glyph const& glyph, int64_t x, int64_t y, uint32_t color, Clip const& clip)
{
    int64_t r0 = std::max(y, clip.top);
    int64_t r1 = std::min(y + glyph.rows, clip.bottom);
    int64_t c0 = std::max(x, clip.left);
    int64_t c1 = std::min(x + glyph.width, clip.right);
    if (r0 >= r1 || c0 >= c1)
        return;
    for (int64_t row = r0; row < r1; ++row) {
        uint8_t const* coverage = glyph.coverage.data() + std::size_t(row - y) * std::size_t(glyph.width) + std::size_t(c0 - x);
        uint32_t* out = surface.row(int(row)) + c0;
        for (int64_t col = c0; col < c1; ++col, ++coverage, ++out) {
            uint32_t a = *coverage;
            if (a == 255)
                *out = color;
            else if (a)
                *out = blend(*out, color, a);
        }
    }
}

}

Painter::Painter(Surface& target)
    : m_target(target)
    , m_ellipses(target.height())
    , m_pen(stockPen(StockPen::Black))
    , m_brush(stockBrush(StockBrush::White))
{
}

Pen Painter::selectPen(Pen pen)
{
    Pen previous = m_pen;
    m_pen = pen;
    return previous;
}

Brush Painter::selectBrush(Brush brush)
{
    Brush previous = m_brush;
    m_brush = brush;
    return previous;
}

Font const* Painter::selectFont(Font const* font)
{
    Font const* previous = m_font;
    m_font = font;
    return previous;
}

void Painter::rectangle(int left, int top, int right, int bottom)
{
    Rect box = normalised(left, top, right, bottom);
    int w = penWidth(m_pen);
    bool fill = m_brush.style == Brush::Style::Solid;
    if (w == 0 && !fill)
        return;
    // Without a pen the brush alone covers one column and one row less than the box: the pixels an
    // outline would have taken on the right and bottom edge stay as they were.
    int64_t boxLeft = box.left;
    int64_t boxTop = box.top;
    int64_t boxRight = int64_t(box.right) - (w == 0 ? 1 : 0);
    int64_t boxBottom = int64_t(box.bottom) - (w == 0 ? 1 : 0);
    int64_t y0 = std::max<int64_t>(boxTop, 0);
    int64_t y1 = std::min<int64_t>(boxBottom, m_target.height());
    int64_t x0 = std::max<int64_t>(boxLeft, 0);
    int64_t x1 = std::min<int64_t>(boxRight, m_target.width());
    if (y0 >= y1 || x0 >= x1)
        return;
    uint32_t penPixel = toPixel(m_pen.color);
    uint32_t brushPixel = toPixel(m_brush.color);
    // The outline is the band of the pen's width inside the box; spans stay within [x0, x1).
    int64_t innerLeft = std::min<int64_t>(boxLeft + w, x1);
    int64_t innerRight = std::max<int64_t>(boxRight - w, x0);
    for (int64_t y = y0; y < y1; ++y) {
        if (w > 0 && (y < boxTop + w || y >= boxBottom - w)) {
            fillRow(m_target, y, x0, x1, penPixel);
            continue;
        }
        if (w > 0) {
            fillRow(m_target, y, x0, innerLeft, penPixel);
            fillRow(m_target, y, std::max(innerRight, innerLeft), x1, penPixel);
        }
        if (fill && innerLeft < innerRight)
            fillRow(m_target, y, innerLeft, innerRight, brushPixel);
    }
}

void Painter::ellipse(int left, int top, int right, int bottom)
{
    Rect box = normalised(left, top, right, bottom);
    int w = penWidth(m_pen);
    bool fill = m_brush.style == Brush::Style::Solid;
    if (w == 0 && !fill)
        return;
    EllipseCache::Rows const& outer = m_ellipses.rows(box, 0);
    // Rows of the target only, so an empty table is an ellipse that misses the target's rows.
    int64_t y0 = outer.top();
    int64_t y1 = outer.bottom();
    if (outer.empty() || box.right <= 0 || box.left >= m_target.width())
        return;
    EllipseCache::Rows const& inner = m_ellipses.rows(box, w);
    uint32_t penPixel = toPixel(m_pen.color);
    uint32_t brushPixel = toPixel(m_brush.color);
    for (int64_t y = y0; y < y1; ++y) {
        int64_t a0, a1, b0, b1;
        if (!outer.span(y, a0, a1))
            continue;
        if (w == 0) {
            fillRow(m_target, y, a0, a1, brushPixel);
        } else if (inner.span(y, b0, b1)) {
            fillRow(m_target, y, a0, b0, penPixel);
            fillRow(m_target, y, b1, a1, penPixel);
            if (fill)
                fillRow(m_target, y, b0, b1, brushPixel);
        } else {
            fillRow(m_target, y, a0, a1, penPixel);
        }
    }
}

void Painter::pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    Rect box = normalised(left, top, right, bottom);
    int w = penWidth(m_pen);
    bool fill = m_brush.style == Brush::Style::Solid;
    if (w == 0 && !fill)
        return;
    EllipseCache::Rows const& outer = m_ellipses.rows(box, 0);
    if (outer.empty() || box.right <= 0 || box.left >= m_target.width())
        return;
    EllipseCache::Rows const& inner = m_ellipses.rows(box, w);
    Sector sector(box, x1, y1, x2, y2);
    // The fill walks only the rows the wedge reaches; a wide pen's radii may reach a little further.
    int64_t rowTop, rowBottom;
    sector.reach(rowTop, rowBottom);
    rowTop = std::max(rowTop, outer.top());
    rowBottom = std::min(rowBottom, outer.bottom());
    uint32_t penPixel = toPixel(m_pen.color);
    uint32_t brushPixel = toPixel(m_brush.color);
    Sector::RowWalk wedge = sector.rows(rowTop);
    for (int64_t y = rowTop; y < rowBottom; ++y) {
        int64_t a0 = 0, a1 = 0, b0, b1;
        outer.span(y, a0, a1); // an empty row leaves a0 = a1, and the walk still moves on
        SectorRow row;
        row.count = wedge.next(std::max<int64_t>(a0, 0), std::min<int64_t>(a1, m_target.width()), row.parts);
        if (row.count == 0)
            continue;
        uint32_t* pixels = m_target.row(int(y));
        if (w == 0) {
            row.fill(pixels, a0, a1, brushPixel);
        } else if (inner.span(y, b0, b1)) {
            // Left to right, so the stores run through the row in address order.
            row.fill(pixels, a0, b0, penPixel);
            if (fill)
                row.fill(pixels, b0, b1, brushPixel);
            row.fill(pixels, b1, a1, penPixel);
        } else {
            row.fill(pixels, a0, a1, penPixel);
        }
    }
    if (w == 0)
        return;
    // The radii, drawn after the fill and kept inside the ellipse; a full wedge has one.
    PenNib nib(w);
    auto radius = [&](int px, int py) {
        Sector::Ends ends = Sector::radius(box, px, py);
        stroke(m_target, LinePath(ends.x0, ends.y0, ends.x1, ends.y1, LineEnd::Include), nib, penPixel, &outer);
    };
    radius(x1, y1);
    if (!sector.full())
        radius(x2, y2);
}

void Painter::moveTo(int x, int y)
{
    m_x = x;
    m_y = y;
}

void Painter::lineTo(int x, int y)
{
    int w = penWidth(m_pen);
    if (w == 1)
        stroke(m_target, LinePath(m_x, m_y, x, y, LineEnd::Exclude), PenNib(1), toPixel(m_pen.color), nullptr);
    else if (w > 1)
        stroke(m_target, LinePath(m_x, m_y, x, y, LineEnd::Include), PenNib(w), toPixel(m_pen.color), nullptr);
    m_x = x;
    m_y = y;
}

int Painter::drawText(std::string_view text, Rect box, TextFormat format)
{
    Font const& font = m_font ? *m_font : Font::stock();
    if (!font.hasFace())
        return 0;
    std::u32string chars = decodeUtf8(text);
    std::vector<Glyph const*> glyphs;
    font.glyphs(chars, glyphs);

    std::vector<TextItem> items(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i];
        TextItem& item = items[i];
        if (c == U'\n' || (c == U'\r' && (i + 1 == chars.size() || chars[i + 1] != U'\n'))) {
            item.kind = TextItem::Kind::Break;
        } else if (c == U'\r') {
            item.kind = TextItem::Kind::Space; // the first half of a CR LF pair
        } else if (c == U' ' || c == U'\t') {
            item.kind = TextItem::Kind::Space;
            item.advance = glyphs[i]->advance;
        } else {
            item.advance = glyphs[i]->advance;
            if (glyphs[i]->hasInk()) {
                item.inkLeft = glyphs[i]->left;
                item.inkRight = glyphs[i]->left + glyphs[i]->width;
            }
        }
    }
    int64_t boxWidth = int64_t(box.right) - box.left;
    std::vector<TextLine> lines = TextLayout::layout(
        items, int(std::clamp<int64_t>(boxWidth, 0, INT_MAX)), has(format, TextFormat::WordBreak) ? WrapMode::Words : WrapMode::None);
    int lineHeight = font.lineHeight();

    Clip clip { std::max<int64_t>(box.left, 0), std::max<int64_t>(box.top, 0), std::min<int64_t>(box.right, m_target.width()),
        std::min<int64_t>(box.bottom, m_target.height()) };
    uint32_t textPixel = toPixel(m_textColor);
    uint32_t backgroundPixel = toPixel(m_backgroundColor);
    bool centred = has(format, TextFormat::Center);
    for (std::size_t k = 0; k < lines.size() && clip.left < clip.right; ++k) {
        TextLine const& line = lines[k];
        int64_t top = int64_t(box.top) + int64_t(k) * lineHeight;
        if (top >= clip.bottom)
            break;
        if (top + lineHeight <= clip.top)
            continue;
        // Centre the ink, so the visible text sits in the middle whatever the side bearings.
        int64_t visualLeft = line.hasInk() ? line.inkLeft : 0;
        int64_t visualRight = line.hasInk() ? line.inkRight : line.advance;
        int64_t origin = centred ? box.left + floorDiv(boxWidth - (visualRight - visualLeft), 2) - visualLeft : box.left;
        if (m_backgroundMode == BackgroundMode::Opaque) {
            int64_t y0 = std::max(top, clip.top);
            int64_t y1 = std::min(top + lineHeight, clip.bottom);
            int64_t x0 = std::max(origin + line.extentLeft(), clip.left);
            int64_t x1 = std::min(origin + line.extentRight(), clip.right);
            for (int64_t y = y0; x0 < x1 && y < y1; ++y)
                fillRow(m_target, y, x0, x1, backgroundPixel);
        }
        int64_t baseline = top + font.ascent();
        int64_t pen = origin;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            Glyph const& glyph = *glyphs[i];
            if (items[i].kind == TextItem::Kind::Glyph && glyph.hasInk())
                blit(m_target, glyph, pen + glyph.left, baseline - glyph.top, textPixel, clip);
            pen += items[i].advance;
        }
    }
    return int(lines.size()) * lineHeight;
}

}
