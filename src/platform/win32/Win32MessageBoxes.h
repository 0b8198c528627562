// Win32MessageBoxes: message boxes of the Windows build, owned by a window (the main window) so
// they stand over it, or by none.
#pragma once

#include "platform/message/MessageBoxes.h"

#include <windows.h>

namespace message {

class Win32MessageBoxes final : public MessageBoxes {
public:
    explicit Win32MessageBoxes(HWND owner = nullptr)
        : m_owner(owner)
    {
    }
    void show(std::string const& text, std::string const& caption, Icon icon) override;

private:
    HWND m_owner;
};

}
