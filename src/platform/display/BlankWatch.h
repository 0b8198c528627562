// BlankWatch: a watch on the vertical blanks of the display that shows the program's window, kept
// apart from the clock: it gathers the server's blank stamps on a connection and a thread of its
// own and hands them to the window thread when asked, so watching never slows the clock nor reads
// the canvas. The X11 one follows Present's blank notifications; tests feed stamps by hand; where
// no blanks can be watched, NoBlankWatch says so.
#pragma once

#include "platform/display/BlankStamp.h"

#include <vector>

namespace display {

class BlankWatch {
public:
    virtual ~BlankWatch() = default;
    // Whether blanks are being watched (false: the server cannot be reached or offers no blanks).
    virtual bool Watching() const = 0;
    // Appends the blanks seen since the last call to `into`, oldest first.
    virtual void TakeBlanks(std::vector<BlankStamp>& into) = 0;
};

class NoBlankWatch final : public BlankWatch {
public:
    bool Watching() const override { return false; }
    void TakeBlanks(std::vector<BlankStamp>&) override { }
};

}
