// Relaxed<T>: a value that one thread writes while another reads it, with no ordering beyond the
// value itself. The window thread changes the canvas's settings while clock ticks run; each tick
// reads them afresh, and an old or new value are both fine, but a torn or raced one is not. This
// wrapper keeps the code reading like plain field access while every access is an atomic one.
#pragma once

#include <atomic>

template <typename T> class Relaxed {
public:
    constexpr Relaxed() noexcept
        : m_value {}
    {
    }
    constexpr Relaxed(T value) noexcept
        : m_value { value }
    {
    }
    Relaxed(Relaxed const& other) noexcept
        : m_value { other.load() }
    {
    }

    Relaxed& operator=(T value) noexcept
    {
        m_value.store(value, std::memory_order_relaxed);
        return *this;
    }
    Relaxed& operator=(Relaxed const& other) noexcept
    {
        if (this != &other)
            *this = other.load();
        return *this;
    }

    operator T() const noexcept { return load(); }
    T load() const noexcept { return m_value.load(std::memory_order_relaxed); }

private:
    std::atomic<T> m_value;
};
