// PlaneLog: see PlaneLog.h. The writer fills a slot and then publishes the count with release
// order; the reader takes the count with acquire order, copies, and checks the count again: a slot
// the writer may have reused while it copied is dropped, never shown half old and half new.
#include "platform/present/PlaneLog.h"

#include <algorithm>

namespace present {

void PlaneLog::Append(uint64_t msc, uint64_t ustUs) noexcept
{
    uint64_t const index = m_written.load(std::memory_order_relaxed);
    size_t const slot = size_t(index % kCapacity) * 2;
    m_slots[slot].store(msc, std::memory_order_relaxed);
    m_slots[slot + 1].store(ustUs, std::memory_order_relaxed);
    m_written.store(index + 1, std::memory_order_release);
}

uint64_t PlaneLog::ReadSince(uint64_t& cursor, std::vector<Entry>& into) const
{
    uint64_t const written = m_written.load(std::memory_order_acquire);
    uint64_t const oldest = written + 1 > kCapacity ? written + 1 - kCapacity : 0;
    uint64_t const from = std::max(cursor, oldest);
    uint64_t const lost = from - cursor;
    size_t const start = into.size();
    for (uint64_t index = from; index < written; ++index) {
        size_t const slot = size_t(index % kCapacity) * 2;
        // Acquire, so the count read again below is read after these (a fence would do the same,
        // but the thread sanitizer does not follow fences).
        into.push_back({ m_slots[slot].load(std::memory_order_acquire), m_slots[slot + 1].load(std::memory_order_acquire) });
    }
    // Entries the writer may have overwritten meanwhile: those a ring or more behind the count now,
    // and the one whose slot the writer may be filling (for entry `after`) before it counts it.
    uint64_t const after = m_written.load(std::memory_order_acquire);
    uint64_t const stillValid = after + 1 > kCapacity ? after + 1 - kCapacity : 0;
    uint64_t const torn = stillValid > from ? std::min(stillValid, written) - from : 0;
    into.erase(into.begin() + std::ptrdiff_t(start), into.begin() + std::ptrdiff_t(start + torn));
    cursor = written;
    return lost + torn;
}

}
