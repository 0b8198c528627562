// VisibleFrame: the rectangle a window covers on the screen, in screen pixels, which a capture of
// the whole window takes. With the desktop window manager's composition a window's rectangle
// (GetWindowRect) includes an invisible resize border and a drop shadow around what is drawn; the
// manager's extended frame bounds (DwmGetWindowAttribute, DWMWA_EXTENDED_FRAME_BOUNDS) are what is
// drawn, and are used wherever they are given. dwmapi.dll is loaded when first asked for, so the
// program has no import of it and runs where it is missing; where it is, or where the call fails
// (composition off, Wine), the window's rectangle stands.
#pragma once

#include <windows.h>

namespace win32 {

RECT VisibleFrame(HWND window);

}
