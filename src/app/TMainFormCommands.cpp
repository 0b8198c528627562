// TMainForm commands: the actions, keys and pop-up menu built from the core's command table, the
// marks the menu shows, and the handlers, each a line that calls the projector.
#include "app/TMainForm.h"

#include "app/DrawingArea.h"
#include "platform/display/ServerProbe.h"
#include "tools/DisplayCheckWindow.h"
#include "tools/Profiler.h"
#include "tools/PursuitWindow.h"
#include "tools/WindowCapture.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTabBar>

namespace {

using projector::Key;
using projector::Modifiers;

Qt::Key qtKey(Key key)
{
    switch (key) {
    case Key::None:
        return Qt::Key_unknown;
    case Key::F5:
        return Qt::Key_F5;
    case Key::F6:
        return Qt::Key_F6;
    case Key::F7:
        return Qt::Key_F7;
    case Key::D0:
        return Qt::Key_0;
    case Key::D3:
        return Qt::Key_3;
    case Key::D4:
        return Qt::Key_4;
    case Key::D5:
        return Qt::Key_5;
    case Key::D6:
        return Qt::Key_6;
    case Key::D7:
        return Qt::Key_7;
    case Key::D8:
        return Qt::Key_8;
    case Key::D9:
        return Qt::Key_9;
    case Key::Minus:
        return Qt::Key_Minus;
    case Key::Equal:
        return Qt::Key_Equal;
    case Key::Plus:
        return Qt::Key_Plus;
    case Key::Asterisk:
        return Qt::Key_Asterisk;
    case Key::Left:
        return Qt::Key_Left;
    case Key::Right:
        return Qt::Key_Right;
    case Key::Up:
        return Qt::Key_Up;
    case Key::Down:
        return Qt::Key_Down;
    case Key::C:
        return Qt::Key_C;
    case Key::D:
        return Qt::Key_D;
    case Key::E:
        return Qt::Key_E;
    case Key::M:
        return Qt::Key_M;
    case Key::P:
        return Qt::Key_P;
    }
    return Qt::Key_unknown;
}

QKeySequence qtShortcut(projector::Shortcut shortcut)
{
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (shortcut.modifiers == Modifiers::Ctrl)
        modifiers = Qt::ControlModifier;
    else if (shortcut.modifiers == Modifiers::CtrlShift)
        modifiers = Qt::ControlModifier | Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(modifiers, qtKey(shortcut.key)));
}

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
    for (projector::Command const& command : projector::Commands()) {
        auto* action = new QAction(QString::fromLatin1(command.caption), this);
        action->setObjectName(QStringLiteral("act") + QString::fromLatin1(command.name));
        action->setShortcutContext(Qt::WindowShortcut);
        QList<QKeySequence> shortcuts;
        for (projector::Shortcut key : command.keys) {
            if (key.key != Key::None)
                shortcuts << qtShortcut(key);
        }
        action->setShortcuts(shortcuts);
        action->setCheckable(command.mark != projector::Mark::None);
        connect(action, &QAction::triggered, this, [this, action, &command](bool checked) {
            // Check marks are set where the commands say (the pop-up, Fine-tune); choosing a marked
            // item must not flip its mark on the way.
            if (command.mark == projector::Mark::Kept)
                action->setChecked(!checked);
            Perform(command);
        });
        addAction(action);
        ActionList.append(action);
    }
    // The keypad filter sees every key before the shortcuts do, whichever widget has the focus.
    qApp->installEventFilter(this);
}

void TMainForm::Perform(projector::Command const& command)
{
    if (command.run) {
        command.run(*m_projector);
        return;
    }
    switch (command.tool) {
    case projector::Tool::Capture:
        actCaptureExecute();
        break;
    case projector::Tool::Profile:
        actProfileExecute();
        break;
    case projector::Tool::Pursuit:
        actPursuitExecute();
        break;
    case projector::Tool::DisplayCheck:
        actDisplayCheckExecute();
        break;
    case projector::Tool::None:
        break;
    }
}

void TMainForm::BuildMenu()
{
    pupMain = new QMenu(this);
    pupMain->setObjectName(QStringLiteral("pupMain"));
    // Only items given a tooltip of their own show one: why a command is disabled.
    pupMain->setToolTipsVisible(true);
    QList<QMenu*> open { pupMain };
    for (projector::MenuItem const& item : projector::PopupMenu()) {
        QMenu* menu = open.back();
        switch (item.kind) {
        case projector::MenuItemKind::Command:
            menu->addAction(FindAction(QString::fromLatin1(projector::CommandFor(item.command).name)));
            break;
        case projector::MenuItemKind::Separator:
            menu->addSeparator();
            break;
        case projector::MenuItemKind::SubmenuBegin: {
            QMenu* sub = menu->addMenu(QString::fromLatin1(item.caption));
            if (item.name)
                sub->setObjectName(QString::fromLatin1(item.name));
            // Shown once the first idle step knows what its rule says.
            if (item.visible)
                sub->menuAction()->setVisible(false);
            open.append(sub);
            break;
        }
        case projector::MenuItemKind::SubmenuEnd:
            open.removeLast();
            break;
        }
    }
    mitVRetrace = pupMain->findChild<QMenu*>(QStringLiteral("mitVRetrace"));

    // An open menu takes the keyboard; the shortcuts must work all the same.
    for (QMenu* menu : pupMain->findChildren<QMenu*>())
        menu->installEventFilter(this);
    pupMain->installEventFilter(this);
}

