// MainWindow: the main window of the Windows build, in plain Win32. Like the Qt window on Linux it
// only shows the projector (projector/Projector.h): its pop-up menu and accelerators come from the
// core's command table, each command runs a projector verb or one of the window's tools, and the
// status bar shows the projector's line whenever an observer call says something changed. It keeps
// controls, never state.
//
// Layout, in logical pixels scaled by the monitor's DPI: a client area of 764 x 486, the tab
// control above a 10-pixel spacer and a 25-pixel status bar, and in the tab page the drawing panel
// whose drawing area lies 12 pixels inside its edges. The drawing area is a window of its own with
// its own device context, which the presenter draws into from the clock thread.
#pragma once

#include "platform/display/DisplayFacts.h"
#include "platform/retrace/RetraceDevice.h"
#include "platform/win32/ManualView.h"
#include "projector/Commands.h"
#include "projector/Projector.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace win32 {

struct MainWindowPlatform {
    process::ProcessControl* process { nullptr };
    message::MessageBoxes* messageBoxes { nullptr }; // without an owner: the back buffer's error
    // Makes the retrace device for the drawing area's window.
    std::function<std::unique_ptr<retrace::RetraceDevice>(HWND drawing)> makeRetraceDevice;
    // Reads the display facts of the monitor that shows the window.
    std::function<std::unique_ptr<display::DisplayFacts>(HWND window)> makeDisplayFacts;
};

class MainWindow final : private projector::ProjectorObserver {
public:
    static constexpr int kClientWidth = 764;
    static constexpr int kClientHeight = 486;
    static constexpr int kTabsHeight = 451;
    static constexpr int kTabHeaderHeight = 25;
    static constexpr int kPanelInset = 12;
    static constexpr int kDocumentationTab = kTestCount;
    static constexpr wchar_t kClassName[] = L"VantorMainWindow";
    static constexpr wchar_t kDrawingClassName[] = L"VantorDrawingArea";
    // A command of the table arrives as WM_COMMAND with this plus its id.
    static constexpr WORD kCommandBase = 1000;

    MainWindow(HINSTANCE instance, MainWindowPlatform platform);
    ~MainWindow() override;
    MainWindow(MainWindow const&) = delete;
    MainWindow& operator=(MainWindow const&) = delete;

    // Creates the window and its controls and shows it at the centre of the screen. False when the
    // system refused a window.
    bool Create();
    // The message loop, with the accelerators of the command table; returns the exit code.
    int Run();

    HWND Handle() const { return m_window; }
    projector::Projector& Projector() { return *m_projector; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK DrawingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    int Scaled(int logical) const;
    void BuildControls();
    HACCEL BuildAccelerators() const;
    void ShowPopup(POINT where);
    void Perform(projector::Command const& command);
    void FirstIdle();
    void FormResize();
    void TabsChange(int index);
    void ShowDocumentation(bool show);
    void ChooseManualView();
    void OpenManual();
    void UpdateStatus();
    void ProjectorChanged(projector::Change change) override;

    void Capture();
    std::string ChooseCaptureName();
    void Profile();

    HINSTANCE m_instance;
    MainWindowPlatform m_platform;
    double m_scale { 1.0 };
    HWND m_window { nullptr };
    HWND m_tabs { nullptr };
    HWND m_panel { nullptr };
    HWND m_drawing { nullptr };
    HWND m_manualText { nullptr };
    HWND m_manualButton { nullptr };
    HWND m_manualBrowser { nullptr }; // the browser control, where the system has an engine
    std::optional<ManualShow> m_manualShow; // chosen when the tab is first shown
    HWND m_status { nullptr };
    HFONT m_font { nullptr };
    HIMAGELIST m_tabIcons { nullptr };
    HACCEL m_accelerators { nullptr };
    bool m_firstIdlePending { true };
    // The capture settings, kept for the run: the dialog shows at first.
    bool m_captureShowDialog { true };
    bool m_capturePrompt { false };
    bool m_captureAutoNumber { false };
    std::unique_ptr<display::DisplayFacts> m_display;
    std::unique_ptr<present::Presenter> m_presenter;
    std::unique_ptr<message::MessageBoxes> m_ownMessageBoxes;
    std::unique_ptr<retrace::RetraceDevice> m_retraceDevice;
    std::unique_ptr<projector::Projector> m_projector;
};

}
