// TimerTick: see TimerTick.h.
#include "render/TimerTick.h"

#include "render/CDlpCanvas.h"
#include "timing/CNbcTimer.h"

#include <cmath>

// Runs the canvas's Tick with the tick's deadline, the skip flag and the clock period in rounded
// nanoseconds, or a period of 0 when the rate is not positive.
void TimerTick(CNbcTimer* clock, void* context)
{
    int64_t const periodNs = clock->Frequency > 0 ? std::llround(1e9 / clock->Frequency) : 0;
    static_cast<CDlpCanvas*>(context)->Tick(clock->TickDeadlineNs(), periodNs, clock->SkippedJustBefore());
}