// Sub-menus shown by their rules, and (when the menu opens) the marks and enabled states of the
// commands, from the projector's state.
void TMainForm::ApplyMarks(MarksScope scope)
{
    projector::ProjectorState const state = m_projector->Snapshot();
    QList<QMenu*> open { pupMain };
    bool judged = true;
    QList<bool> judgedStack { true };
    for (projector::MenuItem const& item : projector::PopupMenu()) {
        switch (item.kind) {
        case projector::MenuItemKind::SubmenuBegin: {
            QMenu* sub = nullptr;
            for (QAction* entry : open.back()->actions()) {
                if (entry->menu() && entry->menu()->title() == QString::fromLatin1(item.caption))
                    sub = entry->menu();
            }
            bool const visible = !item.visible || item.visible(state);
            if (sub)
                sub->menuAction()->setVisible(visible);
            open.append(sub ? sub : open.back());
            judgedStack.append(judged && visible);
            judged = judgedStack.back();
            break;
        }
        case projector::MenuItemKind::SubmenuEnd:
            open.removeLast();
            judgedStack.removeLast();
            judged = judgedStack.back();
            break;
        case projector::MenuItemKind::Command: {
            // Commands in a hidden sub-menu keep what they had: they are not offered.
            if (!judged || scope == MarksScope::Visibility)
                break;
            projector::Command const& command = projector::CommandFor(item.command);
            QAction* action = FindAction(QString::fromLatin1(command.name));
            if (!action)
                break;
            if (command.enabled)
                action->setEnabled(command.enabled(state));
            if (command.disabledReason) {
                char const* reason = command.disabledReason(state);
                action->setToolTip(reason ? QString::fromLatin1(reason) : QString());
            }
            if (command.checked && command.mark == projector::Mark::Kept)
                action->setChecked(command.checked(state));
            break;
        }
        case projector::MenuItemKind::Separator:
            break;
        }
    }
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
    ApplyMarks(MarksScope::Everything);
    m_projector->MenuOpened();
}

void TMainForm::actStartExecute() { m_projector->Start(); }
void TMainForm::actStopExecute() { m_projector->Stop(); }
void TMainForm::actForwardExecute() { m_projector->Forward(); }
void TMainForm::actClkMinExecute() { m_projector->RateMinimum(); }
void TMainForm::actClkRstExecute() { m_projector->RateVSync(); }
void TMainForm::actClkDblExecute() { m_projector->RateDouble(); }
void TMainForm::actClkDecExecute() { m_projector->RateDecrease(); }
void TMainForm::actClkIncExecute() { m_projector->RateIncrease(); }
void TMainForm::actClkFineExecute() { m_projector->ToggleFineTune(); }
void TMainForm::actSeg3Execute() { m_projector->SetSegments(3); }
void TMainForm::actSeg4Execute() { m_projector->SetSegments(4); }
void TMainForm::actSeg5Execute() { m_projector->SetSegments(5); }
void TMainForm::actSeg6Execute() { m_projector->SetSegments(6); }
void TMainForm::actVar1IncExecute() { m_projector->StepParam(projector::Param::First, projector::Direction::Up); }
void TMainForm::actVar1DecExecute() { m_projector->StepParam(projector::Param::First, projector::Direction::Down); }
void TMainForm::actVar2IncExecute() { m_projector->StepParam(projector::Param::Second, projector::Direction::Up); }
void TMainForm::actVar2DecExecute() { m_projector->StepParam(projector::Param::Second, projector::Direction::Down); }
void TMainForm::actVRInstallExecute() { m_projector->Install(projector::InstallKind::Chosen); }
void TMainForm::actVRUninstallExecute() { m_projector->Uninstall(); }
void TMainForm::actVRToggleExecute() { m_projector->Toggle(); }

void TMainForm::TabsChange(int index)
{
    if (index >= kDocumentationTab) {
        // The documentation page takes the drawing area; the clock stays stopped and the canvas
        // keeps the last picture.
        m_projector->Stop();
        DocumentUrl.clear();
        DocumentUrl = DocumentationView::ResourceAddress(QCoreApplication::applicationFilePath(), DocumentationView::kPageId);
        ShowBrowser(true);
        WB->Navigate(DocumentUrl.toString());
        m_projector->ShowDocumentation();
        return;
    }
    m_projector->Stop();
    ShowBrowser(false);
    m_projector->Select(index);
}

// The tools are made in TMainFormTools.cpp.
void TMainForm::actCaptureExecute() { CaptureTool().Execute(); }
void TMainForm::actProfileExecute() { ProfileTool().Run(); }

void TMainForm::actPursuitExecute() { PursuitWindow::Open(Pursuit, { m_projector.get(), &OwnMessageBoxes() }, this); }

void TMainForm::actDisplayCheckExecute()
{
    DisplayCheckWindow::Open(
        DisplayCheck,
        [this] {
            uintptr_t const window = uintptr_t(Drawing->winId());
            DisplayCheckWindow::Source source;
            source.projector = m_projector.get();
            if (m_platform.makeBlankWatch)
                source.watch = m_platform.makeBlankWatch(window);
            if (m_platform.makeServerProbe) {
                if (auto probe = m_platform.makeServerProbe(window))
                    source.facts = probe->Facts();
            }
            source.messageBoxes = &OwnMessageBoxes();
            return source;
        },
        this);
}
