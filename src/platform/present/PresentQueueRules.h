// PresentQueueRules: the two decisions the Present queue makes on its own, kept apart from xcb so
// they can be checked without an X server: which blank a plane is sent for when its caller names
// none, and which of the queue's pixmaps the next plane is written into.
#pragma once

#include <cstdint>
#include <span>

namespace present {

// The blank after the one that has begun, from the model of the blank counter: the latest
// completion (`latestMsc` at `latestUstUs`), the period, and the time now on the UST's clock. A
// completion may come a little before its blank (Xvfb's fake blank fires up to a millisecond early),
// so a blank counts as begun from 0.3 periods before it is due; a plane submitted late in a period
// thus still goes for the very next blank, never the one already being scanned out. 0 ("the next
// blank", the server decides) when there is no period yet, or when `nowUs` is more than a period
// before the latest completion or more than a second after it, where the model may have drifted.
uint64_t blankAfterTheOneBegun(uint64_t latestMsc, uint64_t latestUstUs, double periodUs, double nowUs);

// The pixmap for the next plane: the first idle one from `start` on, in turn, except the one last
// submitted (-1: none), which stays untouched until another has been submitted because an expose
// may need it again. -1 when there is none.
int choosePixmap(std::span<bool const> idle, int start, int lastSubmitted);

}
