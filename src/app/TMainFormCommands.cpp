// TMainForm commands: the action list with its shortcuts, the pop-up menu and its marks, the
// clock, segment and parameter commands and the tab change.
//
// Every command that changes the clock frequency or the picture follows the restart pattern: run
// "Stop", change the value, run "Start". Segment and parameter commands change the canvas while
// ticks go on; the canvas reads them at its next Step.
#include "app/TMainForm.h"

#include "render/CDlpCanvas.h"
#include "timing/CNbcTimer.h"
#include "tools/Profiler.h"
#include "tools/PursuitWindow.h"
#include "tools/WindowCapture.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTabBar>
#include <cmath>

namespace {

constexpr QKeyCombination kNoKey {};
constexpr QKeyCombination ctrl(Qt::Key key) { return QKeyCombination(Qt::ControlModifier, key); }
constexpr QKeyCombination shiftCtrl(Qt::Key key) { return QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, key); }

// One line per action, in the order of the action list. Each shortcut a layout can produce is listed
// once, and no key press matches two entries: on X11 one press reaches Qt as every combination the
// layout allows (Ctrl+Shift+= also as Ctrl++), and two matching entries make the press ambiguous, so
// that it runs nothing. Decrease and Increase are the main keyboard's minus key and the key that
// carries = and + (on a German layout an unshifted +).
struct ActionRow {
    char const* name;
    char const* caption;
    QKeyCombination keys[2];
    void (TMainForm::*handler)();
    QAction* TMainForm::*field;
    TMainForm::Mark mark;
};

using enum TMainForm::Mark;

ActionRow const kActions[] = {
    { "actStart", "Start", { Qt::Key_F7 }, &TMainForm::actStartExecute, &TMainForm::actStart, None },
    { "actStop", "Stop", { Qt::Key_F5 }, &TMainForm::actStopExecute, &TMainForm::actStop, None },
    { "actForward", "Forward", { Qt::Key_F6 }, &TMainForm::actForwardExecute, &TMainForm::actForward, None },
    { "actClkMin", "Minimize", { ctrl(Qt::Key_7) }, &TMainForm::actClkMinExecute, &TMainForm::actClkMin, None },
    { "actClkRst", "VSync", { ctrl(Qt::Key_8) }, &TMainForm::actClkRstExecute, &TMainForm::actClkRst, Kept },
    { "actClkDbl", "Double", { ctrl(Qt::Key_9) }, &TMainForm::actClkDblExecute, &TMainForm::actClkDbl, None },
    { "actClkDec", "Decrease", { ctrl(Qt::Key_Minus) }, &TMainForm::actClkDecExecute, &TMainForm::actClkDec, None },
    { "actClkInc", "Increase", { ctrl(Qt::Key_Equal), ctrl(Qt::Key_Plus) }, &TMainForm::actClkIncExecute, &TMainForm::actClkInc, None },
    { "actClkFine", "Fine-tune", { ctrl(Qt::Key_0) }, &TMainForm::actClkFineExecute, &TMainForm::actClkFine, AutoCheck },
    { "actSeg3", "[3]", { ctrl(Qt::Key_3) }, &TMainForm::actSeg3Execute, &TMainForm::actSeg3, Kept },
    { "actSeg4", "[4]", { ctrl(Qt::Key_4) }, &TMainForm::actSeg4Execute, &TMainForm::actSeg4, Kept },
    { "actSeg5", "[5]", { ctrl(Qt::Key_5) }, &TMainForm::actSeg5Execute, &TMainForm::actSeg5, Kept },
    { "actSeg6", "[6]", { ctrl(Qt::Key_6) }, &TMainForm::actSeg6Execute, &TMainForm::actSeg6, Kept },
    { "actVar1Inc", "#1 Increase", { ctrl(Qt::Key_Right) }, &TMainForm::actVar1IncExecute, &TMainForm::actVar1Inc, None },
    { "actVar1Dec", "#1 Decrease", { ctrl(Qt::Key_Left) }, &TMainForm::actVar1DecExecute, &TMainForm::actVar1Dec, None },
    { "actVar2Inc", "#2 Increase", { ctrl(Qt::Key_Up) }, &TMainForm::actVar2IncExecute, &TMainForm::actVar2Inc, None },
    { "actVar2Dec", "#2 Decrease", { ctrl(Qt::Key_Down) }, &TMainForm::actVar2DecExecute, &TMainForm::actVar2Dec, None },
    { "actCapture", "Capture", { ctrl(Qt::Key_C) }, &TMainForm::actCaptureExecute, &TMainForm::actCapture, None },
    { "actProfile", "Profile", { ctrl(Qt::Key_P) }, &TMainForm::actProfileExecute, &TMainForm::actProfile, None },
    { "actVRInstall", "Install", { kNoKey }, &TMainForm::actVRInstallChosen, &TMainForm::actVRInstall, None },
    { "actVRUninstall", "Uninstall", { kNoKey }, &TMainForm::actVRUninstallExecute, &TMainForm::actVRUninstall, None },
    // Shift+8 is '*' on most layouts; X11 reports the press as the shifted symbol.
    { "actVRToggle", "Toggle", { shiftCtrl(Qt::Key_8), shiftCtrl(Qt::Key_Asterisk) }, &TMainForm::actVRToggleExecute,
        &TMainForm::actVRToggle, Kept },
    // The pursuit view, last: the entries above keep the order and shortcuts the manual lists.
    { "actPursuit", "Pursuit View", { ctrl(Qt::Key_E) }, &TMainForm::actPursuitExecute, &TMainForm::actPursuit, None },
};

