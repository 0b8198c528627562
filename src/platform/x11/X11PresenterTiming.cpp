// X11Presenter at the vertical blank: the part of the presenter that retrace mode switches on.
// While the timing is NextBlank, present() writes the plane straight into an idle pixmap of the
// X11PresentQueue and submits it for the blank PlanesAhead gives, a few ahead of the screen, so a
// short pause of the program costs no blank; repaint() presents the last one again. The blank that
// has begun is the one of the retrace device's last wait, when the presenter knows the device.
// When the server cannot do that (no Present, no shared-memory pixmaps), or no pixmap becomes
// idle in time, the plane is put at once instead: a plane is never dropped for want of a blank.
#include "platform/x11/X11Presenter.h"

#include "platform/clock/MonotonicCounter.h"

#include <cmath>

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
    int64_t const deadlineNs = m_nextDeadlineNs;
    m_nextDeadlineNs = 0;
    if (m_timing.load(std::memory_order_relaxed) != Timing::NextBlank || m_queueRefused) {
        // Planes still queued for later blanks would land on top of this one.
        if (m_queue && m_ahead.lastTarget() != 0)
            m_queue->finish();
        m_ahead.reset();
        return std::nullopt;
    }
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
        m_ahead.reset();
    }
    int stride = 0;
    uint32_t* memory = m_queue->acquire(m_blit.deviceWidth(), m_blit.deviceHeight(), stride);
    if (!memory || stride < m_blit.deviceWidth())
        return std::nullopt;
    m_blit.write(image, mask, m_alpha, order, memory, std::size_t(stride));
    m_lastWentToQueue = true;
    return m_queue->submit(m_lastX, m_lastY, m_ahead.place(blankBegun(), deadlineNs != 0 ? blankBegun(deadlineNs) : 0));
}

// The blank that had begun at `atNs` (0: now), from the one the last wait returned at and the
// periods since it returned, counted whole and from the return, never from the blank itself, so
// never one too many: a plane placed one too far would leave a blank without a plane. Without a
// recent wait, the queue's model of the counter tells; 0 when neither knows.
uint64_t X11Presenter::blankBegun(int64_t atNs) const
{
    int64_t const nowNs = clocks::MonotonicCounter::nowNs();
    if (atNs == 0 || atNs > nowNs)
        atNs = nowNs;
    if (m_blankSource) {
        WaitedBlank const blank = m_blankSource->lastWaitedBlank();
        int64_t const sinceNs = nowNs - blank.returnedNs;
        double const periodNs = m_queue ? m_queue->periodUs() * 1000.0 : 0.0;
        if (blank.msc != 0 && sinceNs >= 0 && sinceNs <= X11PresentQueue::kLongestWaitNs) {
            double const periods = double(atNs - blank.returnedNs) / periodNs;
            if (!(periodNs > 0))
                return blank.msc;
            int64_t const begun = int64_t(blank.msc) + int64_t(std::floor(periods));
            return begun > 0 ? uint64_t(begun) : 0;
        }
    }
    return m_queue ? m_queue->blankBegun(atNs) : 0;
}

bool X11Presenter::queuingAhead() const
{
    return m_queue && !m_queueRefused && m_timing.load(std::memory_order_relaxed) == Timing::NextBlank
        && !m_restartCounts.load(std::memory_order_relaxed);
}

uint64_t X11Presenter::loseNextPlane()
{
    int64_t const deadlineNs = m_nextDeadlineNs;
    m_nextDeadlineNs = 0;
    return queuingAhead() ? m_ahead.place(blankBegun(), deadlineNs != 0 ? blankBegun(deadlineNs) : 0) : 0;
}

uint64_t X11Presenter::roomAhead() const { return queuingAhead() ? m_ahead.room(blankBegun()) : 0; }

uint64_t X11Presenter::blankToWaitFor() const { return queuingAhead() ? m_ahead.blankToWaitFor() : 0; }

std::optional<bool> X11Presenter::repaintAtNextBlank()
{
    if (!m_lastWentToQueue || !m_queue)
        return std::nullopt;
    // The last plane went for a blank ahead of the screen: shown again before the planes queued
    // before it have been, it would run ahead of them.
    m_queue->finish();
    return m_queue->resubmit();
}

}
