// The command table every window builds from: names and keys that cannot clash, a pop-up menu that
// offers every command once, and the marks and enabled states each state of the projector gives.
#include "projector/Commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

using namespace projector;

namespace {

TEST(Commands, NamesAndKeysAreUniqueAndEachRowSitsAtItsId)
{
    std::set<std::string> names;
    std::set<std::pair<Modifiers, Key>> keys;
    size_t index = 0;
    for (Command const& command : Commands()) {
        // The id must equal the row's position in Commands(), so the id can stand for the row;
        // inserting a row without renumbering the ids after it fails here, and the row's name is
        // printed.
        EXPECT_EQ(size_t(command.id), index++) << command.name;
        // std::set::insert returns false in its second member for a name already seen, so any
        // repeated name fails and is printed.
        EXPECT_TRUE(names.insert(command.name).second) << command.name;
        // One press must never match two commands: it would run neither.
        for (Shortcut key : command.keys) {
            // A key slot of Key::None is unused, so any number of commands may leave slots empty
            // without clashing.
            if (key.key != Key::None) {
                // Keys compare as a modifiers and key pair, so the same key with different
                // modifiers counts as a different press.
                EXPECT_TRUE(keys.insert({ key.modifiers, key.key }).second) << command.name;
            }
        }
        // A command runs a verb or a tool, never both, never neither.
        EXPECT_NE(command.run == nullptr, command.tool == Tool::None) << command.name;
        // The lookup is compared by address, so FindCommand must return the row inside the table
        // itself, not a copy of it.
        EXPECT_EQ(FindCommand(command.name), &command);
    }
    // A name that matches no row gives nullptr, and so does the empty string.
    EXPECT_EQ(FindCommand("clkfine"), nullptr);
    EXPECT_EQ(FindCommand(""), nullptr);
}

TEST(Commands, ThePopupMenuOffersEveryCommandOnceInBalancedSubmenus)
{
    // A multiset counts repeats, so a command placed in two spots of the menu counts 2 and fails
    // the once-only check below.
    std::multiset<CommandId> offered;
    int depth = 0;
    for (MenuItem const& item : PopupMenu()) {
        if (item.kind == MenuItemKind::Command)
            offered.insert(item.command);
        // Depth goes up by one at a submenu's start, down by one at its end, and is unchanged by
        // commands and other items.
        depth += item.kind == MenuItemKind::SubmenuBegin ? 1 : item.kind == MenuItemKind::SubmenuEnd ? -1 : 0;
        // The ASSERTs stop at the first bad item: below zero means an end with no start, and above
        // one means a submenu nested in a submenu.
        ASSERT_GE(depth, 0);
        ASSERT_LE(depth, 1);
    }
    // Every submenu that was opened must also be closed by the end of the list.
    EXPECT_EQ(depth, 0);
    for (Command const& command : Commands()) {
        // Only the commands in the table are checked, so a command missing from the menu shows up
        // here as a count of 0.
        EXPECT_EQ(offered.count(command.id), 1u) << command.name;
    }
}

// One state of the projector with the marks, disabled commands and retrace submenu visibility that
// it should produce.
struct RuleCase {
    char const* name;
    ProjectorState state;
    std::set<CommandId> checked; // among the commands with a rule
    std::set<CommandId> disabled;
    // The expected answer of every submenu that has a visible rule; all such submenus must agree
    // on it.
    bool retraceOffered;
};

// gtest prints a failing parameter with this, so the case's name appears instead of its raw bytes.
void PrintTo(RuleCase const& c, std::ostream* out) { *out << c.name; }

// Sets only these five fields; every other field keeps ProjectorState's default.
ProjectorState stateOf(double rate, int32_t refresh, int32_t segments, RateStep step, RetraceState retrace)
{
    ProjectorState s;
    s.rate = rate;
    s.refreshHz = refresh;
    s.segments = segments;
    s.step = step;
    s.retrace = retrace;
    return s;
}

class Rules : public ::testing::TestWithParam<RuleCase> { };

TEST_P(Rules, MarkAndEnableTheCommandsAsTheStateSays)
{
    RuleCase const& c = GetParam();
    for (Command const& command : Commands()) {
        // Commands with no checked rule are skipped, so a case's checked set lists only commands
        // whose rule should answer true.
        if (command.checked) {
            EXPECT_EQ(command.checked(c.state), c.checked.count(command.id) == 1) << command.name;
        }
        // A command with no enabled rule counts as enabled, so the disabled set must never name
        // one.
        bool const enabled = !command.enabled || command.enabled(c.state);
        EXPECT_EQ(enabled, c.disabled.count(command.id) == 0) << command.name;
    }
    for (MenuItem const& item : PopupMenu()) {
        // Submenu starts that have no visible rule are always shown and are not checked.
        if (item.kind == MenuItemKind::SubmenuBegin && item.visible) {
            EXPECT_EQ(item.visible(c.state), c.retraceOffered) << item.caption;
        }
    }
}

using enum CommandId;

// The display rate at 60 Hz with whole steps, 3 segments and no retrace tool, then the given
// picture, switch and view on top.
ProjectorState onPicture(int32_t picture, MotionCompensation compensation, View view = View::Picture)
{
    ProjectorState s = stateOf(60, 60, 3, RateStep::Whole, RetraceState::Absent);
    s.picture = picture;
    s.compensation = compensation;
    s.view = view;
    return s;
}

// In the first case, rate 60 on a 60 Hz display with 3 segments marks ClkRst and Seg3. With no
// retrace tool, VRUninstall and VRToggle are disabled and the retrace submenu is hidden. The
// lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(States, Rules,
    ::testing::Values(RuleCase { "AtTheDisplayRateNoTool", stateOf(60, 60, 3, RateStep::Whole, RetraceState::Absent), { ClkRst, Seg3 },
                          { VRUninstall, VRToggle, Compensate }, false },
        RuleCase { "OffTheRateFineClosed", stateOf(59.9, 60, 6, RateStep::Fine, RetraceState::Closed), { ClkFine, Seg6 },
            { VRUninstall, VRToggle, Compensate }, true },
        RuleCase { "Open", stateOf(120, 60, 4, RateStep::Whole, RetraceState::Open), { Seg4 }, { VRInstall, Compensate }, true },
        RuleCase { "InUse", stateOf(60, 60, 5, RateStep::Whole, RetraceState::InUse), { ClkRst, Seg5, VRToggle }, { VRInstall, Compensate },
            true },
        RuleCase { "ScanlinesUncompensated", onPicture(2, MotionCompensation::Off), { ClkRst, Seg3 }, { VRUninstall, VRToggle }, false },
        RuleCase {
            "ScanlinesCompensated", onPicture(2, MotionCompensation::On), { ClkRst, Seg3, Compensate }, { VRUninstall, VRToggle }, false },
        // The switch keeps its state where it cannot be used; the mark still shows it.
        RuleCase { "CompensatedOnTheDocumentationTab", onPicture(2, MotionCompensation::On, View::Documentation),
            { ClkRst, Seg3, Compensate }, { VRUninstall, VRToggle, Compensate }, false },
        RuleCase { "CompensatedOnTheRectangle", onPicture(3, MotionCompensation::On), { ClkRst, Seg3, Compensate },
            { VRUninstall, VRToggle, Compensate }, false }),
    [](auto const& info) { return std::string(info.param.name); });

