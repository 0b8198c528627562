// TickCount on Windows: GetTickCount, the system's own 32-bit millisecond count, which wraps after
// about 49.7 days exactly as the interface says.
#include "platform/clock/TickCount.h"

#include <windows.h>

namespace clocks {

uint32_t TickCountMs() { return uint32_t(GetTickCount()); }

}
