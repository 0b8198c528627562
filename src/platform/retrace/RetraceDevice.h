// RetraceDevice: the way to the vertical-retrace driver: open it by name, send it requests, close
// it. Handles are small non-negative integers; -1 means "no handle".
//
// A request is complete when control() returns. The three requests below are the whole protocol
// between the driver client (timing/RetraceDriver) and a device; what a device does beyond
// answering them is its own business.
#pragma once

#include <cstdint>
#include <string>

namespace retrace {

// A request code packs device type, access, function and transfer method into one word; the three
// requests share all but the function number.
inline constexpr uint32_t kMethodBuffered = 0;
inline constexpr uint32_t kFileAnyAccess = 0;
constexpr uint32_t CtlCode(uint32_t deviceType, uint32_t function, uint32_t method, uint32_t access)
{
    return (deviceType << 16) | (access << 14) | (function << 2) | method;
}
inline constexpr uint32_t kRetraceDeviceType = 0xC000;

// No input; 4 bytes out: a value of at least 256 says the driver is usable.
inline constexpr uint32_t IOCTL_RETRACE_QUERY = CtlCode(kRetraceDeviceType, 0x800, kMethodBuffered, kFileAnyAccess);
// 4 bytes in (0); 4 bytes out: not 0 when the driver can wait for the retrace on this display.
inline constexpr uint32_t IOCTL_RETRACE_TEST = CtlCode(kRetraceDeviceType, 0x801, kMethodBuffered, kFileAnyAccess);
// 4 bytes in (1); no output: returns when the next vertical retrace begins.
inline constexpr uint32_t IOCTL_RETRACE_WAIT = CtlCode(kRetraceDeviceType, 0x802, kMethodBuffered, kFileAnyAccess);

static_assert(IOCTL_RETRACE_QUERY == 0xC0002000u);
static_assert(IOCTL_RETRACE_TEST == 0xC0002004u);
static_assert(IOCTL_RETRACE_WAIT == 0xC0002008u);

// The driver's name, and the logical path a device answers to. The path is not a file under
// /dev: it is the name by which a RetraceDevice recognises the request to open the driver.
inline constexpr char kRetraceDriverName[] = "VRETRACE";
inline constexpr char kRetraceDevicePath[] = "/dev/vretrace";

class RetraceDevice {
public:
    virtual ~RetraceDevice() = default;

    // Returns a handle, or -1 when there is no device of that name (or it cannot be opened).
    virtual int32_t open(std::string const& path) = 0;
    virtual void close(int32_t handle) = 0;
    // Sends request `code` with `inSize` bytes of input and room for `outSize` bytes of output.
    // Returns whether the device carried it out.
    virtual bool control(int32_t handle, uint32_t code, void const* in, uint32_t inSize, void* out, uint32_t outSize) = 0;
};

}
