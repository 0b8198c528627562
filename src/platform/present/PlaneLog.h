// PlaneLog: the planes that reached the screen at a vertical blank, each with the blank's count
// (MSC) and time (UST), handed from the thread that presents to the window thread that shows them
// (the display check's plot and its misses). One writer and one reader, no lock and no allocation on
// the writer's side: a ring of kCapacity entries of atomics, and the count written so far. A reader
// keeps up to kCapacity - 1 entries behind (the slot the writer fills next is never read); one that
// falls further behind loses the oldest entries and is told how many.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace present {

class PlaneLog {
public:
    static constexpr uint64_t kCapacity = 4096;

    struct Entry {
        uint64_t msc { 0 };
        uint64_t ustUs { 0 };
    };

    // The writer: one plane that completed at blank `msc`, time `ustUs`.
    void Append(uint64_t msc, uint64_t ustUs) noexcept;
    // The writer: the planes that follow do not continue the ones before (retrace mode went off
    // and on again), so no interval or miss is read across the break. An entry with MSC 0, which
    // no blank has.
    void AppendBreak() noexcept { Append(kBreak, 0); }
    static constexpr uint64_t kBreak = 0;

    // The reader: appends the entries written since `cursor` (0 at first) to `into`, oldest first,
    // and moves `cursor` past them. Returns how many entries were overwritten before they could be
    // read.
    uint64_t ReadSince(uint64_t& cursor, std::vector<Entry>& into) const;

private:
    std::array<std::atomic<uint64_t>, 2 * kCapacity> m_slots {};
    std::atomic<uint64_t> m_written { 0 };
};

}
