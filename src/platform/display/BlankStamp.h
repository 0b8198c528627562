// BlankStamp: one vertical blank as the display server reports it: its count (MSC) and its time
// (UST, microseconds on the server's monotonic clock). What a watch of the blanks hands on and what
// the refresh fit reads.
#pragma once

#include <cstdint>

namespace display {

struct BlankStamp {
    uint64_t msc { 0 };
    uint64_t ustUs { 0 };
};

}
