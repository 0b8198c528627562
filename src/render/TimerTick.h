// TimerTick: what one tick of the clock does. The clock calls it on its timer thread with the canvas
// as context, and it runs the canvas's Tick, which draws or masks the picture and hands the plane to
// the presenter with the tick's deadline, and in retrace mode makes up the deadlines the clock had
// to skip. Nothing on that road touches the window layer: no event is posted and no widget
// repaints, so the whole tick path lives in the core and runs in its tests on a real timer thread.
#pragma once

class CNbcTimer;

// `context` is the CDlpCanvas the clock was started for.
void TimerTick(CNbcTimer* clock, void* context);
