// MainWindow: see MainWindow.h.
#include "win32/MainWindow.h"

#include "platform/display/DisplayFacts.h"
#include "platform/raster/BmpWriter.h"
#include "platform/win32/DibPresenter.h"
#include "platform/win32/VisibleFrame.h"
#include "platform/win32/Win32MessageBoxes.h"
#include "platform/win32/Win32Text.h"
#include "projector/CaptureNames.h"
#include "projector/ProfileReport.h"
#include "win32/ModalDialog.h"
#include "win32/TabIcons.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace win32 {

namespace {

constexpr UINT kFirstIdleMessage = WM_APP + 1;
constexpr WORD kTabBase = 2000;
constexpr WORD kManualButton = 3000;
constexpr int kStatusHeight = 25;
constexpr int kSpacerHeight = 10;

wchar_t const* const kTabCaptions[kTestCount + 1]
    = { L"&Wheel", L"&Crosshatch", L"&Scanlines", L"&Rectangle", L"&Noise", L"&Text", L"&Documentation" };
// The letter after "&" in each caption: Alt with it selects the tab.
char const kTabLetters[kTestCount + 1] = { 'W', 'C', 'S', 'R', 'N', 'T', 'D' };

// The command table's keys as virtual keys. The main keyboard's minus and the key that carries
// = and + are their own virtual keys, distinct from the keypad's, so Ctrl with a keypad key never
// runs a command. The '*' row is X11's name for Shift+8 and has no key of its own here.
WORD virtualKey(projector::Key key)
{
    using projector::Key;
    switch (key) {
    case Key::None:
    case Key::Asterisk:
        return 0;
    case Key::F5:
        return VK_F5;
    case Key::F6:
        return VK_F6;
    case Key::F7:
        return VK_F7;
    case Key::D0:
        return '0';
    case Key::D3:
        return '3';
    case Key::D4:
        return '4';
    case Key::D5:
        return '5';
    case Key::D6:
        return '6';
    case Key::D7:
        return '7';
    case Key::D8:
        return '8';
    case Key::D9:
        return '9';
    case Key::Minus:
        return VK_OEM_MINUS;
    case Key::Equal:
    case Key::Plus:
        return VK_OEM_PLUS;
    case Key::Left:
        return VK_LEFT;
    case Key::Right:
        return VK_RIGHT;
    case Key::Up:
        return VK_UP;
    case Key::Down:
        return VK_DOWN;
    case Key::C:
        return 'C';
    case Key::D:
        return 'D';
    case Key::E:
        return 'E';
    case Key::M:
        return 'M';
    case Key::P:
        return 'P';
    }
    return 0;
}

std::wstring shortcutText(projector::Shortcut shortcut)
{
    WORD const key = virtualKey(shortcut.key);
    if (!key)
        return {};
    std::wstring text;
    if (shortcut.modifiers != projector::Modifiers::None)
        text += L"Ctrl+";
    if (shortcut.modifiers == projector::Modifiers::CtrlShift)
        text += L"Shift+";
    if (key >= VK_F1 && key <= VK_F12)
        return text + L"F" + std::to_wstring(key - VK_F1 + 1);
    switch (key) {
    case VK_OEM_MINUS:
        return text + L"-";
    case VK_OEM_PLUS:
        return text + L"+";
    case VK_LEFT:
        return text + L"Left";
    case VK_RIGHT:
        return text + L"Right";
    case VK_UP:
        return text + L"Up";
    case VK_DOWN:
        return text + L"Down";
    default:
        return text + wchar_t(key);
    }
}

}

MainWindow::MainWindow(HINSTANCE instance, MainWindowPlatform platform)
    : m_instance(instance)
    , m_platform(std::move(platform))
{
}

MainWindow::~MainWindow()
{
    // The projector stops the clock before anything it draws into goes.
    if (m_projector) {
        m_projector->RemoveObserver(this);
        m_projector.reset();
    }
    if (m_accelerators)
        DestroyAcceleratorTable(m_accelerators);
    if (m_window)
        DestroyWindow(m_window);
    if (m_font)
        DeleteObject(m_font);
    if (m_tabIcons)
        ImageList_Destroy(m_tabIcons);
}

