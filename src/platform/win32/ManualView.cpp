// ManualView: see ManualView.h.
#include "platform/win32/ManualView.h"

#include <objbase.h>

namespace win32 {

namespace {

// The HTML document object of the system's engine (CLSID_HTMLDocument of mshtml.h), named here so
// the window needs none of the engine's headers.
constexpr CLSID kHtmlDocument = { 0x25336920, 0x03F9, 0x11CF, { 0x8F, 0xD0, 0x00, 0xAA, 0x00, 0x68, 0x6F, 0x13 } };

}

std::wstring ManualAddress(std::wstring const& programPath) { return L"res://" + programPath + L"/1000"; }

ManualView ChooseManualView(std::wstring const& programPath, BrowserEngine engine)
{
    if (engine == BrowserEngine::Absent)
        return ManualView { ManualShow::OfferBrowser, {} };
    return ManualView { ManualShow::InControl, ManualAddress(programPath) };
}

BrowserEngine DetectBrowserEngine()
{
    IUnknown* document = nullptr;
    if (FAILED(CoCreateInstance(kHtmlDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&document)))
        || !document)
        return BrowserEngine::Absent;
    document->Release();
    return BrowserEngine::Present;
}

HWND CreateBrowserControl(HWND parent, RECT const& bounds, std::wstring const& address)
{
    using WindowInit = BOOL(WINAPI*)();
    static HMODULE const atl = LoadLibraryExW(L"atl.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    static auto const init = atl ? reinterpret_cast<WindowInit>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxWinInit"))) : nullptr;
    if (!init || !init())
        return nullptr;
    // The host window makes the browser control for an address given as its text and goes there.
    return CreateWindowExW(0, L"AtlAxWin", address.c_str(), WS_CHILD | WS_CLIPSIBLINGS, bounds.left, bounds.top, bounds.right - bounds.left,
        bounds.bottom - bounds.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

}