// A disabled Compensate Motion says why, in words that fit the picture; an enabled one says nothing.
TEST(Commands, CompensateMotionSaysWhyItIsDisabled)
{
    Command const& command = CommandFor(CommandId::Compensate);
    // ASSERT rather than EXPECT, because the loop below would call through a null pointer.
    ASSERT_NE(command.disabledReason, nullptr);
    struct Case {
        ProjectorState state;
        char const* says; // null: no reason
    };
    // Only picture 2 in the picture view gives no reason. Every other picture and the
    // documentation view must give one.
    Case const cases[] = {
        { onPicture(0, MotionCompensation::Off), "no planes" },
        { onPicture(1, MotionCompensation::Off), "stands still" },
        { onPicture(2, MotionCompensation::Off), nullptr },
        { onPicture(3, MotionCompensation::Off), "jumps rather than moves" },
        { onPicture(4, MotionCompensation::Off), "stands still" },
        { onPicture(5, MotionCompensation::Off), "stands still" },
        { onPicture(2, MotionCompensation::Off, View::Documentation), "no picture" },
    };
    for (Case const& c : cases) {
        char const* reason = command.disabledReason(c.state);
        // A null expectation means the command is enabled, so the call must return no reason at
        // all.
        if (!c.says) {
            EXPECT_EQ(reason, nullptr) << c.state.picture;
            continue;
        }
        // Stops before a null reason could reach the std::string constructor below.
        ASSERT_NE(reason, nullptr) << c.state.picture;
        // A substring search, so the wording may grow around the key phrase without breaking this
        // check.
        EXPECT_NE(std::string(reason).find(c.says), std::string::npos) << reason;
    }
}

}
