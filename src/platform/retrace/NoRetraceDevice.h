// NoRetraceDevice: the retrace device of a machine without the driver. Nothing opens, so the
// retrace mode stays closed; it is what the program uses until the X11 device is wired in.
#pragma once

#include "platform/retrace/RetraceDevice.h"

namespace retrace {

class NoRetraceDevice final : public RetraceDevice {
public:
    int32_t open(std::string const& path) override;
    void close(int32_t handle) override;
    bool control(int32_t handle, uint32_t code, void const* in, uint32_t inSize, void* out, uint32_t outSize) override;
};

}
