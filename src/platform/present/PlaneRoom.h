// PlaneRoom: where the retrace device learns which blank to wait for before the next plane, when
// the presenter queues planes ahead of the screen (PlanesAhead). The wait then returns when the
// queue has room for one more plane, at once when it already has, instead of at the very next
// blank. The presenter is one; the device only reads it, on the thread that presents.
#pragma once

#include <cstdint>

namespace present {

class PlaneRoom {
public:
    virtual ~PlaneRoom() = default;
    // The blank at whose beginning the queue has room for the next plane; 0: the next blank.
    virtual uint64_t blankToWaitFor() const = 0;
};

}
