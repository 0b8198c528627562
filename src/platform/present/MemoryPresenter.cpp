// MemoryPresenter: see MemoryPresenter.h.
#include "platform/present/MemoryPresenter.h"

#include <cstring>

namespace present {

MemoryPresenter::MemoryPresenter(Keep keep)
    : m_keep(keep)
{
}

// Copies the picture under the lock into rows of width words, row by row as image.row gives them;
// the count grows and the stored result is returned even when it is false.
bool MemoryPresenter::present(raster::Surface const& image, int x, int y)
{
    std::lock_guard lock(m_mutex);
    m_last.x = x;
    m_last.y = y;
    m_last.width = image.width();
    m_last.height = image.height();
    m_last.pixels.resize(image.pixelCount());
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(&m_last.pixels[std::size_t(row) * std::size_t(image.width())], image.row(row), std::size_t(image.stride()));
    // AllFrames keeps a full copy per call, so memory grows until clear.
    if (m_keep == Keep::AllFrames)
        m_frames.push_back(m_last);
    m_count.fetch_add(1);
    return m_result;
}

PresentedFrame MemoryPresenter::last() const
{
    std::lock_guard lock(m_mutex);
    return m_last;
}

std::vector<PresentedFrame> MemoryPresenter::frames() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

// Resets frames, last image and count, but leaves the timing and the result set by setResult.
void MemoryPresenter::clear()
{
    std::lock_guard lock(m_mutex);
    m_frames.clear();
    m_last = {};
    m_count = 0;
}

}
