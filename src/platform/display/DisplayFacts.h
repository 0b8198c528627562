// DisplayFacts: what the program asks of the display that shows its window: the vertical refresh
// rate, the screen size and the colour depth. The window layer reads them from Qt; tests give
// fixed values, including the awkward ones (a display that reports 0 Hz, or 300 Hz).
#pragma once

namespace display {

class DisplayFacts {
public:
    virtual ~DisplayFacts() = default;
    virtual int refreshHz() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual int bitsPerPixel() const = 0;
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