// Keypad keys are other keys than the main keyboard's digits, minus and plus, even though Qt reports
// them with the same key codes: Ctrl with the keypad's minus must not change the clock. The keypad's
// navigation keys (NumLock off) are the arrow keys themselves and keep their shortcuts.
bool isKeypadSymbol(QKeyEvent const& key)
{
    if (!(key.modifiers() & Qt::KeypadModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        return false;
    default:
        return true;
    }
}

}

void TMainForm::BuildActions()
{
    for (ActionRow const& row : kActions) {
        auto* action = new QAction(QString::fromLatin1(row.caption), this);
        action->setObjectName(QString::fromLatin1(row.name));
        action->setShortcutContext(Qt::WindowShortcut);
        QList<QKeySequence> shortcuts;
        for (QKeyCombination key : row.keys) {
            if (key != kNoKey)
                shortcuts << QKeySequence(key);
        }
        action->setShortcuts(shortcuts);
        action->setCheckable(row.mark != Mark::None);
        connect(action, &QAction::triggered, this, [this, action, handler = row.handler, mark = row.mark](bool checked) {
            // Check marks are set where the commands say (the pop-up, Fine-tune); choosing a marked
            // item must not flip its mark on the way.
            if (mark == Mark::Kept)
                action->setChecked(!checked);
            (this->*handler)();
        });
        addAction(action);
        ActionList.append(action);
        this->*row.field = action;
    }
    // The keypad filter sees every key before the shortcuts do, whichever widget has the focus.
    qApp->installEventFilter(this);
}

