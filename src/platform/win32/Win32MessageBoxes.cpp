// Win32MessageBoxes: see Win32MessageBoxes.h.
#include "platform/win32/Win32MessageBoxes.h"

#include "platform/win32/WideText.h"

namespace message {

void Win32MessageBoxes::show(std::string const& text, std::string const& caption, Icon icon)
{
    UINT const style = MB_OK | (icon == Icon::Information ? MB_ICONINFORMATION : 0);
    MessageBoxW(m_owner, win32::Wide(text).c_str(), win32::Wide(caption).c_str(), style);
}

}
