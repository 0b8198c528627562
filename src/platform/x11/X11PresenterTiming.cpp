// X11Presenter at the next vertical blank: the part of the presenter that retrace mode switches
// on. While the timing is NextBlank, present() writes the plane straight into an idle pixmap of
// the X11PresentQueue and submits it for the next blank; repaint() presents the last one again.
// The blank is the one after the retrace device's last wait, when the presenter knows the device.
// When the server cannot do that (no Present, no shared-memory pixmaps), or no pixmap becomes
// idle in time, the plane is put at once instead: a plane is never dropped for want of a blank.
#include "platform/x11/X11Presenter.h"

#include "platform/clock/MonotonicCounter.h"

namespace present {

void X11Presenter::setTiming(Timing timing)
{
    // Only the window thread retimes, so reading the timing before storing it races nothing.
    if (timing == Timing::NextBlank && m_timing.load(std::memory_order_relaxed) != Timing::NextBlank)
        m_restartCounts.store(true, std::memory_order_relaxed);
    m_timing.store(timing, std::memory_order_relaxed);
}

X11PresentQueue::BlankCounts X11Presenter::blankCounts() const
{
    X11PresentQueue const* queue = m_countedQueue.load(std::memory_order_acquire);
    return queue ? queue->counts() : X11PresentQueue::BlankCounts {};
}

std::optional<PlaneCounts> X11Presenter::planeCounts() const
{
    X11PresentQueue const* queue = m_countedQueue.load(std::memory_order_acquire);
    if (!queue)
        return std::nullopt;
    X11PresentQueue::BlankCounts const counts = queue->counts();
    return PlaneCounts { counts.none, counts.one, counts.more };
}

std::optional<bool> X11Presenter::presentAtNextBlank(raster::Surface const& image, uint32_t mask, ByteOrder order)
{
    m_lastWentToQueue = false;
    if (m_timing.load(std::memory_order_relaxed) != Timing::NextBlank || m_queueRefused)
        return std::nullopt;
    if (!m_queue) {
        m_queue = X11PresentQueue::create(m_window, m_display);
        if (!m_queue) {
            m_queueRefused = true;
            return std::nullopt;
        }
        m_queue->setCompletionLog(m_completionLog);
        m_queue->setPlaneLog(m_planeLog.get());
        m_countedQueue.store(m_queue.get(), std::memory_order_release);
        m_restartCounts.store(false, std::memory_order_relaxed); // a new queue counts from its first plane
    } else if (m_restartCounts.exchange(false, std::memory_order_relaxed)) {
        m_queue->restartCounting();
    }
    int stride = 0;
    uint32_t* memory = m_queue->acquire(m_blit.deviceWidth(), m_blit.deviceHeight(), stride);
    if (!memory || stride < m_blit.deviceWidth())
        return std::nullopt;
    m_blit.write(image, mask, m_alpha, order, memory, std::size_t(stride));
    m_lastWentToQueue = true;
    return m_queue->submit(m_lastX, m_lastY, blankAfterWait());
}

// The blank after the one the last wait returned at, when that wait is the one just made (it
// returned within the bound of a wait); 0 otherwise, and the queue decides.
uint64_t X11Presenter::blankAfterWait() const
{
    if (!m_blankSource)
        return 0;
    WaitedBlank const blank = m_blankSource->lastWaitedBlank();
    int64_t const sinceNs = clocks::MonotonicCounter::nowNs() - blank.returnedNs;
    if (blank.msc == 0 || sinceNs < 0 || sinceNs > X11PresentQueue::kLongestWaitNs)
        return 0;
    return blank.msc + 1;
}

std::optional<bool> X11Presenter::repaintAtNextBlank()
{
    if (!m_lastWentToQueue || !m_queue)
        return std::nullopt;
    return m_queue->resubmit();
}

}
