// FakePerformanceCounter: a counter for tests, with a rate the test chooses and the possibility of
// being missing.
//
// Each read of the count returns the current value and then advances it by a fixed step, so code
// that waits for the count to grow always gets there; reads are counted so a test can tell
// whether the tick path touched the counter at all. A test may read it from a timer thread, so
// the moving parts are atomic.
#pragma once

#include "platform/clock/PerformanceCounter.h"

#include <atomic>

namespace clocks {

class FakePerformanceCounter final : public PerformanceCounter {
public:
    enum class Availability { Present, Missing };

    explicit FakePerformanceCounter(int64_t ticksPerSecond = 10'000'000, Availability availability = Availability::Present);

    void setFrequency(int64_t ticksPerSecond) { m_frequency = ticksPerSecond; }
    // Missing makes both the rate and the count fail.
    void setAvailability(Availability availability) { m_availability = availability; }
    void setCount(int64_t count) { m_count = count; }
    void setStep(int64_t step) { m_step = step; }

    // How many times counter() was called, failed calls included.
    int64_t countReads() const { return m_reads; }

    bool frequency(int64_t& ticksPerSecond) override;
    bool counter(int64_t& count) override;

private:
    std::atomic<int64_t> m_frequency;
    std::atomic<Availability> m_availability;
    std::atomic<int64_t> m_count { 0 };
    std::atomic<int64_t> m_step { 1 };
    std::atomic<int64_t> m_reads { 0 };
};

}
