// WaitLateness: how long after the server's time of a blank a tick's WAIT returned. A tick whose
// WAIT failed leaves the device's last blank at an earlier tick's; that blank says nothing about
// this tick and is not a sample.
#pragma once

#include <cstdint>
#include <optional>

namespace benchsupport {

// `ustUs` and `returnedNs`: the device's last blank (the server's time of it, and when the wait
// returned); `tickStartNs`: when the tick began, before its WAIT.
inline std::optional<int64_t> waitLatenessUs(uint64_t ustUs, int64_t returnedNs, int64_t tickStartNs)
{
    if (ustUs == 0 || returnedNs < tickStartNs)
        return std::nullopt;
    return returnedNs / 1000 - int64_t(ustUs);
}

}
