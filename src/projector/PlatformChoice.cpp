// PlatformChoice: see PlatformChoice.h.
#include "projector/PlatformChoice.h"

std::optional<std::string> PlatformToRequest(char const* chosenPlatform, char const* display)
{
    // An empty value counts the same as an unset one, for both variables.
    bool const chosen = chosenPlatform && *chosenPlatform;
    bool const haveX = display && *display;
    // Only when no platform was chosen and an X display exists is xcb asked for; every other case
    // keeps Qt's own choice.
    if (!chosen && haveX)
        return std::string("xcb");
    return std::nullopt;
}

bool IsHeadlessPlatform(std::string const& platform) { return platform == "offscreen" || platform == "minimal"; }
