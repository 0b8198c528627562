// TMainForm: the one main window. It shows the projector (projector/Projector.h), which owns the
// canvas, the clock, the rate, the wheel layout, the picture and the retrace mode: the window builds
// its actions, keys and pop-up menu from the core's command table and turns them into the
// projector's verbs, fits the back buffer to the drawing panel at the first idle moment, and shows
// the status line whenever the projector says something changed. It keeps widgets, never state.
//
// Every tick goes from the clock thread straight to the canvas and through the presenter into the
// drawing area's native window: no event is posted and no widget repaints for a tick. Everything
// else here runs on the window thread.
#pragma once

#include "app/MainFormPlatform.h"
#include "projector/Commands.h"
#include "projector/Projector.h"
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
class DisplayCheckWindow;
class DrawingArea;
class PaintPanel;
class PursuitWindow;
class TabControl;
namespace tools {
class Profiler;
class WindowCapture;
}

class TMainForm final : public QWidget, private projector::ProjectorObserver {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 764;
    static constexpr int kClientHeight = 486;
    // The tabs: one per picture, in picture order, then the documentation page.
    static constexpr int kDocumentationTab = 6;
    static constexpr int kTabCount = kDocumentationTab + 1;

    explicit TMainForm(MainFormPlatform platform, QWidget* owner = nullptr);
    ~TMainForm() override;

    // Runs the action named "act" + word the way a user's choice would, if it exists and is enabled.
    QAction* FindAction(QString const& word) const;
    void RunAction(QString const& word);
    void UpdateStatus();
    void ShowBrowser(bool show);

    // The program's behaviour; the handlers below are each a line that calls it.
    projector::Projector& Projector() { return *m_projector; }
    projector::Projector const& Projector() const { return *m_projector; }

    // Fields, in their order of construction.
    bool FirstIdlePending { true };
    int32_t PanelInset { 0 };
    present::Presenter* PaintDC { nullptr };
    QVariant DocumentUrl;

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

    // The action list, in the command table's order; FindAction looks actions up by name.
    QList<QAction*> ActionList;

    // The pursuit view, once opened; it follows every UpdateStatus.
    PursuitWindow* Pursuit { nullptr };
    // The display check, once opened.
    DisplayCheckWindow* DisplayCheck { nullptr };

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
    void actVRInstallExecute();
    void actVRUninstallExecute();
    void actVRToggleExecute();
    void actPursuitExecute();
    void actDisplayCheckExecute();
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
    void ProjectorChanged(projector::Change change) override;
    // Runs a command of the core's table: its projector verb, or the tool the window owns for it.
    void Perform(projector::Command const& command);
    enum class MarksScope { Visibility, Everything };
    void ApplyMarks(MarksScope scope);
    void OnDrawingExposed();
    // Shows the window's own messages: owned by the window where the platform makes such boxes.
    message::MessageBoxes& OwnMessageBoxes();

    MainFormPlatform m_platform;
    std::unique_ptr<present::Presenter> m_presenter;
    std::unique_ptr<message::MessageBoxes> m_ownMessageBoxes;
    std::unique_ptr<retrace::RetraceDevice> m_retraceDevice;
    std::unique_ptr<projector::Projector> m_projector;
    // Shared pointers so this header need not see the tools' classes.
    std::shared_ptr<tools::Profiler> m_profileTool;
    std::shared_ptr<tools::WindowCapture> m_captureTool;
};
