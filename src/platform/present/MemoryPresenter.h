// MemoryPresenter: a presenter that keeps what it was shown, for tests and benchmarks.
//
// It keeps a copy of the last image (top-down, one word per pixel, 0x00RRGGBB), where it went and
// how many presentations there were. Keeping every frame is optional because the clock tests run
// thousands of ticks.
#pragma once

#include "platform/present/Presenter.h"

#include <atomic>
#include <cstdint>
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
    enum class Keep { LastFrame, AllFrames };
    explicit MemoryPresenter(Keep keep = Keep::LastFrame);

    bool present(raster::Surface const& image, int x, int y) override;
    // Memory has no blank to wait for: the timing is only kept, for tests to read.
    void setTiming(Timing timing) override { m_timing = timing; }
    Timing timing() const { return m_timing.load(); }

    int count() const { return m_count.load(); }
    PresentedFrame last() const;
    std::vector<PresentedFrame> frames() const;
    void clear();
    void setResult(bool result) { m_result = result; }

private:
    std::atomic<Timing> m_timing { Timing::Immediate };
    Keep m_keep;
    bool m_result { true };
    std::atomic<int> m_count { 0 };
    mutable std::mutex m_mutex; // tests read frames while a clock thread may still present
    PresentedFrame m_last;
    std::vector<PresentedFrame> m_frames;
};

}
