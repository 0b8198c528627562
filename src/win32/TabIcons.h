// TabIcons: the seven tab icons of the Windows window, one per tab in tab order, drawn once with GDI
// at the size the monitor's DPI asks for, so they stay sharp and need no image files. They show the
// same small pictures as the Linux window's.
#pragma once

#include <windows.h>

#include <commctrl.h>

namespace win32 {

// An image list of seven `size` x `size` icons; the caller destroys it.
HIMAGELIST MakeTabIcons(int size);

}
