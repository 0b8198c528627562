// ManualView: how the Documentation tab shows the built-in manual on Windows.
//
// The page and its image are resources of the program, addressed as the Linux window names them:
// "res://" + the program file's full path + "/1000", the path left exactly as given (blanks,
// backslashes and non-ASCII letters stay as they are); the page names its image "1001" relative to
// that. The system's web browser control shows such an address where the system has an HTML
// engine. Where it has none (Wine without its engine, or with it switched off) the tab instead says
// so and offers to open a copy of the page in the user's default browser.
//
// ChooseManualView is the decision, kept apart from the system so it can be tested;
// DetectBrowserEngine asks the system (the HTML document object of the engine can be made);
// CreateBrowserControl hosts the control through atl.dll's control window, loaded at run time.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

enum class BrowserEngine { Present, Absent };
enum class ManualShow { InControl, OfferBrowser };

struct ManualView {
    ManualShow show { ManualShow::OfferBrowser };
    std::wstring address; // what the control is given; empty when it is not used
};

std::wstring ManualAddress(std::wstring const& programPath);
ManualView ChooseManualView(std::wstring const& programPath, BrowserEngine engine);

// Whether the system has an HTML engine for the browser control. COM must be set up on the thread.
BrowserEngine DetectBrowserEngine();

// A child window of `parent` at `bounds` with the browser control showing `address`; null when the
// system gives no control host or the control cannot be made.
HWND CreateBrowserControl(HWND parent, RECT const& bounds, std::wstring const& address);

}