int MainWindow::Scaled(int logical) const { return MulDiv(logical, int(std::lround(m_scale * 96.0)), 96); }

bool MainWindow::Create()
{
    INITCOMMONCONTROLSEX controls {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    WNDCLASSEXW main {};
    main.cbSize = sizeof main;
    main.lpfnWndProc = WindowProc;
    main.hInstance = m_instance;
    main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    main.hIcon = LoadIconW(m_instance, MAKEINTRESOURCEW(1));
    main.lpszClassName = kClassName;
    RegisterClassExW(&main);

    WNDCLASSEXW drawing {};
    drawing.cbSize = sizeof drawing;
    // A device context of its own: the presenter takes it once and keeps it.
    drawing.style = CS_OWNDC;
    drawing.lpfnWndProc = DrawingProc;
    drawing.hInstance = m_instance;
    drawing.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    drawing.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    drawing.lpszClassName = kDrawingClassName;
    RegisterClassExW(&drawing);

    DWORD const style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    m_window = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, L"Brevan Vantor", style, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr,
        nullptr, m_instance, this);
    if (!m_window)
        return false;
    UINT const dpi = GetDpiForWindow(m_window);
    m_scale = dpi > 0 ? double(dpi) / 96.0 : 1.0;

    RECT frame { 0, 0, Scaled(kClientWidth), Scaled(kClientHeight) };
    AdjustWindowRectExForDpi(&frame, style, FALSE, WS_EX_DLGMODALFRAME, dpi ? dpi : 96);
    int const width = frame.right - frame.left;
    int const height = frame.bottom - frame.top;
    RECT work {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(m_window, nullptr, work.left + (work.right - work.left - width) / 2, work.top + (work.bottom - work.top - height) / 2,
        width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    BuildControls();
    m_accelerators = BuildAccelerators();

    m_display = m_platform.makeDisplayFacts ? m_platform.makeDisplayFacts(m_window) : nullptr;
    m_presenter = std::make_unique<present::DibPresenter>(m_drawing, kPanelInset, kPanelInset, m_scale);
    if (m_platform.makeRetraceDevice)
        m_retraceDevice = m_platform.makeRetraceDevice(m_drawing);
    m_ownMessageBoxes = std::make_unique<message::Win32MessageBoxes>(m_window);

    projector::ProjectorParts parts;
    parts.presenter = m_presenter.get();
    parts.device = m_retraceDevice.get();
    parts.process = m_platform.process;
    parts.canvasMessages = m_platform.messageBoxes;
    parts.ownMessages = m_ownMessageBoxes.get();
    parts.refreshHz = m_display ? m_display->refreshHz() : 0;
    // The priorities retrace mode restores are read here, on the window thread.
    m_projector = std::make_unique<projector::Projector>(parts);
    m_projector->AddObserver(this);

    ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateWindow(m_window);
    // The first idle moment: once the window is shown and the queue is empty.
    PostMessageW(m_window, kFirstIdleMessage, 0, 0);
    return true;
}

void MainWindow::BuildControls()
{
    NONCLIENTMETRICSW metrics {};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, UINT(std::lround(m_scale * 96.0)));
    m_font = CreateFontIndirectW(&metrics.lfMessageFont);

    m_tabs = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, Scaled(kClientWidth),
        Scaled(kTabsHeight), m_window, nullptr, m_instance, nullptr);
    SendMessageW(m_tabs, WM_SETFONT, WPARAM(m_font), TRUE);
    m_tabIcons = MakeTabIcons(Scaled(16));
    SendMessageW(m_tabs, TCM_SETIMAGELIST, 0, LPARAM(m_tabIcons));
    for (int i = 0; i <= kTestCount; ++i) {
        TCITEMW item {};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.iImage = i;
        item.pszText = const_cast<wchar_t*>(kTabCaptions[i]);
        SendMessageW(m_tabs, TCM_INSERTITEMW, WPARAM(i), LPARAM(&item));
    }

    m_panel = CreateWindowExW(WS_EX_STATICEDGE, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, Scaled(4),
        Scaled(kTabHeaderHeight), Scaled(756), Scaled(422), m_tabs, nullptr, m_instance, nullptr);
    m_drawing = CreateWindowExW(0, kDrawingClassName, L"", WS_CHILD | WS_VISIBLE, Scaled(kPanelInset), Scaled(kPanelInset),
        Scaled(756 - 2 * kPanelInset), Scaled(422 - 2 * kPanelInset), m_panel, nullptr, m_instance, this);

    m_manualText = CreateWindowExW(0, L"STATIC",
        L"This system shows no web pages inside the program. The manual opens in your web browser, from a copy of its page in the "
        L"temporary folder.",
        WS_CHILD | SS_CENTER, Scaled(kPanelInset + 100), Scaled(150), Scaled(532 - 2 * kPanelInset), Scaled(40), m_panel, nullptr,
        m_instance, nullptr);
    SendMessageW(m_manualText, WM_SETFONT, WPARAM(m_font), TRUE);
    m_manualButton = CreateWindowExW(0, L"BUTTON", L"Open the manual", WS_CHILD | BS_PUSHBUTTON, Scaled(318), Scaled(200), Scaled(120),
        Scaled(26), m_window, HMENU(UINT_PTR(kManualButton)), m_instance, nullptr);
    SendMessageW(m_manualButton, WM_SETFONT, WPARAM(m_font), TRUE);

    m_status = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, Scaled(kTabsHeight + kSpacerHeight),
        Scaled(kClientWidth), Scaled(kStatusHeight), m_window, nullptr, m_instance, nullptr);
    SendMessageW(m_status, WM_SETFONT, WPARAM(m_font), TRUE);
    // One part across the whole bar, so the line reads back with WM_GETTEXT.
    int const parts[1] = { -1 };
    SendMessageW(m_status, SB_SETPARTS, 1, LPARAM(parts));
}

