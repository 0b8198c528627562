// WithholdingPresenter: the program's own presenter with one switch that only tests reach: asked to,
// it drops the next plane the clock hands it, as a presenter that lost a plane would, and notes the
// blank that plane was meant for. Everything else goes to the presenter it wraps, so the program
// presents, counts and logs planes exactly as it does without it.
//
// withholdNext() comes from the window thread while present() runs on the clock thread; the two
// meet only in atomics.
#pragma once

#include "platform/clock/MonotonicCounter.h"
#include "platform/present/BlankSource.h"
#include "platform/present/Presenter.h"
#include "platform/x11/X11PresentQueue.h"

#include <atomic>
#include <memory>

namespace present {

class WithholdingPresenter final : public Presenter {
public:
    // `blanks` tells which blank the dropped plane was meant for (the one after the last wait); it
    // may be set later, but before planes go for the blank.
    explicit WithholdingPresenter(std::unique_ptr<Presenter> inner)
        : m_inner(std::move(inner))
    {
    }

    void setBlankSource(BlankSource const* blanks) { m_blanks.store(blanks, std::memory_order_release); }
    // Drops the next plane; withheldMsc() says for which blank once it is dropped (0 until then,
    // kUnknownBlank when no wait for the blank had just returned before it).
    static constexpr uint64_t kUnknownBlank = ~uint64_t(0);
    void withholdNext()
    {
        m_withheldMsc.store(0, std::memory_order_relaxed);
        m_withhold.store(true, std::memory_order_release);
    }
    uint64_t withheldMsc() const { return m_withheldMsc.load(std::memory_order_acquire); }

    Presenter& inner() { return *m_inner; }

    void setTiming(Timing timing) override { m_inner->setTiming(timing); }
    bool present(raster::Surface const& image, uint32_t mask, int x, int y) override
    {
        if (m_withhold.exchange(false, std::memory_order_acq_rel)) {
            BlankSource const* blanks = m_blanks.load(std::memory_order_acquire);
            WaitedBlank const waited = blanks ? blanks->lastWaitedBlank() : WaitedBlank {};
            // The plane follows the wait that returned just before it, as the X11 presenter takes
            // it; after a wait that failed, the blank it was meant for is not known.
            int64_t const sinceNs = clocks::MonotonicCounter::nowNs() - waited.returnedNs;
            bool const fresh = waited.msc != 0 && sinceNs >= 0 && sinceNs <= X11PresentQueue::kLongestWaitNs;
            m_withheldMsc.store(fresh ? waited.msc + 1 : kUnknownBlank, std::memory_order_release);
            return true;
        }
        return m_inner->present(image, mask, x, y);
    }
    bool repaint() override { return m_inner->repaint(); }
    bool finish() override { return m_inner->finish(); }
    std::optional<PlaneCounts> planeCounts() const override { return m_inner->planeCounts(); }
    PlaneLog const* planeLog() const override { return m_inner->planeLog(); }

private:
    std::unique_ptr<Presenter> m_inner;
    std::atomic<BlankSource const*> m_blanks { nullptr };
    std::atomic<bool> m_withhold { false };
    std::atomic<uint64_t> m_withheldMsc { 0 };
};

}
