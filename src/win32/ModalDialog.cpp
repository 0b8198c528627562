// ModalDialog: see ModalDialog.h.
#include "win32/ModalDialog.h"

namespace win32 {

namespace {

// One class name serves every dialog, so it is registered by the first one and reused by the rest.
constexpr wchar_t kClassName[] = L"VantorModalDialog";

// Rounds to the nearest pixel: 25 logical pixels at a scale of 1.25 give 31.25 + 0.5 = 31.75,
// truncated to 31.
int scaled(int logical, double scale) { return int(logical * scale + 0.5); }

}

ModalDialog::ModalDialog(HWND owner, std::wstring const& caption, int clientWidth, int clientHeight, HFONT font, double scale)
    : m_owner(owner)
    , m_font(font)
    , m_scale(scale)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    // One pointer of extra window memory holds the ModalDialog that Proc reads from offset 0.
    windowClass.cbWndExtra = sizeof(void*);
    RegisterClassExW(&windowClass); // fails harmlessly once the class exists

    DWORD const style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    RECT frame { 0, 0, scaled(clientWidth, scale), scaled(clientHeight, scale) };
    // Grows the rectangle by the caption and frame, so the client area, not the outer window, gets
    // the scaled size.
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    // The window starts hidden at the origin; Show places it. Passing this lets Proc store it on
    // WM_NCCREATE.
    m_window = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kClassName, caption.c_str(), style, 0, 0,
        frame.right - frame.left, frame.bottom - frame.top, owner, nullptr, instance, this);
}

ModalDialog::~ModalDialog()
{
    if (m_window)
        DestroyWindow(m_window);
}

HWND ModalDialog::Add(wchar_t const* className, std::wstring const& text, DWORD style, int x, int y, int w, int h, int id, DWORD exStyle)
{
    // Position and size are logical pixels, scaled like the window. A control given id IDOK or
    // IDCANCEL ends Show when it sends WM_COMMAND.
    HWND control = CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, scaled(x, m_scale), scaled(y, m_scale),
        scaled(w, m_scale), scaled(h, m_scale), m_window, HMENU(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, WPARAM(m_font), TRUE);
    return control;
}

int ModalDialog::Show(HWND firstFocus)
{
    RECT owner {};
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    // Centres on the work area of the owner's monitor, or the primary monitor when the owner has
    // none.
    GetMonitorInfoW(MonitorFromWindow(m_owner, MONITOR_DEFAULTTOPRIMARY), &monitor);
    owner = monitor.rcWork;
    RECT self {};
    GetWindowRect(m_window, &self);
    int const width = self.right - self.left;
    int const height = self.bottom - self.top;
    SetWindowPos(m_window, HWND_TOP, owner.left + (owner.right - owner.left - width) / 2,
        owner.top + (owner.bottom - owner.top - height) / 2, 0, 0, SWP_NOSIZE);
    EnableWindow(m_owner, FALSE);
    ShowWindow(m_window, SW_SHOW);
    SetFocus(firstFocus ? firstFocus : m_window);
    MSG message;
    // Runs until Proc sets m_result. WM_QUIT or a GetMessage error also ends the loop, leaving
    // m_result at 0, which is reported as IDCANCEL.
    while (m_result == 0 && GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Handles Tab between controls, and Enter and Escape, which arrive back as IDOK and
        // IDCANCEL commands.
        if (IsDialogMessageW(m_window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The owner takes the keyboard back before the dialog goes, so the focus does not wander.
    EnableWindow(m_owner, TRUE);
    SetActiveWindow(m_owner);
    ShowWindow(m_window, SW_HIDE);
    return m_result == 0 ? IDCANCEL : m_result;
}

LRESULT CALLBACK ModalDialog::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages sent before WM_NCCREATE find no pointer yet, which is why every case below checks
    // self.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, 0, LONG_PTR(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(window, 0));
    switch (message) {
    case WM_COMMAND:
        if (self && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            self->m_result = LOWORD(wParam);
            return 0;
        }
        break;
    // The close box counts as cancel; returning 0 keeps the window for the destructor to destroy.
    case WM_CLOSE:
        if (self)
            self->m_result = IDCANCEL;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}
