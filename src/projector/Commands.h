// Commands: the program's commands as data, the one list every window builds its actions, menus
// and keys from. Each row gives the command's name, caption, shortcuts, how its check mark
// behaves, when it is enabled and checked, and what it runs: a projector verb, or a tool whose
// dialogs the window owns. The pop-up menu's layout is data too.
//
// Shortcuts are given as keys, not as any toolkit's codes: a window maps them to its own. Each key
// a layout can produce for a command is listed once, and no press matches two rows: on X11 one press
// reaches the window as every combination the layout allows (Ctrl+Shift+= also as Ctrl++), and two
// matching rows would make the press run nothing. Decrease and Increase are the main keyboard's minus
// key and the key that carries = and + (on a German layout an unshifted +).
#pragma once

#include "projector/Projector.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace projector {

enum class CommandId {
    Start,
    Stop,
    Forward,
    ClkMin,
    ClkRst,
    ClkDbl,
    ClkDec,
    ClkInc,
    ClkFine,
    Seg3,
    Seg4,
    Seg5,
    Seg6,
    Var1Inc,
    Var1Dec,
    Var2Inc,
    Var2Dec,
    Capture,
    Profile,
    VRInstall,
    VRUninstall,
    VRToggle,
    Pursuit,
    DisplayCheck,
    Compensate,
};

// How a command's check mark behaves: none; kept (set only from the state when the menu opens, not
// flipped by choosing the item); or flipped by every use before the command runs.
enum class Mark { None, Kept, AutoCheck };

enum class Key { None, F5, F6, F7, D0, D3, D4, D5, D6, D7, D8, D9, Minus, Equal, Plus, Asterisk, Left, Right, Up, Down, C, D, E, M, P };
enum class Modifiers { None, Ctrl, CtrlShift };

struct Shortcut {
    Modifiers modifiers { Modifiers::None };
    Key key { Key::None };
};

// Commands whose work is a dialog or a window of their own: the window runs its tool for them.
enum class Tool { None, Capture, Profile, Pursuit, DisplayCheck };

struct Command {
    CommandId id;
    char const* name; // the action's name: "act" and the word the window's RunAction takes
    char const* caption;
    Shortcut keys[2];
    Mark mark;
    void (*run)(Projector& projector); // null for a tool
    Tool tool;
    bool (*enabled)(ProjectorState const& state); // null: always enabled
    bool (*checked)(ProjectorState const& state); // null: the mark is not taken from the state
    // Why the command is disabled in `state`, for the item's tooltip; null when it is enabled or has
    // no reason to give.
    char const* (*disabledReason)(ProjectorState const& state) { nullptr };
};

// Every command, in the order of the action list.
std::span<Command const> Commands();
Command const& CommandFor(CommandId id);
// By the word after "act" ("Start", "ClkFine"); null when there is none.
Command const* FindCommand(std::string_view word);

// The pop-up menu: items in order, sub-menus opened and closed around theirs.
enum class MenuItemKind { Command, Separator, SubmenuBegin, SubmenuEnd };
struct MenuItem {
    MenuItemKind kind;
    CommandId command { CommandId::Start }; // for MenuItemKind::Command
    char const* caption { nullptr }; // for MenuItemKind::SubmenuBegin
    char const* name { nullptr }; // a sub-menu's name, where the window looks it up
    bool (*visible)(ProjectorState const& state) { nullptr }; // a sub-menu's rule; null: always shown
};
std::span<MenuItem const> PopupMenu();

}
