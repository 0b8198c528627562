// MemoryPresenter: see MemoryPresenter.h.
#include "fakes/MemoryPresenter.h"

namespace present {

// The deadline given by setNextPlaneDeadline is recorded and then reset to 0, so a presentation
// without one records 0. Room never drops below 0, and every call returns true.
bool MemoryPresenter::present(raster::Surface const& image, uint32_t mask, int x, int y)
{
    std::lock_guard lock(m_mutex);
    // The blit is set up again for each image, with a scale of 1.
    m_blit.configure(image.width(), image.height(), 1.0);
    m_last.x = x;
    m_last.y = y;
    m_last.width = image.width();
    m_last.height = image.height();
    m_last.pixels.resize(image.pixelCount());
    m_blit.write(image, mask, 0, ByteOrder::Native, m_last.pixels.data(), std::size_t(image.width()));
    m_count.fetch_add(1);
    m_deadlines.push_back(m_nextDeadlineNs);
    m_nextDeadlineNs = 0;
    if (m_room > 0)
        --m_room;
    return true;
}

PresentedFrame MemoryPresenter::last() const
{
    std::lock_guard lock(m_mutex);
    return m_last;
}

// Clearing leaves room, the next deadline, timing, plane counts and the plane log as they were.
void MemoryPresenter::clear()
{
    std::lock_guard lock(m_mutex);
    m_last = {};
    m_count = 0;
    m_deadlines.clear();
}

}
