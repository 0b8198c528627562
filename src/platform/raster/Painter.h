// Painter: the drawing context of a Surface, with the conventions the pictures are written against.
//
// A painter keeps a selected pen, brush and font, text colours and a current position between
// calls, like a device context: a picture selects its objects once at set-up and later steps draw
// with them. Colours handed to pens, brushes and text are 0x00BBGGRR words; the painter writes
// pixels as 0x00RRGGBB (see Surface.h). Conventions:
//   - boxes (left, top, right, bottom) exclude their right and bottom edge;
//   - figures (Pie, Ellipse, Rectangle) are filled with the brush and outlined with the pen, one
//     pen width inside the box; the null pen draws no outline, and a Rectangle drawn without one
//     fills one column and one row less than its box, [left, right - 1) x [top, bottom - 1)
//     (Ellipse and Pie keep their box);
//   - Pie covers the wedge of the ellipse inscribed in the box that runs counter-clockwise on the
//     screen from the radial through point 1 to the radial through point 2;
//   - LineTo draws from the current position to the point, excluding the point itself for a
//     one-pixel pen; wider pens draw with round ends, centred on the line;
//   - DrawText breaks lines between words, centres each line and paints the text colour over an
//     opaque background of the background colour.
// Every primitive clips to the surface; nothing is drawn outside it. A new painter holds the black
// pen, the white brush, the stock font, black text on an opaque white background and position (0, 0).
//
// Geometry, decided per pixel centre (pixel (x, y) covers [x, x+1) x [y, y+1)):
//   - Ellipse and Pie: a pixel is in the ellipse inscribed in the box when its centre lies inside or
//     on it; the outline of a pen of width w is what lies in that ellipse but not in the one
//     inscribed in the box shrunk by w on every side. A pen width of 0 counts as 1.
//   - Pie: a pixel is in the wedge when the direction from the box centre to the pixel centre lies
//     in [radial 1, radial 2) counter-clockwise on the screen; the radials point from the box centre
//     to (x1, y1) and (x2, y2) taken as lattice points, so pies sharing a radial tile exactly. The
//     radii are lines of the pen from the pixel at the centre to the last pixel inside the edge,
//     clipped to the ellipse.
//   - Lines: the pixel path steps along the major axis and rounds the minor coordinate to nearest,
//     halves toward the start (Bresenham's path). A one-pixel pen draws the path without its end point; a
//     pen of width w sweeps a round nib of the pixels within w/2 of its centre, centred on each path
//     pixel for odd w and on its top-left corner for even w, end points included. A horizontal line
//     at y covers rows y - w/2 .. y - w/2 + w - 1 (integer division) and reaches w/2 columns past
//     both ends; a vertical line likewise.
#pragma once

#include "platform/raster/EllipseCache.h"
#include "platform/raster/Surface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace raster {

using ColorRef = uint32_t; // 0x00BBGGRR

// 0x00BBGGRR (how drawing calls take colours) to 0x00RRGGBB (how pixels hold them).
constexpr uint32_t toPixel(ColorRef c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }

struct Pen {
    enum class Style { Solid, Null };
    Style style { Style::Solid };
    int width { 1 };
    ColorRef color { 0 };

    static Pen solid(int width, ColorRef color) { return { Style::Solid, width, color }; }
    static Pen null() { return { Style::Null, 0, 0 }; }
    bool operator==(Pen const&) const = default;
};

struct Brush {
    enum class Style { Solid, Null };
    Style style { Style::Solid };
    ColorRef color { 0 };

    static Brush solid(ColorRef color) { return { Style::Solid, color }; }
    static Brush null() { return { Style::Null, 0 }; }
    bool operator==(Brush const&) const = default;
};

enum class StockPen { Black, White, Null };
enum class StockBrush { Black, White, Null };

Pen stockPen(StockPen);
Brush stockBrush(StockBrush);

struct Rect {
    int left { 0 };
    int top { 0 };
    int right { 0 };
    int bottom { 0 };
    bool operator==(Rect const&) const = default;
};

class Font;

enum class BackgroundMode { Opaque, Transparent };

enum class TextFormat : uint32_t {
    Left = 0,
    Center = 1u << 0,
    WordBreak = 1u << 1,
};
constexpr TextFormat operator|(TextFormat a, TextFormat b) { return TextFormat(uint32_t(a) | uint32_t(b)); }
constexpr bool has(TextFormat set, TextFormat flag) { return (uint32_t(set) & uint32_t(flag)) != 0; }

class Painter {
public:
    explicit Painter(Surface& target);

    // Selecting returns what was selected before, so the caller can put it back.
    Pen selectPen(Pen pen);
    Brush selectBrush(Brush brush);
    Pen selectPen(StockPen pen) { return selectPen(stockPen(pen)); }
    Brush selectBrush(StockBrush brush) { return selectBrush(stockBrush(brush)); }
    Pen const& pen() const { return m_pen; }
    Brush const& brush() const { return m_brush; }

    void pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
    void ellipse(int left, int top, int right, int bottom);
    void rectangle(int left, int top, int right, int bottom);
    void moveTo(int x, int y);
    void lineTo(int x, int y);

    // The font is not owned; null selects the stock interface font.
    Font const* selectFont(Font const* font);
    void setTextColor(ColorRef color) { m_textColor = color; }
    void setBackgroundColor(ColorRef color) { m_backgroundColor = color; }
    void setBackgroundMode(BackgroundMode mode) { m_backgroundMode = mode; }

    // Draws `text` inside `box`, clipped to it, and returns the height of the laid-out lines (line
    // count x line height, clipped lines included, as a caller sizing a box wants it); 0 when the
    // font has no usable face. WordBreak breaks at spaces to fit the box width; Center centres each
    // line's ink in the box. Lines stack from the box top. In Opaque mode each line's extent (its
    // width x the line height) is filled with the background colour first; the glyphs' anti-aliased
    // coverage blends the text colour over what is underneath.
    int drawText(std::string_view text, Rect box, TextFormat format);

private:
    Surface& m_target;
    EllipseCache m_ellipses; // the rows of the figures' boxes, solved once per box
    Pen m_pen;
    Brush m_brush;
    Font const* m_font { nullptr };
    ColorRef m_textColor { 0 };
    ColorRef m_backgroundColor { 0xFFFFFF };
    BackgroundMode m_backgroundMode { BackgroundMode::Opaque };
    int m_x { 0 };
    int m_y { 0 };
};

}
