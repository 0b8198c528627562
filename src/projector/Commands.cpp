// Commands: see Commands.h.
#include "projector/Commands.h"

namespace projector {

namespace {

constexpr Shortcut plain(Key key) { return { Modifiers::None, key }; }
constexpr Shortcut ctrl(Key key) { return { Modifiers::Ctrl, key }; }
constexpr Shortcut shiftCtrl(Key key) { return { Modifiers::CtrlShift, key }; }
// Key::None marks a shortcut slot as empty. A row with one shortcut also leaves its second slot in
// this state.
constexpr Shortcut none() { return {}; }

// Absent and Closed both count as closed, which is when Install is enabled. Every other state
// enables Uninstall and Toggle.
bool retraceClosed(ProjectorState const& s) { return s.retrace == RetraceState::Absent || s.retrace == RetraceState::Closed; }
bool retraceOpen(ProjectorState const& s) { return !retraceClosed(s); }
// The Vertical Retrace sub-menu is shown in every state but Absent, so its items can still be
// judged while the device is closed.
bool retraceOffered(ProjectorState const& s) { return s.retrace != RetraceState::Absent; }

// Returns null exactly when Projector::CanCompensate holds, the same rule that enables Compensate,
// so an enabled item never gets a reason.
char const* compensationUnavailable(ProjectorState const& s)
{
    if (Projector::CanCompensate(s))
        return nullptr;
    // The Documentation view is tested before the picture, because that tab shows no picture
    // whatever picture number the state holds.
    if (s.view == View::Documentation)
        return "The Documentation tab shows no picture to compensate";
    // Each listed test picture gets its own reason. Any other picture number falls to the general
    // sentence.
    switch (s.picture) {
    case WheelTestNo:
        return "The Wheel is shown in full colour on every tick: it has no planes to compensate";
    case RectangleTestNo:
        return "The Rectangle jumps rather than moves: there is no steady motion to compensate";
    case CrosshatchTestNo:
    case NoiseTestNo:
    case TextTestNo:
        return "This picture stands still: there is no motion to compensate";
    default:
        return "This picture has no steady motion to compensate";
    }
}

// One line per command, in the order of the action list.
Command const kCommands[] = {
    { CommandId::Start, "Start", "Start", { plain(Key::F7) }, Mark::None, [](Projector& p) { p.Start(); }, Tool::None, nullptr, nullptr },
    { CommandId::Stop, "Stop", "Stop", { plain(Key::F5) }, Mark::None, [](Projector& p) { p.Stop(); }, Tool::None, nullptr, nullptr },
    { CommandId::Forward, "Forward", "Forward", { plain(Key::F6) }, Mark::None, [](Projector& p) { p.Forward(); }, Tool::None, nullptr,
        nullptr },
    { CommandId::ClkMin, "ClkMin", "Minimize", { ctrl(Key::D7) }, Mark::None, [](Projector& p) { p.RateMinimum(); }, Tool::None, nullptr,
        nullptr },
    { CommandId::ClkRst, "ClkRst", "VSync", { ctrl(Key::D8) }, Mark::Kept, [](Projector& p) { p.RateVSync(); }, Tool::None, nullptr,
        [](ProjectorState const& s) { return s.rate == double(s.refreshHz); } },
    { CommandId::ClkDbl, "ClkDbl", "Double", { ctrl(Key::D9) }, Mark::None, [](Projector& p) { p.RateDouble(); }, Tool::None, nullptr,
        nullptr },
    { CommandId::ClkDec, "ClkDec", "Decrease", { ctrl(Key::Minus) }, Mark::None, [](Projector& p) { p.RateDecrease(); }, Tool::None,
        nullptr, nullptr },
    { CommandId::ClkInc, "ClkInc", "Increase", { ctrl(Key::Equal), ctrl(Key::Plus) }, Mark::None, [](Projector& p) { p.RateIncrease(); },
        Tool::None, nullptr, nullptr },
    { CommandId::ClkFine, "ClkFine", "Fine-tune", { ctrl(Key::D0) }, Mark::AutoCheck, [](Projector& p) { p.ToggleFineTune(); }, Tool::None,
        nullptr, [](ProjectorState const& s) { return s.step == RateStep::Fine; } },
    { CommandId::Seg3, "Seg3", "[3]", { ctrl(Key::D3) }, Mark::Kept, [](Projector& p) { p.SetSegments(3); }, Tool::None, nullptr,
        [](ProjectorState const& s) { return s.segments == 3; } },
    { CommandId::Seg4, "Seg4", "[4]", { ctrl(Key::D4) }, Mark::Kept, [](Projector& p) { p.SetSegments(4); }, Tool::None, nullptr,
        [](ProjectorState const& s) { return s.segments == 4; } },
    { CommandId::Seg5, "Seg5", "[5]", { ctrl(Key::D5) }, Mark::Kept, [](Projector& p) { p.SetSegments(5); }, Tool::None, nullptr,
        [](ProjectorState const& s) { return s.segments == 5; } },
    { CommandId::Seg6, "Seg6", "[6]", { ctrl(Key::D6) }, Mark::Kept, [](Projector& p) { p.SetSegments(6); }, Tool::None, nullptr,
        [](ProjectorState const& s) { return s.segments == 6; } },
    { CommandId::Var1Inc, "Var1Inc", "#1 Increase", { ctrl(Key::Right) }, Mark::None,
        [](Projector& p) { p.StepParam(Param::First, Direction::Up); }, Tool::None, nullptr, nullptr },
    { CommandId::Var1Dec, "Var1Dec", "#1 Decrease", { ctrl(Key::Left) }, Mark::None,
        [](Projector& p) { p.StepParam(Param::First, Direction::Down); }, Tool::None, nullptr, nullptr },
    { CommandId::Var2Inc, "Var2Inc", "#2 Increase", { ctrl(Key::Up) }, Mark::None,
        [](Projector& p) { p.StepParam(Param::Second, Direction::Up); }, Tool::None, nullptr, nullptr },
    { CommandId::Var2Dec, "Var2Dec", "#2 Decrease", { ctrl(Key::Down) }, Mark::None,
        [](Projector& p) { p.StepParam(Param::Second, Direction::Down); }, Tool::None, nullptr, nullptr },
    { CommandId::Capture, "Capture", "Capture", { ctrl(Key::C) }, Mark::None, nullptr, Tool::Capture, nullptr, nullptr },
    { CommandId::Profile, "Profile", "Profile", { ctrl(Key::P) }, Mark::None, nullptr, Tool::Profile, nullptr, nullptr },
    // The retrace commands are judged only while their sub-menu is offered.
    { CommandId::VRInstall, "VRInstall", "Install", { none() }, Mark::None, [](Projector& p) { p.Install(InstallKind::Chosen); },
        Tool::None, retraceClosed, nullptr },
    { CommandId::VRUninstall, "VRUninstall", "Uninstall", { none() }, Mark::None, [](Projector& p) { p.Uninstall(); }, Tool::None,
        retraceOpen, nullptr },
    // Shift+8 is '*' on most layouts; X11 reports the press as the shifted symbol.
    { CommandId::VRToggle, "VRToggle", "Toggle", { shiftCtrl(Key::D8), shiftCtrl(Key::Asterisk) }, Mark::Kept,
        [](Projector& p) { p.Toggle(); }, Tool::None, retraceOpen,
        [](ProjectorState const& s) { return s.retrace == RetraceState::InUse; } },
    // The tools added later and the compensated planes the pursuit view shows, last: the rows above
    // keep the order and shortcuts the manual lists.
    { CommandId::Pursuit, "Pursuit", "Pursuit View", { ctrl(Key::E) }, Mark::None, nullptr, Tool::Pursuit, nullptr, nullptr },
    // The display check: the monitor's real refresh, measured from its blanks beside the clock.
    { CommandId::DisplayCheck, "DisplayCheck", "Display Check", { ctrl(Key::D) }, Mark::None, nullptr, Tool::DisplayCheck, nullptr,
        nullptr },
    { CommandId::Compensate, "Compensate", "Compensate Motion", { ctrl(Key::M) }, Mark::Kept, [](Projector& p) { p.ToggleCompensation(); },
        Tool::None, Projector::CanCompensate, [](ProjectorState const& s) { return s.compensation == MotionCompensation::On; },
        compensationUnavailable },
};

// A command item carries only its id. Caption, name and visibility rule stay null because the
// command's row supplies the caption.
constexpr MenuItem command(CommandId id) { return { MenuItemKind::Command, id, nullptr, nullptr, nullptr }; }
// Separators and sub-menu ends need only their kind; every other field keeps its default.
constexpr MenuItem separator() { return { MenuItemKind::Separator }; }
// For a SubmenuBegin the command field is unused, and Start merely fills it. The name is what a
// window looks the sub-menu up by, and a null visible means it is always shown.
constexpr MenuItem submenu(char const* caption, char const* name = nullptr, bool (*visible)(ProjectorState const&) = nullptr)
{
    return { MenuItemKind::SubmenuBegin, CommandId::Start, caption, name, visible };
}
constexpr MenuItem end() { return { MenuItemKind::SubmenuEnd }; }

using enum CommandId;

// Each submenu() is closed by a matching end(), so a reader of this list can keep a stack of open
// sub-menus. Items after the last end() sit at the top level. The Vertical Retrace sub-menu
// carries the name "mitVRetrace" and retraceOffered as its rule.
MenuItem const kPopup[] = {
    submenu("Clock Frequency"),
    command(ClkMin),
    command(ClkRst),
    command(ClkDbl),
    command(ClkFine),
    separator(),
    command(ClkDec),
    command(ClkInc),
    end(),
    submenu("Wheel Segments"),
    command(Seg3),
    command(Seg4),
    command(Seg5),
    command(Seg6),
    end(),
    submenu("Test Parameters"),
    command(Var1Dec),
    command(Var1Inc),
    separator(),
    command(Var2Dec),
    command(Var2Inc),
    end(),
    submenu("Auto-play"),
    command(Stop),
    command(Forward),
    command(Start),
    end(),
    submenu("Vertical Retrace", "mitVRetrace", retraceOffered),
    command(VRToggle),
    separator(),
    command(VRInstall),
    command(VRUninstall),
    end(),
    separator(),
    command(Profile),
    separator(),
    command(Capture),
    separator(),
    command(Pursuit),
    command(DisplayCheck),
    command(Compensate),
};

}

// The span covers the whole table in CommandId order, which is also the action list's order.
std::span<Command const> Commands() { return kCommands; }

// The rows of kCommands follow CommandId's order exactly (Start is row 0, Compensate row 24), so
// the enum value is the row index. A row added out of that order would make every later id return
// another command, and there is no bounds check.
Command const& CommandFor(CommandId id) { return kCommands[size_t(id)]; }

// A linear, case-sensitive search over the names. "ClkFine" finds its row, while "clkfine" or a
// caption such as "Fine-tune" returns null.
Command const* FindCommand(std::string_view word)
{
    for (Command const& command : kCommands) {
        if (word == command.name)
            return &command;
    }
    return nullptr;
}

// Returns the layout as flat data; a window walks it in order to build its pop-up.
std::span<MenuItem const> PopupMenu() { return kPopup; }

}
