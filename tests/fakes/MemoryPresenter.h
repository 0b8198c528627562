// MemoryPresenter: a presenter that keeps what it was shown, for tests.
//
// It keeps a copy of the last plane as the target would have shown it (top-down, one word per pixel,
// 0x00RRGGBB, the mask applied), where it went and how many presentations there were. Tests read it
// while a clock thread may still be presenting, hence the lock.
#pragma once

#include "platform/present/PlaneBlit.h"
#include "platform/present/PlaneLog.h"
#include "platform/present/Presenter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace present {

struct PresentedFrame {
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };
    std::vector<uint32_t> pixels; // top-down rows

    uint32_t at(int px, int py) const { return pixels[std::size_t(py) * std::size_t(width) + std::size_t(px)]; }
};

class MemoryPresenter final : public Presenter {
public:
    bool present(raster::Surface const& image, uint32_t mask, int x, int y) override;
    // Memory has no blank to wait for: the timing is only kept, for tests to read.
    void setTiming(Timing timing) override { m_timing = timing; }
    Timing timing() const { return m_timing.load(); }

    int count() const { return m_count.load(); }
    PresentedFrame last() const;
    void clear();

    // What planeCounts() answers, as a test sets it.
    void setPlaneCounts(std::optional<PlaneCounts> counts)
    {
        std::lock_guard lock { m_mutex };
        m_planeCounts = counts;
    }
    std::optional<PlaneCounts> planeCounts() const override
    {
        std::lock_guard lock { m_mutex };
        return m_planeCounts;
    }
    // A queue ahead of the screen as a test sets it: roomAhead() answers `room`, and every
    // presentation takes one of it. The deadline of every presentation is kept, in order.
    void setRoomAhead(uint64_t room)
    {
        std::lock_guard lock { m_mutex };
        m_room = room;
    }
    uint64_t roomAhead() const override
    {
        std::lock_guard lock { m_mutex };
        return m_room;
    }
    void setNextPlaneDeadline(int64_t deadlineNs) override
    {
        std::lock_guard lock { m_mutex };
        m_nextDeadlineNs = deadlineNs;
    }
    std::vector<int64_t> deadlines() const
    {
        std::lock_guard lock { m_mutex };
        return m_deadlines;
    }

    // A plane log the test writes as the presenting thread would.
    PlaneLog& planes() { return *m_planes; }
    PlaneLog const* planeLog() const override { return m_planes.get(); }

private:
    std::atomic<Timing> m_timing { Timing::Immediate };
    std::atomic<int> m_count { 0 };
    mutable std::mutex m_mutex;
    PlaneBlit m_blit;
    PresentedFrame m_last;
    std::optional<PlaneCounts> m_planeCounts;
    uint64_t m_room { 0 };
    int64_t m_nextDeadlineNs { 0 };
    std::vector<int64_t> m_deadlines;
    std::unique_ptr<PlaneLog> m_planes { std::make_unique<PlaneLog>() };
};

}
