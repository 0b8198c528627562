// TimerTick: see TimerTick.h.
#include "timing/TimerTick.h"

#include "render/CDlpCanvas.h"

// context must be the CDlpCanvas given to Start; each tick runs one Step.
void TimerTick(CNbcTimer*, void* context) { static_cast<CDlpCanvas*>(context)->Run(TestAction::Step); }
