// RuntimeRandom: the pseudo-random sequence the moving pictures draw from.
//
// Each canvas owns one, and its Rectangle's jumps and its Noise's dots both take their numbers from
// it, so the two pictures together consume one sequence. It is a linear congruential generator over
// 64 bits (state = state x 22695477 + 1, modulo 2^64) that returns the upper half of the new state
// with the top bit cleared: integers 0 .. 2^31 - 1. It is never seeded and starts at state 0, so
// every run of the program shows the same jumps and the same noise.
//
// Only the pictures' Step draws from it (the clock thread, or the window thread while the clock is
// stopped), so it needs no lock. The state accessors exist so tests can replay a known position.
#pragma once

#include <cstdint>

class RuntimeRandom {
public:
    static constexpr uint64_t kMultiplier = 22695477u;
    static constexpr int32_t kMax = 0x7FFFFFFF;

    // The next number of the sequence, 0 .. kMax.
    int32_t next()
    {
        m_state = m_state * kMultiplier + 1u;
        return int32_t((m_state >> 32) & 0x7FFFFFFFu);
    }

    uint64_t state() const { return m_state; }
    void setState(uint64_t state) { m_state = state; }

private:
    uint64_t m_state { 0 };
};
