// BlankSource: where a presenter learns at which vertical blank the last wait for one returned,
// so it can hand the plane that follows to the server for the blank after it. The retrace device
// is one; the presenter only reads it, on the thread that presents.
#pragma once

#include <cstdint>

namespace present {

struct WaitedBlank {
    uint64_t msc { 0 }; // 0: no wait has returned at a blank yet
    int64_t returnedNs { 0 }; // when that wait returned, CLOCK_MONOTONIC
};

class BlankSource {
public:
    virtual ~BlankSource() = default;
    virtual WaitedBlank lastWaitedBlank() const = 0;
};

}
