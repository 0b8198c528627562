// NoRetraceDevice: every open fails, and with no handle ever given out there is nothing to close
// or to send requests to.
#include "platform/retrace/NoRetraceDevice.h"

namespace retrace {

int32_t NoRetraceDevice::open(std::string const&) { return -1; }

void NoRetraceDevice::close(int32_t) { }

bool NoRetraceDevice::control(int32_t, uint32_t, void const*, uint32_t, void*, uint32_t) { return false; }

}
