// DisplayFacts: what the program asks of the display that shows its window: the vertical refresh
// rate, the screen size and the colour depth. The window layer reads them from Qt (Linux) or the
// system (Windows); tests give fixed values, including the awkward ones (a display that reports
// 0 Hz, or 300 Hz).
//
// The rate the program runs by is the whole-Hz one displays report (59.94 reads as 59). Where the
// system also gives the mode's exact rate as a fraction (60000/1001 Hz), exactRefresh has it; a
// display that gives none answers nothing, and callers keep to the whole rate.
#pragma once

#include <cstdint>
#include <optional>

namespace display {

// A refresh rate of numerator / denominator Hz; both are positive when it is given at all.
struct RefreshFraction {
    uint32_t numerator { 0 };
    uint32_t denominator { 0 };

    bool operator==(RefreshFraction const&) const = default;
    double hz() const { return double(numerator) / double(denominator); }
};

class DisplayFacts {
public:
    virtual ~DisplayFacts() = default;
    virtual int refreshHz() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual int bitsPerPixel() const = 0;
    // The mode's exact rate, where the system gives one.
    virtual std::optional<RefreshFraction> exactRefresh() const { return std::nullopt; }
};

class FixedDisplayFacts final : public DisplayFacts {
public:
    explicit FixedDisplayFacts(int refreshHz = 60, int width = 1024, int height = 768, int bitsPerPixel = 32)
        : m_refreshHz(refreshHz)
        , m_width(width)
        , m_height(height)
        , m_bitsPerPixel(bitsPerPixel)
    {
    }
    int refreshHz() const override { return m_refreshHz; }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    int bitsPerPixel() const override { return m_bitsPerPixel; }

private:
    int m_refreshHz;
    int m_width;
    int m_height;
    int m_bitsPerPixel;
};

}
