// TMainForm commands: the action list with its shortcuts, the pop-up menu and its marks, the
// clock, segment and parameter commands and the tab change.
//
// Every command that changes the clock frequency or the picture follows the restart pattern: run
// "Stop", change the value, run "Start". Segment and parameter commands change the canvas while
// ticks go on; the canvas reads them at its next Step.
#include "app/TMainForm.h"

#include "render/CDlpCanvas.h"
#include "timing/CNbcTimer.h"
#include "tools/PursuitWindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTabBar>
#include <cmath>

namespace {

QKeySequence ctrl(int key) { return QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(key))); }

}

QAction* TMainForm::AddAction(char const* name, QString const& caption, void (TMainForm::*handler)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, action, handler](bool checked) {
        // Check marks are set where the commands say (the pop-up, Fine-tune); choosing a marked
        // item must not flip its mark on the way.
        if (action->isCheckable() && action->property("keptMark").toBool())
            action->setChecked(!checked);
        (this->*handler)();
    });
    addAction(action);
    ActionList.append(action);
    return action;
}

void TMainForm::SetMarkable(QAction* action, Mark mark)
{
    action->setCheckable(true);
    action->setProperty("keptMark", mark == Mark::Kept);
}

void TMainForm::BuildActions()
{
    actStart = AddAction("actStart", QStringLiteral("Start"), &TMainForm::actStartExecute);
    actStart->setShortcut(Qt::Key_F7);
    actStop = AddAction("actStop", QStringLiteral("Stop"), &TMainForm::actStopExecute);
    actStop->setShortcut(Qt::Key_F5);
    actForward = AddAction("actForward", QStringLiteral("Forward"), &TMainForm::actForwardExecute);
    actForward->setShortcut(Qt::Key_F6);

    actClkMin = AddAction("actClkMin", QStringLiteral("Minimize"), &TMainForm::actClkMinExecute);
    actClkMin->setShortcut(ctrl(Qt::Key_7));
    actClkRst = AddAction("actClkRst", QStringLiteral("VSync"), &TMainForm::actClkRstExecute);
    actClkRst->setShortcut(ctrl(Qt::Key_8));
    SetMarkable(actClkRst, Mark::Kept);
    actClkDbl = AddAction("actClkDbl", QStringLiteral("Double"), &TMainForm::actClkDblExecute);
    actClkDbl->setShortcut(ctrl(Qt::Key_9));
    actClkDec = AddAction("actClkDec", QStringLiteral("Decrease"), &TMainForm::actClkDecExecute);
    actClkDec->setShortcut(ctrl(Qt::Key_Minus));
    actClkInc = AddAction("actClkInc", QStringLiteral("Increase"), &TMainForm::actClkIncExecute);
    // The key that carries = and +, unshifted and shifted.
    actClkInc->setShortcuts(
        { ctrl(Qt::Key_Equal), ctrl(Qt::Key_Plus), QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Plus)),
            QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Equal)) });
    actClkFine = AddAction("actClkFine", QStringLiteral("Fine-tune"), &TMainForm::actClkFineExecute);
    actClkFine->setShortcut(ctrl(Qt::Key_0));
    SetMarkable(actClkFine, Mark::AutoCheck);

    actSeg3 = AddAction("actSeg3", QStringLiteral("[3]"), &TMainForm::actSeg3Execute);
    actSeg3->setShortcut(ctrl(Qt::Key_3));
    actSeg4 = AddAction("actSeg4", QStringLiteral("[4]"), &TMainForm::actSeg4Execute);
    actSeg4->setShortcut(ctrl(Qt::Key_4));
    actSeg5 = AddAction("actSeg5", QStringLiteral("[5]"), &TMainForm::actSeg5Execute);
    actSeg5->setShortcut(ctrl(Qt::Key_5));
    actSeg6 = AddAction("actSeg6", QStringLiteral("[6]"), &TMainForm::actSeg6Execute);
    actSeg6->setShortcut(ctrl(Qt::Key_6));
    for (QAction* segment : { actSeg3, actSeg4, actSeg5, actSeg6 })
        SetMarkable(segment, Mark::Kept);

    actVar1Inc = AddAction("actVar1Inc", QStringLiteral("#1 Increase"), &TMainForm::actVar1IncExecute);
    actVar1Inc->setShortcut(ctrl(Qt::Key_Right));
    actVar1Dec = AddAction("actVar1Dec", QStringLiteral("#1 Decrease"), &TMainForm::actVar1DecExecute);
    actVar1Dec->setShortcut(ctrl(Qt::Key_Left));
    actVar2Inc = AddAction("actVar2Inc", QStringLiteral("#2 Increase"), &TMainForm::actVar2IncExecute);
    actVar2Inc->setShortcut(ctrl(Qt::Key_Up));
    actVar2Dec = AddAction("actVar2Dec", QStringLiteral("#2 Decrease"), &TMainForm::actVar2DecExecute);
    actVar2Dec->setShortcut(ctrl(Qt::Key_Down));

    actCapture = AddAction("actCapture", QStringLiteral("Capture"), &TMainForm::actCaptureExecute);
    actCapture->setShortcut(ctrl(Qt::Key_C));
    actProfile = AddAction("actProfile", QStringLiteral("Profile"), &TMainForm::actProfileExecute);
    actProfile->setShortcut(ctrl(Qt::Key_P));

    actVRInstall = AddAction("actVRInstall", QStringLiteral("Install"), &TMainForm::actVRInstallChosen);
    actVRUninstall = AddAction("actVRUninstall", QStringLiteral("Uninstall"), &TMainForm::actVRUninstallExecute);
    actVRToggle = AddAction("actVRToggle", QStringLiteral("Toggle"), &TMainForm::actVRToggleExecute);
    // Shift+Ctrl+8: on most layouts Shift+8 yields '*', so both forms are listed.
    actVRToggle->setShortcuts({ QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_8)),
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Asterisk)) });
    SetMarkable(actVRToggle, Mark::Kept);

    actPursuit = AddAction("actPursuit", QStringLiteral("Pursuit View"), &TMainForm::actPursuitExecute);
    actPursuit->setShortcut(ctrl(Qt::Key_E));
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
    if (event->type() != QEvent::KeyPress || !qobject_cast<QMenu*>(watched))
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QKeySequence pressed(key->keyCombination());
    for (qsizetype i = ActionList.size() - 1; i >= 0; --i) {
        QAction* action = ActionList[i];
        for (QKeySequence const& shortcut : action->shortcuts()) {
            if (shortcut.matches(pressed) == QKeySequence::ExactMatch) {
                pupMain->close();
                if (action->isEnabled())
                    action->trigger();
                return true;
            }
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
    if (HintText == QStringLiteral("(RIGHT-CLICK FOR OPTIONS)")) {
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
    if (index >= 6) {
        // The documentation page takes the drawing area; the clock stays stopped and the canvas
        // keeps the last picture.
        return;
    }
    ShowBrowser(false);
    Canvas->CurrentTest = index;
    Canvas->FrameReady = false;
    RunAction(QStringLiteral("Start"));
}

// Tools and the retrace mode come with their own pieces; until then their commands do nothing.
void TMainForm::actCaptureExecute() { }
void TMainForm::actProfileExecute() { }
void TMainForm::actVRInstallExecute(intptr_t) { }
void TMainForm::actVRUninstallExecute() { }
void TMainForm::actVRToggleExecute() { }

void TMainForm::actPursuitExecute() { PursuitWindow::Open(Pursuit, { Canvas.get(), Clock.get(), Tabs, m_platform.messageBoxes }, this); }
