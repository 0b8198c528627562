// ModalDialog: a small dialog window built in code, in logical pixels scaled by the owner's DPI,
// shown modally over its owner: the owner is disabled while it shows, Tab and Enter and Esc work
// as in any dialog (IsDialogMessage), and Show returns the button that closed it. The capture
// settings and the profile report are made with it.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

class ModalDialog {
public:
    // The ids Show returns: IDOK, or IDCANCEL for Cancel, Esc and the close box.
    ModalDialog(HWND owner, std::wstring const& caption, int clientWidth, int clientHeight, HFONT font, double scale);
    ~ModalDialog();
    ModalDialog(ModalDialog const&) = delete;
    ModalDialog& operator=(ModalDialog const&) = delete;

    // Adds a control of a system class at logical (x, y, w, h) and returns it.
    HWND Add(wchar_t const* className, std::wstring const& text, DWORD style, int x, int y, int w, int h, int id = 0, DWORD exStyle = 0);
    // Centres the dialog on the owner's monitor, shows it and runs until a button closes it.
    int Show(HWND firstFocus);
    HWND Handle() const { return m_window; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_owner;
    HWND m_window { nullptr };
    HFONT m_font;
    double m_scale;
    int m_result { 0 };
};

}