HACCEL MainWindow::BuildAccelerators() const
{
    std::vector<ACCEL> table;
    for (projector::Command const& command : projector::Commands()) {
        for (projector::Shortcut key : command.keys) {
            WORD const vk = virtualKey(key.key);
            if (!vk)
                continue;
            BYTE flags = FVIRTKEY;
            if (key.modifiers != projector::Modifiers::None)
                flags |= FCONTROL;
            if (key.modifiers == projector::Modifiers::CtrlShift)
                flags |= FSHIFT;
            bool duplicate = false;
            for (ACCEL const& entry : table)
                duplicate = duplicate || (entry.key == vk && entry.fVirt == flags);
            if (!duplicate)
                table.push_back(ACCEL { flags, vk, WORD(kCommandBase + WORD(command.id)) });
        }
    }
    for (int i = 0; i <= kTestCount; ++i)
        table.push_back(ACCEL { BYTE(FVIRTKEY | FALT), WORD(kTabLetters[i]), WORD(kTabBase + i) });
    return CreateAcceleratorTableW(table.data(), int(table.size()));
}

int MainWindow::Run()
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (m_accelerators && m_window && TranslateAcceleratorW(m_window, m_accelerators, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return int(message.wParam);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->m_window)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::DrawingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_ERASEBKGND:
        // The planes cover the whole area; erasing would flash black between them.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        // While the clock runs the next tick paints anyway; while it is stopped, the last plane is
        // shown again. Either way only one thread draws at a time.
        if (self && self->m_projector && !self->m_projector->Running() && self->m_presenter)
            self->m_presenter->repaint();
        return 0;
    }
    case WM_CONTEXTMENU:
        // A right-click anywhere on the window opens the menu.
        if (self)
            return self->Handle(message, wParam, lParam);
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kFirstIdleMessage:
        FirstIdle();
        return 0;
    case WM_COMMAND: {
        WORD const id = LOWORD(wParam);
        if (id >= kCommandBase && id < kCommandBase + projector::Commands().size()) {
            Perform(projector::Commands()[id - kCommandBase]);
            return 0;
        }
        if (id >= kTabBase && id <= kTabBase + kTestCount) {
            int const tab = id - kTabBase;
            SendMessageW(m_tabs, TCM_SETCURSEL, WPARAM(tab), 0);
            TabsChange(tab);
            return 0;
        }
        if (id == kManualButton) {
            OpenManual();
            return 0;
        }
        break;
    }
    case WM_NOTIFY: {
        auto const* header = reinterpret_cast<NMHDR const*>(lParam);
        if (header->hwndFrom == m_tabs && header->code == TCN_SELCHANGE) {
            TabsChange(int(SendMessageW(m_tabs, TCM_GETCURSEL, 0, 0)));
            return 0;
        }
        break;
    }
    case WM_CONTEXTMENU: {
        POINT where { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        // From the keyboard (Shift+F10, the menu key) there is no point: the menu opens at the cursor.
        if (where.x == -1 && where.y == -1)
            GetCursorPos(&where);
        ShowPopup(where);
        return 0;
    }
    case WM_CLOSE:
        // The clock stops before the window goes, so no tick draws into a dying window.
        if (m_projector)
            m_projector->Stop();
        DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        m_window = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

// The pop-up menu is built afresh from the command table each time it opens, with the marks and
// enabled states the projector's state gives and the sub-menus its rules show.
void MainWindow::ShowPopup(POINT where)
{
    projector::ProjectorState const state = m_projector->Snapshot();
    HMENU root = CreatePopupMenu();
    std::vector<HMENU> open { root };
    std::vector<bool> shown { true };
    for (projector::MenuItem const& item : projector::PopupMenu()) {
        HMENU menu = open.back();
        switch (item.kind) {
        case projector::MenuItemKind::SubmenuBegin: {
            HMENU sub = CreatePopupMenu();
            bool const visible = shown.back() && (!item.visible || item.visible(state));
            if (visible)
                AppendMenuW(menu, MF_POPUP | MF_STRING, UINT_PTR(sub), Widen(item.caption).c_str());
            open.push_back(sub);
            shown.push_back(visible);
            break;
        }
        case projector::MenuItemKind::SubmenuEnd:
            if (!shown.back())
                DestroyMenu(open.back());
            open.pop_back();
            shown.pop_back();
            break;
        case projector::MenuItemKind::Separator:
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            break;
        case projector::MenuItemKind::Command: {
            projector::Command const& command = projector::CommandFor(item.command);
            UINT flags = MF_STRING;
            if (command.checked && command.checked(state))
                flags |= MF_CHECKED;
            if (command.enabled && !command.enabled(state))
                flags |= MF_GRAYED;
            std::wstring text = Widen(command.caption);
            if (std::wstring key = shortcutText(command.keys[0]); !key.empty())
                text += L"\t" + key;
            AppendMenuW(menu, flags, kCommandBase + UINT(command.id), text.c_str());
            break;
        }
        }
    }
    m_projector->MenuOpened();
    SetForegroundWindow(m_window);
    TrackPopupMenu(root, TPM_RIGHTBUTTON, where.x, where.y, 0, m_window, nullptr);
    DestroyMenu(root);
}

void MainWindow::Perform(projector::Command const& command)
{
    if (command.run) {
        command.run(*m_projector);
        return;
    }
    switch (command.tool) {
    case projector::Tool::Capture:
        Capture();
        break;
    case projector::Tool::Profile:
        Profile();
        break;
    case projector::Tool::DisplayCheck:
        // Watching the blanks needs the display server's blank stamps, which only the X11 build
        // gathers so far: say so rather than show figures this window cannot measure.
        m_ownMessageBoxes->show("The Display Check is not available on Windows yet.", "Vantor", message::Icon::Information);
        break;
    case projector::Tool::Pursuit:
        // The pursuit view is the Linux window's so far; a shortcut that did nothing would look broken.
        m_ownMessageBoxes->show("The Pursuit View is not available on Windows yet.", "Vantor", message::Icon::Information);
        break;
    case projector::Tool::None:
        break;
    }
}

void MainWindow::FirstIdle()
{
    if (!m_firstIdlePending)
        return;
    m_firstIdlePending = false;
    FormResize();
    m_projector->Stop();
    ShowDocumentation(false);
    m_projector->Select(0);
    m_projector->FindRetraceTool();
    if (m_projector->Retrace().State() != projector::RetraceState::Absent)
        m_projector->Install(projector::InstallKind::Silent);
}

void MainWindow::FormResize()
{
    RECT panel {};
    GetClientRect(m_panel, &panel);
    // The canvas works in logical pixels; the presenter scales each plane to the device.
    int const width = int(std::lround((panel.right - panel.left) / m_scale)) - 2 * kPanelInset;
    int const height = int(std::lround((panel.bottom - panel.top) / m_scale)) - 2 * kPanelInset;
    auto hold = m_projector->HoldTicks();
    MoveWindow(m_drawing, Scaled(kPanelInset), Scaled(kPanelInset), Scaled(std::max(width, 0)), Scaled(std::max(height, 0)), TRUE);
    m_projector->Fit(width, height, kPanelInset, kPanelInset);
}

void MainWindow::TabsChange(int index)
{
    m_projector->Stop();
    if (index >= kDocumentationTab) {
        ShowDocumentation(true);
        m_projector->ShowDocumentation();
        return;
    }
    ShowDocumentation(false);
    m_projector->Select(index);
}

// The page takes the drawing area's place: in the browser control where the system has an HTML
// engine, else as a note that offers to open the page in the user's browser (ManualView).
void MainWindow::ShowDocumentation(bool show)
{
    if (show && !m_manualShow)
        ChooseManualView();
    bool const inControl = m_manualShow == ManualShow::InControl;
    ShowWindow(m_drawing, show ? SW_HIDE : SW_SHOW);
    if (m_manualBrowser)
        ShowWindow(m_manualBrowser, show && inControl ? SW_SHOW : SW_HIDE);
    ShowWindow(m_manualText, show && !inControl ? SW_SHOW : SW_HIDE);
    ShowWindow(m_manualButton, show && !inControl ? SW_SHOW : SW_HIDE);
    if (show && !inControl)
        SetWindowPos(m_manualButton, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    else if (!show)
        SetFocus(m_window);
}

// Asks the system for its HTML engine once, and makes the browser control over the drawing area
// where there is one; a control the system will not make leaves the offer of the browser.
void MainWindow::ChooseManualView()
{
    wchar_t program[MAX_PATH + 1] {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    ManualView const view = win32::ChooseManualView(program, DetectBrowserEngine());
    if (view.show == ManualShow::InControl) {
        RECT bounds {};
        GetClientRect(m_drawing, &bounds);
        MapWindowPoints(m_drawing, m_panel, reinterpret_cast<POINT*>(&bounds), 2);
        m_manualBrowser = CreateBrowserControl(m_panel, bounds, view.address);
    }
    m_manualShow = m_manualBrowser ? ManualShow::InControl : ManualShow::OfferBrowser;
}

// Copies the page (resource 1000) and its image (resource 1001, which the page names "1001") into
// a folder of the temporary folder and opens the page there.
void MainWindow::OpenManual()
{
    wchar_t temp[MAX_PATH + 1] {};
    if (!GetTempPathW(MAX_PATH, temp))
        return;
    std::wstring const folder = std::wstring(temp) + L"korale-manual\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring page;
    for (int id : { 1000, 1001 }) {
        HRSRC found = FindResourceW(m_instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10)); // RT_RCDATA
        HGLOBAL loaded = found ? LoadResource(m_instance, found) : nullptr;
        void const* bytes = loaded ? LockResource(loaded) : nullptr;
        if (!bytes)
            return;
        std::wstring const file = folder + (id == 1000 ? L"1000.html" : L"1001");
        HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE)
            return;
        DWORD written = 0;
        WriteFile(out, bytes, SizeofResource(m_instance, found), &written, nullptr);
        CloseHandle(out);
        if (id == 1000)
            page = file;
    }
    ShellExecuteW(m_window, L"open", page.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
}

void MainWindow::UpdateStatus()
{
    // The user's decimal separator, as the status line shows numbers.
    wchar_t point[8] {};
    char32_t separator = U'.';
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, point, 8) > 0 && point[0])
        separator = char32_t(point[0]);
    std::wstring const line = Widen(m_projector->StatusText(separator));
    SendMessageW(m_status, SB_SETTEXTW, 0, LPARAM(line.c_str()));
}

