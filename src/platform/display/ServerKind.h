// ServerKind: what kind of display server shows the program's window, said plainly, because it
// decides what the blank figures mean. A hardware display's blanks are its monitor's own; Xvfb's
// are a fake made by a timer, at whatever rate it was started with, while the mode it reports has
// no timing at all; XWayland's are the Wayland compositor's frames, paced by the compositor and not
// by the display, under a made-up mode. The kind is told from plain facts the server gives (its
// extensions, vendor string, output names and the timing of the mode that shows the window), so the
// rule is checked here with facts no test server offers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace display {

enum class ServerKind { Unknown, Hardware, FakeBlank, Compositor };

// What a display server says about itself and the mode that shows the window.
struct ServerFacts {
    bool reached { false }; // false: the server could not be asked; the rest is empty
    bool xwaylandExtension { false }; // it offers the XWAYLAND extension
    std::string vendor; // its vendor string
    std::vector<std::string> outputNames; // the names of its outputs
    // The timing of the mode that shows the window (or, failing that, of the first mode in use):
    // all 0 where there is none, as under Xvfb.
    uint64_t dotClockHz { 0 };
    uint32_t htotal { 0 };
    uint32_t vtotal { 0 };
};

// XWayland when the server offers the XWAYLAND extension, names an output XWAYLAND<n> (older
// XWayland has no extension and the X.Org vendor string) or has a vendor string naming it; a fake
// blank when the mode has no timing; a hardware display otherwise.
ServerKind KindOf(ServerFacts const& facts);
// A short name for the kind, and a sentence on what it means for the measured and reported rates.
char const* KindName(ServerKind kind);
char const* KindMeaning(ServerKind kind);

}
