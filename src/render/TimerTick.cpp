// TimerTick: see TimerTick.h.
#include "render/TimerTick.h"

#include "render/CDlpCanvas.h"
#include "timing/CNbcTimer.h"

void TimerTick(CNbcTimer* clock, void* context)
{
    static_cast<CDlpCanvas*>(context)->Tick(DueOfTick(clock->TickLateNs(), clock->Frequency), clock->SkippedJustBefore());
}

present::PlaneDue DueOfTick(int64_t lateNs, double frequencyHz)
{
    if (!(frequencyHz > 0))
        return present::PlaneDue::OnTime;
    return double(lateNs) * frequencyHz > 0.25e9 ? present::PlaneDue::Late : present::PlaneDue::OnTime;
}
