// PlatformChoice: which Qt platform plugin the program asks for, decided from the environment before
// the application object exists.
//
// The planes go from the clock thread straight into an X window, so the program needs Qt on X11. On a
// Wayland desktop Qt would otherwise pick its Wayland plugin and the drawing area would stay black;
// asking for xcb there runs the program through the desktop's X server. A platform the user chose is
// kept, and so is Qt's own choice where there is no X display to ask for (the program then says that
// it cannot draw).
#pragma once

#include <optional>
#include <string>

// The value to give QT_QPA_PLATFORM, or nothing to leave it as it is. Arguments are the values of
// QT_QPA_PLATFORM and DISPLAY, null when unset.
std::optional<std::string> PlatformToRequest(char const* chosenPlatform, char const* display);

// Platforms with no screen a person looks at, where a message box would wait for nobody.
bool IsHeadlessPlatform(std::string const& platform);
