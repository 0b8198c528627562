// Win32MessageBoxes: see Win32MessageBoxes.h.
#include "platform/win32/Win32MessageBoxes.h"

#include "platform/win32/Win32Text.h"

namespace message {

void Win32MessageBoxes::show(std::string const& text, std::string const& caption, Icon icon)
{
    // Any icon other than Information shows no icon; the box always has just an OK button.
    UINT const style = MB_OK | (icon == Icon::Information ? MB_ICONINFORMATION : 0);
    MessageBoxW(m_owner, win32::Widen(text).c_str(), win32::Widen(caption).c_str(), style);
}

}
