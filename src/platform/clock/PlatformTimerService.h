// PlatformTimerService: the process-wide periodic timer service of the platform the program is built
// for (ThreadTimerService on Linux, Win32TimerService on Windows), which the clock and process control
// use unless they are given another. Each service's own source defines it, so the build picks it
// with the sources.
#pragma once

#include "platform/clock/TimerService.h"

namespace clocks {

TimerService& PlatformTimerService();

}
