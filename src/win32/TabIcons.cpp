// TabIcons: see TabIcons.h. The pictures are drawn on a 16 x 16 grid scaled to the icon's size.
#include "win32/TabIcons.h"

#include <cmath>
#include <cstdint>

namespace win32 {

namespace {

// Maps a rectangle on the 16 x 16 grid to pixels: left and top are truncated, right and bottom
// rounded, so with k = 1.5 a one-unit line at y = 4 covers pixel rows 6 and 7 (top int(6.0) = 6,
// bottom int(7.5 + 0.5) = 8). The brush is made and freed on each call.
void fill(HDC dc, int x, int y, int w, int h, COLORREF colour, double k)
{
    RECT r { int(x * k), int(y * k), int((x + w) * k + 0.5), int((y + h) * k + 0.5) };
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Chooses the picture by tab index; 0 to 5 have their own pictures and any other index draws the
// page. Each case puts back whatever it selected into the DC, so the caller can deselect its
// bitmap afterwards.
void drawIcon(HDC dc, int tab, double k)
{
    COLORREF const black = RGB(0, 0, 0);
    COLORREF const white = RGB(255, 255, 255);
    switch (tab) {
    case 0: { // a three-segment wheel with its hub
        COLORREF const colours[3] = { RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255) };
        HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
        int const l = int(1 * k), t = int(1 * k), r = int(15 * k), b = int(15 * k);
        // With k = 1 the wheel spans 1 to 15, so its centre is 8 and its radius 7.
        int const cx = (l + r) / 2, cy = (t + b) / 2, radius = (r - l) / 2;
        for (int i = 0; i < 3; ++i) {
            HBRUSH brush = CreateSolidBrush(colours[i]);
            HGDIOBJ old = SelectObject(dc, brush);
            // Segments start at 90 degrees (the top) and each covers 120; the y terms are
            // subtracted because screen y grows downward while the sine counts upward.
            double const from = (90 + i * 120) * 3.14159265358979 / 180.0;
            double const to = (90 + (i + 1) * 120) * 3.14159265358979 / 180.0;
            Pie(dc, l, t, r, b, cx + int(radius * std::cos(from)), cy - int(radius * std::sin(from)), cx + int(radius * std::cos(to)),
                cy - int(radius * std::sin(to)));
            SelectObject(dc, old);
            DeleteObject(brush);
        }
        HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
        // The hub is drawn after the three segments so that it covers their meeting point.
        Ellipse(dc, int(6 * k), int(6 * k), int(10 * k), int(10 * k));
        SelectObject(dc, old);
        SelectObject(dc, pen);
        break;
    }
    case 1: // a grid
        fill(dc, 1, 1, 14, 14, black, k);
        // v takes 4, 8 and 12, so three white lines each way split the black square into 4 x 4
        // cells.
        for (int v = 4; v < 15; v += 4) {
            fill(dc, 1, v, 14, 1, white, k);
            fill(dc, v, 1, 1, 14, white, k);
        }
        break;
    case 2: // one horizontal and one vertical line
        fill(dc, 1, 1, 14, 14, black, k);
        fill(dc, 1, 9, 14, 2, white, k);
        fill(dc, 5, 1, 2, 14, white, k);
        break;
    case 3: // a white square on black
        fill(dc, 1, 1, 14, 14, black, k);
        fill(dc, 5, 5, 6, 6, white, k);
        break;
    case 4: { // scattered dots
        fill(dc, 1, 1, 14, 14, black, k);
        // A fixed seed makes the dots land in the same places every time the icons are made.
        uint32_t state = 12345;
        for (int i = 0; i < 30; ++i) {
            state = state * 1103515245u + 12345u;
            // Both coordinates are taken modulo 14 and then offset by 1, so every dot stays inside
            // the black square from 1 to 14.
            fill(dc, 1 + int((state >> 16) % 14), 1 + int((state >> 8) % 14), 1, 1, white, k);
        }
        break;
    }
    case 5: // lines of text
        fill(dc, 1, 1, 14, 14, black, k);
        // y takes 3, 6, 9 and 12; odd rows start at 4 and are 8 wide, even rows start at 3 and are
        // 10 wide, which gives a ragged right edge.
        for (int y = 3; y < 14; y += 3)
            fill(dc, 3 + (y % 2), y, 10 - 2 * (y % 2), 1, white, k);
        break;
    default: { // a page with a folded corner
        // The upper right corner is cut from (10, 1) to (13, 4), which draws the fold.
        POINT const page[5] = { { int(3 * k), int(1 * k) }, { int(10 * k), int(1 * k) }, { int(13 * k), int(4 * k) },
            { int(13 * k), int(14 * k) }, { int(3 * k), int(14 * k) } };
        // The pen stays 1 pixel wide at every size; only the coordinates scale with k.
        HPEN gray = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
        HGDIOBJ oldPen = SelectObject(dc, gray);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Polygon(dc, page, 5);
        for (int y = 5; y < 13; y += 2) {
            MoveToEx(dc, int(5 * k), int(y * k), nullptr);
            LineTo(dc, int(11 * k), int(y * k));
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(gray);
        break;
    }
    }
}

}

HIMAGELIST MakeTabIcons(int size)
{
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 7, 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The drawing code uses a 16-unit grid, so a 24-pixel icon gets k = 1.5.
    double const k = size / 16.0;
    // The corner pixel's colour is the mask: nothing the icons draw uses it.
    COLORREF const transparent = RGB(255, 0, 255);
    for (int tab = 0; tab < 7; ++tab) {
        // The bitmap is made compatible with the screen, not with the memory DC, whose default
        // bitmap is monochrome.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all { 0, 0, size, size };
        HBRUSH background = CreateSolidBrush(transparent);
        FillRect(dc, &all, background);
        DeleteObject(background);
        drawIcon(dc, tab, k);
        // The bitmap is deselected from the DC before the image list reads it.
        SelectObject(dc, old);
        // Pixels in the background colour become the mask. The image list keeps its own copy, so
        // the bitmap can be deleted right after.
        ImageList_AddMasked(list, bitmap, transparent);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return list;
}

}
