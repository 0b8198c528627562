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

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class QStatusBar;
class QTabBar;
class QTextBrowser;
class CDlpCanvas;
class CNbcTimer;
class DrawingArea;
class PaintPanel;
class PursuitWindow;
class TabControl;

class TMainForm final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 764;
    static constexpr int kClientHeight = 486;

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

    // Controls.
    TabControl* TabsPanel { nullptr };
    QTabBar* Tabs { nullptr };
    PaintPanel* PaintBox { nullptr };
    DrawingArea* Drawing { nullptr };
    QTextBrowser* WB { nullptr };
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

    MainFormPlatform const& Platform() const { return m_platform; }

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
    QAction* AddAction(char const* name, QString const& caption, void (TMainForm::*handler)());
    enum class Mark { Kept, AutoCheck };
    void SetMarkable(QAction* action, Mark mark);
    void ChangeClock(double hz);
    void SetSegments(int32_t segments, int32_t planes);
    enum class Param { First, Second };
    enum class Direction { Up, Down };
    void ChangeParam(Param param, Direction direction);
    void OnDrawingExposed();
    void actVRInstallChosen() { actVRInstallExecute(0); }

    MainFormPlatform m_platform;
    std::unique_ptr<present::Presenter> m_presenter;
    bool m_inTabChange { false };
};

// The clock's callback: one Step of the canvas given as context, on the clock thread.
void TimerTick(CNbcTimer* clock, void* context);
