// D3dkmtRetraceDevice: the retrace device of the Windows build. There is no kernel driver of our
// own: the device answers the three requests with the display driver's vertical-blank event
// (D3DKMTWaitForVerticalBlankEvent on the adapter that shows the drawing window, opened with
// D3DKMTOpenAdapterFromHdc). Both calls are looked up in gdi32 at run time, since not every system
// has them.
//
// Like a driver that opens only once installed, it opens only while the registration record exists.
// QUERY answers that the device speaks the protocol; TEST waits for one blank and answers 0 where
// the call is missing or fails (Wine today), so Install says the card cannot do it; WAIT waits for
// the next blank. The system's wait has no time-out of its own; the display driver answers it every
// refresh period.
#pragma once

#include "platform/retrace/RetraceDevice.h"
#include "platform/retrace/RetraceRegistration.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace retrace {

class D3dkmtRetraceDevice final : public RetraceDevice {
public:
    // `window`: the window whose monitor's blanks count; `registration`: the record that must exist
    // for open() to succeed (none: the device never opens).
    D3dkmtRetraceDevice(HWND window, std::optional<RetraceRegistration> registration = RetraceRegistration::forUser());
    ~D3dkmtRetraceDevice() override;
    D3dkmtRetraceDevice(D3dkmtRetraceDevice const&) = delete;
    D3dkmtRetraceDevice& operator=(D3dkmtRetraceDevice const&) = delete;

    int32_t open(std::string const& path) override;
    void close(int32_t handle) override;
    bool control(int32_t handle, uint32_t code, void const* in, uint32_t inSize, void* out, uint32_t outSize) override;

    // Whether the system offers the two calls at all.
    bool systemOffersBlankEvent() const { return m_openAdapter && m_waitForBlank; }

private:
    bool waitForBlank();

    using OpenAdapterFromHdc = LONG(APIENTRY*)(void*);
    using WaitForVerticalBlankEvent = LONG(APIENTRY*)(void const*);
    using CloseAdapter = LONG(APIENTRY*)(void const*);

    HWND m_window;
    std::optional<RetraceRegistration> m_registration;
    OpenAdapterFromHdc m_openAdapter { nullptr };
    WaitForVerticalBlankEvent m_waitForBlank { nullptr };
    CloseAdapter m_closeAdapter { nullptr };
    std::mutex m_mutex; // open and close against a WAIT on the clock thread
    int32_t m_handle { -1 };
    bool m_adapterOpen { false };
    uint32_t m_adapter { 0 };
    uint32_t m_source { 0 };
};

}
