// ServerKind: see ServerKind.h.
#include "platform/display/ServerKind.h"

#include <algorithm>
#include <string_view>

namespace display {

namespace {

// Case-insensitive substring test that lowers only ASCII capitals on both sides, so a vendor
// string "The XWayland Project" matches "xwayland".
bool containsNoCase(std::string_view text, std::string_view word)
{
    auto const found = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
    return found != text.end();
}

}

// The checks run in order: an unreached server is Unknown whatever else it says, and any XWayland
// sign wins over the timing, so XWayland with an all-zero mode is Compositor, not FakeBlank.
ServerKind KindOf(ServerFacts const& facts)
{
    if (!facts.reached)
        return ServerKind::Unknown;
    // Unlike the vendor test, this prefix test is case-sensitive: "XWAYLAND0" counts, "xwayland0"
    // does not.
    bool const xwaylandOutput = std::any_of(
        facts.outputNames.begin(), facts.outputNames.end(), [](std::string const& name) { return name.starts_with("XWAYLAND"); });
    if (facts.xwaylandExtension || xwaylandOutput || containsNoCase(facts.vendor, "xwayland"))
        return ServerKind::Compositor;
    // One zero among dot clock, htotal and vtotal is enough; Hardware needs all three nonzero.
    if (facts.dotClockHz == 0 || facts.htotal == 0 || facts.vtotal == 0)
        return ServerKind::FakeBlank;
    return ServerKind::Hardware;
}

char const* KindName(ServerKind kind)
{
    switch (kind) {
    case ServerKind::Hardware:
        return "Hardware display";
    case ServerKind::FakeBlank:
        return "Virtual server with a fake blank (Xvfb)";
    case ServerKind::Compositor:
        return "XWayland (blanks paced by the compositor)";
    // Unknown breaks out to the shared fallback below, which also answers for any value outside
    // the enum.
    case ServerKind::Unknown:
        break;
    }
    return "Unknown display server";
}

char const* KindMeaning(ServerKind kind)
{
    switch (kind) {
    case ServerKind::Hardware:
        return "The blanks are the monitor's own: the measured rate is the rate the picture really changes at, and the mode's rate "
               "should agree with it within a few hundred ppm.";
    case ServerKind::FakeBlank:
        return "The blanks come from a timer in whole milliseconds at the rate the server was started with (-fakescreenfps); the "
               "mode has no timing and the reported rate is a stand-in, so only the measured rate is real.";
    case ServerKind::Compositor:
        return "The blanks are the Wayland compositor's frames, not the display's: the measured rate is the compositor's pace, and "
               "the mode's rate is made up, wrong in its fraction and maybe in its whole part.";
    // As in KindName, Unknown and any unlisted value reach the closing sentence.
    case ServerKind::Unknown:
        break;
    }
    return "The display server could not be asked what it is: the figures stand as measured.";
}

}