void MainWindow::ProjectorChanged(projector::Change change)
{
    // The window repaints between the clock's stop and the stopped picture's next plane; every
    // other change shows in the status line.
    if (change == projector::Change::Stopped)
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    else
        UpdateStatus();
}

// The capture's file name by the first rule that applies: the settings dialog while "Show this
// dialog" is checked, else the save-file dialog while "Prompt for a filename" is, else the first
// free numbered name while "Auto-number filename" is, else the default name beside the program.
// The dialog's check marks last for the run, whichever button closes it.
std::string MainWindow::ChooseCaptureName()
{
    wchar_t program[MAX_PATH + 1] {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    CaptureNames names(Narrow(program));
    if (m_captureShowDialog) {
        ModalDialog dialog(m_window, L"Capture Settings", 230, 201, m_font, m_scale);
        dialog.Add(L"STATIC", L"When a capture is requested:", 0, 10, 10, 200, 13);
        HWND show = dialog.Add(L"BUTTON", L"Show this dialog", BS_AUTOCHECKBOX | WS_TABSTOP, 20, 35, 160, 17, 101);
        HWND prompt = dialog.Add(L"BUTTON", L"Prompt for a filename", BS_AUTOCHECKBOX | WS_TABSTOP, 20, 55, 160, 17, 102);
        HWND number = dialog.Add(L"BUTTON", L"Auto-number filename", BS_AUTOCHECKBOX | WS_TABSTOP, 20, 75, 160, 17, 103);
        dialog.Add(L"STATIC", L"Capture will be saved as:", 0, 10, 105, 200, 13);
        HWND name = dialog.Add(L"EDIT", Widen(names.DefaultName()), ES_AUTOHSCROLL | WS_TABSTOP, 20, 125, 190, 21, 104, WS_EX_CLIENTEDGE);
        HWND ok = dialog.Add(L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 20, 165, 75, 25, IDOK);
        dialog.Add(L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 135, 165, 75, 25, IDCANCEL);
        SendMessageW(show, BM_SETCHECK, m_captureShowDialog ? BST_CHECKED : BST_UNCHECKED, 0);
        SendMessageW(prompt, BM_SETCHECK, m_capturePrompt ? BST_CHECKED : BST_UNCHECKED, 0);
        SendMessageW(number, BM_SETCHECK, m_captureAutoNumber ? BST_CHECKED : BST_UNCHECKED, 0);
        int const answer = dialog.Show(ok);
        m_captureShowDialog = SendMessageW(show, BM_GETCHECK, 0, 0) == BST_CHECKED;
        m_capturePrompt = SendMessageW(prompt, BM_GETCHECK, 0, 0) == BST_CHECKED;
        m_captureAutoNumber = SendMessageW(number, BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (answer != IDOK)
            return {};
        // The name as typed, without an extension added.
        wchar_t typed[MAX_PATH + 1] {};
        GetWindowTextW(name, typed, MAX_PATH);
        return Narrow(typed);
    }
    if (m_capturePrompt) {
        wchar_t chosen[MAX_PATH + 1] {};
        std::wstring const suggested = Widen(names.DefaultName());
        suggested.copy(chosen, MAX_PATH);
        OPENFILENAMEW dialog {};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = m_window;
        dialog.lpstrFilter = L"Bitmaps (*.bmp)\0*.bmp\0All files (*.*)\0*.*\0";
        dialog.lpstrFile = chosen;
        dialog.nMaxFile = MAX_PATH;
        dialog.lpstrDefExt = L"bmp";
        dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
        return GetSaveFileNameW(&dialog) ? Narrow(chosen) : std::string();
    }
    if (m_captureAutoNumber)
        return names.NumberedName();
    return names.DefaultName();
}

// The whole window as the screen shows it (its visible frame, without an invisible border or
// shadow), with the ticks held off. Before the grab the window
// repaints what a just-closed dialog uncovered: without a compositor (Wine on a plain X server) the
// screen keeps no pixels of a covered window. A saved capture beeps, a failed one says so.
void MainWindow::Capture()
{
    std::string const name = ChooseCaptureName();
    if (name.empty())
        return;
    bool saved = false;
    {
        auto hold = m_projector->HoldTicks();
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        m_presenter->repaint();
        m_presenter->finish();
        RECT const frame = win32::VisibleFrame(m_window);
        int const width = frame.right - frame.left;
        int const height = frame.bottom - frame.top;
        int error = 0;
        std::unique_ptr<raster::Surface> picture = raster::Surface::create(width, height, error);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height; // bottom-up, as the surface keeps its rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (picture && dib) {
            HGDIOBJ previous = SelectObject(memory, dib);
            BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
            GdiFlush();
            std::memcpy(picture->bits(), bits, picture->byteSize());
            for (size_t i = 0; i < picture->pixelCount(); ++i)
                picture->bits()[i] &= 0x00FFFFFF;
            SelectObject(memory, previous);
            saved = raster::BmpWriter::Write(name, *picture).status == raster::BmpWriter::Status::Written;
        }
        if (dib)
            DeleteObject(dib);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
    if (saved)
        MessageBeep(MB_OK);
    else
        m_ownMessageBoxes->show("Cannot create file " + name, "Vantor", message::Icon::None);
}

// The projector's loop with the tabs following it, then the report in the title the report has.
void MainWindow::Profile()
{
    int const remembered = int(SendMessageW(m_tabs, TCM_GETCURSEL, 0, 0));
    SendMessageW(m_status, SB_SETTEXTW, 0, LPARAM(L"Please, wait while profiling..."));
    std::array<int32_t, kTestCount> const rates = m_projector->Profile(
        projector::Projector::kProfileDurationMs, [] { return uint32_t(GetTickCount()); },
        [this](int32_t picture) {
            SendMessageW(m_tabs, TCM_SETCURSEL, WPARAM(picture), 0);
            UpdateWindow(m_tabs);
            UpdateWindow(m_status);
        });
    SendMessageW(m_tabs, TCM_SETCURSEL, WPARAM(remembered), 0);
    TabsChange(remembered);
    m_projector->Start();

    std::string report;
    for (int picture = 0; picture < kTestCount; ++picture)
        report += profile_report::RateLine(Narrow(kTabCaptions[picture]), rates[size_t(picture)], picture == WheelTestNo ? "fps" : "pps")
            + "\r\n";
    int const width = m_display ? m_display->width() : 0;
    int const height = m_display ? m_display->height() : 0;
    int const depth = m_display ? m_display->bitsPerPixel() : 0;
    report += "\r\n" + profile_report::DisplayModeLine(width, height, depth, m_projector->RefreshHz());
    // The report in a memo, in a fixed-pitch face so the colons line up, sized to its lines.
    HFONT fixed = CreateFontW(-Scaled(13), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
    int const lines = kTestCount + 2;
    int const reportHeight = std::max(136, lines * 16 + 12);
    ModalDialog dialog(m_window, L"Profile", 236, reportHeight, m_font, m_scale);
    HWND memo = dialog.Add(
        L"EDIT", Widen(report), ES_MULTILINE | ES_AUTOVSCROLL | WS_TABSTOP, 4, 4, 228, reportHeight - 8, 105, WS_EX_CLIENTEDGE);
    SendMessageW(memo, WM_SETFONT, WPARAM(fixed), TRUE);
    SendMessageW(memo, EM_SETSEL, 0, 0);
    dialog.Show(memo);
    DeleteObject(fixed);
}

}
