// TimerTick: see TimerTick.h.
#include "render/TimerTick.h"

#include "render/CDlpCanvas.h"

void TimerTick(CNbcTimer*, void* context) { static_cast<CDlpCanvas*>(context)->Run(TestAction::Step); }