void TMainForm::BuildMenu()
{
    pupMain = new QMenu(this);
    pupMain->setObjectName(QStringLiteral("pupMain"));

    QMenu* clock = pupMain->addMenu(QStringLiteral("Clock Frequency"));
    clock->addActions({ actClkMin, actClkRst, actClkDbl, actClkFine });
    clock->addSeparator();
    clock->addActions({ actClkDec, actClkInc });

    QMenu* segments = pupMain->addMenu(QStringLiteral("Wheel Segments"));
    segments->addActions({ actSeg3, actSeg4, actSeg5, actSeg6 });

    QMenu* parameters = pupMain->addMenu(QStringLiteral("Test Parameters"));
    parameters->addActions({ actVar1Dec, actVar1Inc });
    parameters->addSeparator();
    parameters->addActions({ actVar2Dec, actVar2Inc });

    QMenu* autoplay = pupMain->addMenu(QStringLiteral("Auto-play"));
    autoplay->addActions({ actStop, actForward, actStart });

    mitVRetrace = pupMain->addMenu(QStringLiteral("Vertical Retrace"));
    mitVRetrace->setObjectName(QStringLiteral("mitVRetrace"));
    mitVRetrace->addAction(actVRToggle);
    mitVRetrace->addSeparator();
    mitVRetrace->addActions({ actVRInstall, actVRUninstall });
    mitVRetrace->menuAction()->setVisible(false);

    pupMain->addSeparator();
    pupMain->addAction(actProfile);
    pupMain->addSeparator();
    pupMain->addAction(actCapture);
    pupMain->addSeparator();
    pupMain->addAction(actPursuit);

    // An open menu takes the keyboard; the shortcuts must work all the same.
    for (QMenu* menu : { pupMain, clock, segments, parameters, autoplay, mitVRetrace })
        menu->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && isKeypadSymbol(*static_cast<QKeyEvent*>(event))) {
        // Claimed here, the press goes on as an ordinary key that nobody uses.
        event->accept();
        return true;
    }
    // Tabs change by click or Alt accelerator only; the wheel over the strip would flip pictures.
    if (event->type() == QEvent::Wheel && watched == Tabs)
        return true;
    if (event->type() != QEvent::KeyPress || !qobject_cast<QMenu*>(watched))
        return QWidget::eventFilter(watched, event);
    // An open menu takes the keyboard and the shortcuts with it; match the press here instead, as the
    // window would: exactly, and for a shifted symbol (Ctrl+Shift+= arriving as Ctrl+Shift++) also
    // without the Shift that produced it.
    auto* key = static_cast<QKeyEvent*>(event);
    if (isKeypadSymbol(*key))
        return QWidget::eventFilter(watched, event);
    QKeyCombination const pressed = key->keyCombination();
    QList<QKeySequence> candidates { QKeySequence(pressed) };
    if (pressed.keyboardModifiers() & Qt::ShiftModifier)
        candidates << QKeySequence(QKeyCombination(pressed.keyboardModifiers() & ~Qt::ShiftModifier, pressed.key()));
    for (QKeySequence const& candidate : candidates) {
        for (qsizetype i = ActionList.size() - 1; i >= 0; --i) {
            QAction* action = ActionList[i];
            if (!action->shortcuts().contains(candidate))
                continue;
            pupMain->close();
            if (action->isEnabled())
                action->trigger();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::pupMainPopup()
{
    actClkRst->setChecked(ClockHz == double(RefreshHz));
    int32_t segments = Canvas->Segments;
    actSeg3->setChecked(segments == 3);
    actSeg4->setChecked(segments == 4);
    actSeg5->setChecked(segments == 5);
    actSeg6->setChecked(segments == 6);
    if (mitVRetrace->menuAction()->isVisible()) {
        actVRInstall->setEnabled(DriverHandle == -1);
        actVRUninstall->setEnabled(!actVRInstall->isEnabled());
        actVRToggle->setEnabled(!actVRInstall->isEnabled());
        actVRToggle->setChecked(Canvas->RetraceHandle != -1);
    }
    if (HintText == QLatin1String(kFirstHint)) {
        HintText.clear();
        UpdateStatus();
    }
}

// The restart pattern for a new clock frequency. A value outside 1 to 280 Hz (or not a number)
// is refused silently, and nothing at all happens.
void TMainForm::ChangeClock(double hz)
{
    if (!(hz >= 1.0 && hz <= 280.0))
        return;
    RunAction(QStringLiteral("Stop"));
    ClockHz = hz;
    RunAction(QStringLiteral("Start"));
}

void TMainForm::actClkMinExecute()
{
    RunAction(QStringLiteral("Stop"));
    ClockHz = 1.0;
    RunAction(QStringLiteral("Start"));
}

void TMainForm::actClkRstExecute() { ChangeClock(double(RefreshHz)); }

void TMainForm::actClkDblExecute() { ChangeClock(double(int64_t(2) * RefreshHz)); }

void TMainForm::actClkDecExecute()
{
    double step = actClkFine->isChecked() ? 0.1 : 1.0;
    ChangeClock(double((long double)ClockHz - (long double)step));
}

void TMainForm::actClkIncExecute()
{
    double step = actClkFine->isChecked() ? 0.1 : 1.0;
    ChangeClock(double((long double)ClockHz + (long double)step));
}

void TMainForm::actClkFineExecute() { UpdateStatus(); }

void TMainForm::SetSegments(int32_t segments, int32_t planes)
{
    Canvas->Segments = segments;
    Canvas->Planes = planes;
    UpdateStatus();
}

void TMainForm::actSeg3Execute() { SetSegments(3, 3); }
void TMainForm::actSeg4Execute() { SetSegments(4, 4); }
void TMainForm::actSeg5Execute() { SetSegments(5, 5); }
void TMainForm::actSeg6Execute() { SetSegments(6, 3); }

void TMainForm::ChangeParam(Param param, Direction direction)
{
    int32_t test = Canvas->CurrentTest;
    TestParamRow& row = Canvas->TestParams[test];
    Relaxed<int32_t>& value = param == Param::First ? row.ParamValue1 : row.ParamValue2;
    int32_t limit = direction == Direction::Up ? (param == Param::First ? row.ParamMax1 : row.ParamMax2)
                                               : (param == Param::First ? row.ParamMin1 : row.ParamMin2);
    bool changed = false;
    if (direction == Direction::Up && value < limit) {
        value = value + 1;
        changed = true;
    } else if (direction == Direction::Down && value > limit) {
        value = value - 1;
        changed = true;
    }
    if (changed) {
        Canvas->FrameReady = false;
        if (param == Param::First && test == WheelTestNo)
            Canvas->SetClockHz(Canvas->ClockHz);
    }
    UpdateStatus();
}

void TMainForm::actVar1IncExecute() { ChangeParam(Param::First, Direction::Up); }
void TMainForm::actVar1DecExecute() { ChangeParam(Param::First, Direction::Down); }
void TMainForm::actVar2IncExecute() { ChangeParam(Param::Second, Direction::Up); }
void TMainForm::actVar2DecExecute() { ChangeParam(Param::Second, Direction::Down); }

void TMainForm::TabsChange(int index)
{
    RunAction(QStringLiteral("Stop"));
    if (index >= kDocumentationTab) {
        // The documentation page takes the drawing area; the clock stays stopped and the canvas
        // keeps the last picture.
        DocumentUrl.clear();
        DocumentUrl = DocumentationView::ResourceAddress(QCoreApplication::applicationFilePath(), DocumentationView::kPageId);
        ShowBrowser(true);
        WB->Navigate(DocumentUrl.toString());
        UpdateStatus();
        return;
    }
    ShowBrowser(false);
    Canvas->CurrentTest = index;
    Canvas->FrameReady = false;
    RunAction(QStringLiteral("Start"));
}

// The retrace commands are in TMainFormRetrace.cpp, the tools' in TMainFormTools.cpp.
void TMainForm::actCaptureExecute() { CaptureTool().Execute(); }
void TMainForm::actProfileExecute() { ProfileTool().Run(); }

void TMainForm::actPursuitExecute() { PursuitWindow::Open(Pursuit, { Canvas.get(), Clock.get(), Tabs, &OwnMessageBoxes() }, this); }
