// WithholdingPresenter: the program's own presenter with one switch that only tests reach: asked to,
// it loses the next plane the clock hands it: the X11 presenter gives the plane its blank and
// leaves the blank empty, as a plane lost on its way would. Everything else goes to the presenter it
// wraps, so the program presents, counts and logs planes exactly as it does without it.
//
// withholdNext() comes from the window thread while present() runs on the clock thread; the two
// meet only in atomics.
#pragma once

#include "platform/present/Presenter.h"
#include "platform/x11/X11Presenter.h"

#include <atomic>
#include <memory>

namespace present {

class WithholdingPresenter final : public Presenter {
public:
    explicit WithholdingPresenter(std::unique_ptr<X11Presenter> inner)
        : m_inner(std::move(inner))
    {
    }

    // Loses the next plane; withheldMsc() then says which blank it left without a plane
    // (kUnknownBlank when the presenter did not know the blank).
    static constexpr uint64_t kUnknownBlank = ~uint64_t(0);
    void withholdNext()
    {
        m_withheldMsc.store(0, std::memory_order_relaxed);
        m_withhold.store(true, std::memory_order_release);
    }
    uint64_t withheldMsc() const { return m_withheldMsc.load(std::memory_order_acquire); }

    X11Presenter& inner() { return *m_inner; }

    void setTiming(Timing timing) override { m_inner->setTiming(timing); }
    void setNextPlaneDeadline(int64_t deadlineNs) override { m_inner->setNextPlaneDeadline(deadlineNs); }
    uint64_t roomAhead() const override { return m_inner->roomAhead(); }
    bool present(raster::Surface const& image, uint32_t mask, int x, int y) override
    {
        if (m_withhold.exchange(false, std::memory_order_acq_rel)) {
            uint64_t const blank = m_inner->loseNextPlane();
            m_withheldMsc.store(blank != 0 ? blank : kUnknownBlank, std::memory_order_release);
            return true;
        }
        return m_inner->present(image, mask, x, y);
    }
    bool repaint() override { return m_inner->repaint(); }
    bool finish() override { return m_inner->finish(); }
    std::optional<PlaneCounts> planeCounts() const override { return m_inner->planeCounts(); }
    PlaneLog const* planeLog() const override { return m_inner->planeLog(); }

private:
    std::unique_ptr<X11Presenter> m_inner;
    std::atomic<bool> m_withhold { false };
    std::atomic<uint64_t> m_withheldMsc { 0 };
};

}
