// RuntimeRandom: the one pseudo-random sequence the moving pictures draw from.
//
// The Rectangle's jumps and the Noise's dots take their numbers from a single process-wide
// generator, so both pictures together consume one sequence. It is a linear congruential generator
// over 64 bits (state = state x 22695477 + 1, modulo 2^64) that returns the upper half of the new
// state with the top bit cleared: integers 0 .. 2^31 - 1. It is never seeded and starts at state 0,
// so every run of the program shows the same jumps and the same noise.
//
// Only the pictures' Step draws from it (the clock thread, or the window thread while the clock is
// stopped), so it needs no lock. The state accessors exist so tests can replay a known position.
#pragma once

#include <cstdint>

class RuntimeRandom {
public:
    static constexpr uint64_t kMultiplier = 22695477u;
    static constexpr int32_t kMax = 0x7FFFFFFF;

    // The instance shared by every picture.
    static RuntimeRandom& instance();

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
