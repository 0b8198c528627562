// D3dkmtRetraceDevice: see D3dkmtRetraceDevice.h.
#include "platform/win32/D3dkmtRetraceDevice.h"

#include <cstring>

namespace retrace {

namespace {

// The display driver interface's argument blocks, as the system defines them.
struct OpenAdapterFromHdcArgs {
    // These blocks are passed by address to calls looked up in gdi32, so their field types and
    // order must stay as the system lays them out.
    HDC hDc;
    UINT hAdapter;
    LUID AdapterLuid;
    UINT VidPnSourceId;
};
struct WaitForVerticalBlankEventArgs {
    UINT hAdapter;
    UINT hDevice;
    UINT VidPnSourceId;
};
struct CloseAdapterArgs {
    UINT hAdapter;
};

// The one handle this device gives out; close() and control() ignore any other value.
constexpr int32_t kHandle = 3;
// 256, the least value QUERY must answer for the driver to count as usable.
constexpr uint32_t kProtocolVersion = 0x100;

}

D3dkmtRetraceDevice::D3dkmtRetraceDevice(HWND window, std::optional<RetraceRegistration> registration)
    : m_window(window)
    , m_registration(std::move(registration))
{
    // GetModuleHandleW returns null when gdi32 is not loaded; then all three calls stay null and
    // open() still succeeds, without an adapter.
    if (HMODULE gdi = GetModuleHandleW(L"gdi32.dll")) {
        // Casting through void* converts the FARPROC to the typed pointers.
        m_openAdapter = reinterpret_cast<OpenAdapterFromHdc>(reinterpret_cast<void*>(GetProcAddress(gdi, "D3DKMTOpenAdapterFromHdc")));
        m_waitForBlank
            = reinterpret_cast<WaitForVerticalBlankEvent>(reinterpret_cast<void*>(GetProcAddress(gdi, "D3DKMTWaitForVerticalBlankEvent")));
        m_closeAdapter = reinterpret_cast<CloseAdapter>(reinterpret_cast<void*>(GetProcAddress(gdi, "D3DKMTCloseAdapter")));
    }
}

D3dkmtRetraceDevice::~D3dkmtRetraceDevice()
{
    // A handle still out is closed so the adapter is released.
    if (m_handle != -1)
        close(m_handle);
}

int32_t D3dkmtRetraceDevice::open(std::string const& path)
{
    std::lock_guard lock(m_mutex);
    // Refuses other paths, a second open while the handle is out, and a missing record.
    if (path != kRetraceDevicePath || m_handle != -1 || !m_registration || !m_registration->exists())
        return -1;
    m_handle = kHandle;
    // The adapter is opened now so that WAIT does nothing but wait; where the system has no such
    // call the device still opens, and TEST answers that the card cannot do it.
    if (m_openAdapter) {
        HDC dc = GetDC(m_window);
        OpenAdapterFromHdcArgs args {};
        args.hDc = dc;
        // The call returns a status that is non-negative on success; only then are the adapter and
        // source kept.
        if (dc && m_openAdapter(&args) >= 0) {
            m_adapterOpen = true;
            m_adapter = args.hAdapter;
            m_source = args.VidPnSourceId;
        }
        if (dc)
            ReleaseDC(m_window, dc);
    }
    return m_handle;
}

void D3dkmtRetraceDevice::close(int32_t handle)
{
    std::lock_guard lock(m_mutex);
    if (handle != m_handle || handle == -1)
        return;
    // Closes the adapter only if open() managed to open it.
    if (m_adapterOpen && m_closeAdapter) {
        CloseAdapterArgs args { m_adapter };
        m_closeAdapter(&args);
    }
    m_adapterOpen = false;
    m_handle = -1;
}

bool D3dkmtRetraceDevice::waitForBlank()
{
    // False without an open adapter or the wait call, which makes TEST answer 0 and WAIT fail.
    if (!m_adapterOpen || !m_waitForBlank)
        return false;
    WaitForVerticalBlankEventArgs args {};
    args.hAdapter = m_adapter;
    // hDevice stays 0 from the value-initialisation above.
    args.VidPnSourceId = m_source;
    return m_waitForBlank(&args) >= 0;
}

bool D3dkmtRetraceDevice::control(int32_t handle, uint32_t code, void const* in, uint32_t inSize, void* out, uint32_t outSize)
{
    // Only the handle open() gave out is served.
    if (handle == -1 || handle != m_handle)
        return false;
    uint32_t answer = 0;
    switch (code) {
    case IOCTL_RETRACE_QUERY:
        answer = kProtocolVersion;
        break;
    case IOCTL_RETRACE_TEST:
        // TEST needs its 4-byte input but does not read it.
        if (inSize < 4 || !in)
            return false;
        answer = waitForBlank() ? 1 : 0;
        break;
    case IOCTL_RETRACE_WAIT:
        // WAIT has no output; its result is whether the wait succeeded.
        return waitForBlank();
    default:
        return false;
    }
    // QUERY and TEST write a 4-byte answer; missing or smaller output room fails the request.
    if (outSize < sizeof answer || !out)
        return false;
    std::memcpy(out, &answer, sizeof answer);
    return true;
}

}
