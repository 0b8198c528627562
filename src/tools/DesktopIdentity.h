// DesktopIdentity: how the program is known to the desktop. One reverse-DNS id names the desktop
// file, the metainfo and the icon that the installation puts under share/; the window carries
// the same icon and names that desktop file, so task bars and docks match the running window to
// its menu entry.
#pragma once

class QGuiApplication;

namespace desktop_identity {

// The id, as the installed files are named: <id>.desktop, <id>.metainfo.xml, <id>.png/.svg.
inline constexpr char kAppId[] = "io.github.vantor.Korale";

// Sets the application's name (the window class the desktop file names), its desktop file name
// and window icon (from the program's own resources).
void Apply(QGuiApplication& application);

}
