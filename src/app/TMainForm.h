// TMainForm: the one main window. It owns the renderer (CDlpCanvas) and the precision clock
// (CNbcTimer), fits the back buffer to the drawing panel at the first idle moment, and holds the
// commands: the run control (Start, Stop, Forward), the clock, segment and parameter commands, the
// pop-up menu, the tabs and the status line.
//
// Every tick goes from the clock thread straight to the canvas and through the presenter into the
// drawing area's native window: no event is posted and no widget repaints for a tick. Everything
// else here runs on the window thread. The clock is destroyed before the canvas.
#pragma once

#include "app/MainFormPlatform.h"
#include "tools/DocumentationView.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QStatusBar;
class QTabBar;
class CDlpCanvas;
class CNbcTimer;
class DrawingArea;
class PaintPanel;
class PursuitWindow;
class TabControl;
namespace tools {
class Profiler;
class WindowCapture;
}

class TMainForm final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 764;
    static constexpr int kClientHeight = 486;
    // The tabs: one per picture, in picture order, then the documentation page.
    static constexpr int kDocumentationTab = 6;
    static constexpr int kTabCount = kDocumentationTab + 1;
    // The status line's hint until the first pop-up: it tells a new user where the menu is.
    static constexpr char const* kFirstHint = "(RIGHT-CLICK FOR OPTIONS)";

    explicit TMainForm(MainFormPlatform platform, QWidget* owner = nullptr);
    ~TMainForm() override;

    // Runs the action named "act" + word the way a user's choice would, if it exists and is enabled.
    QAction* FindAction(QString const& word) const;
    void RunAction(QString const& word);
    void UpdateStatus();
    void ShowBrowser(bool show);

    // Fields, in their order of construction.
    intptr_t ProcessHandle { 0 };
    intptr_t ThreadHandle { 0 };
    uint32_t SavedPriorityClass { 0 };
    int32_t SavedThreadPriority { 0 };
    int32_t DriverHandle { -1 };
    bool FirstIdlePending { true };
    QString HintText;
    int32_t PanelInset { 0 };
    present::Presenter* PaintDC { nullptr };
    int32_t RefreshHz { 0 };
    double ClockHz { 0 };
    std::unique_ptr<CDlpCanvas> Canvas;
    std::unique_ptr<CNbcTimer> Clock;
    QVariant DocumentUrl;
    // Where the first idle step found the registration tool; the retrace commands start it from there.
    std::string RetraceTool;

    // Controls.
    TabControl* TabsPanel { nullptr };
    QTabBar* Tabs { nullptr };
    PaintPanel* PaintBox { nullptr };
    DrawingArea* Drawing { nullptr };
    DocumentationView* WB { nullptr };
    QWidget* Panel1 { nullptr };
    QStatusBar* StatusBar { nullptr };
    QMenu* pupMain { nullptr };
    QMenu* mitVRetrace { nullptr };

    // The action list, in its order, and each action by name.
    QList<QAction*> ActionList;
    QAction* actStart { nullptr };
    QAction* actStop { nullptr };
    QAction* actForward { nullptr };
    QAction* actClkMin { nullptr };
    QAction* actClkRst { nullptr };
    QAction* actClkDbl { nullptr };
    QAction* actClkDec { nullptr };
    QAction* actClkInc { nullptr };
    QAction* actClkFine { nullptr };
    QAction* actSeg3 { nullptr };
    QAction* actSeg4 { nullptr };
    QAction* actSeg5 { nullptr };
    QAction* actSeg6 { nullptr };
    QAction* actVar1Inc { nullptr };
    QAction* actVar1Dec { nullptr };
    QAction* actVar2Inc { nullptr };
    QAction* actVar2Dec { nullptr };
    QAction* actCapture { nullptr };
    QAction* actProfile { nullptr };
    QAction* actVRInstall { nullptr };
    QAction* actVRUninstall { nullptr };
    QAction* actVRToggle { nullptr };
    QAction* actPursuit { nullptr };

    // The pursuit view, once opened; it follows every UpdateStatus.
    PursuitWindow* Pursuit { nullptr };

    // How an action's check mark behaves: none; kept (set only where the commands say, not flipped
    // by choosing the item); or flipped by every use before the handler runs.
    enum class Mark { None, Kept, AutoCheck };

    // The Profile and Capture commands' tools, made on first use (TMainFormTools.cpp).
    tools::Profiler& ProfileTool();
    tools::WindowCapture& CaptureTool();

public slots:
    void FirstIdle();
    void FormResize();
    void actStartExecute();
    void actStopExecute();
    void actForwardExecute();
    void actClkMinExecute();
    void actClkRstExecute();
    void actClkDblExecute();
    void actClkDecExecute();
    void actClkIncExecute();
    void actClkFineExecute();
    void actSeg3Execute();
    void actSeg4Execute();
    void actSeg5Execute();
    void actSeg6Execute();
    void actVar1IncExecute();
    void actVar1DecExecute();
    void actVar2IncExecute();
    void actVar2DecExecute();
    void actCaptureExecute();
    void actProfileExecute();
    void actVRInstallExecute(intptr_t sender = 0);
    void actVRUninstallExecute();
    void actVRToggleExecute();
    // Install as chosen by the user (not the silent attempt at start-up).
    void actVRInstallChosen() { actVRInstallExecute(0); }
    void actPursuitExecute();
    void pupMainPopup();
    void TabsChange(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildControls();
    void BuildActions();
    void BuildMenu();
    void ChangeClock(double hz);
    void SetSegments(int32_t segments, int32_t planes);
    enum class Param { First, Second };
    enum class Direction { Up, Down };
    void ChangeParam(Param param, Direction direction);
    void OnDrawingExposed();
    // Shows the window's own messages: owned by the window where the platform makes such boxes.
    message::MessageBoxes& OwnMessageBoxes();

    MainFormPlatform m_platform;
    std::unique_ptr<present::Presenter> m_presenter;
    std::unique_ptr<message::MessageBoxes> m_ownMessageBoxes;
    std::unique_ptr<retrace::RetraceDevice> m_retraceDevice;
    // Shared pointers so this header need not see the tools' classes.
    std::shared_ptr<tools::Profiler> m_profileTool;
    std::shared_ptr<tools::WindowCapture> m_captureTool;
};
