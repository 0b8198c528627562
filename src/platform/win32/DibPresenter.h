// DibPresenter: the presenter of the Windows build. It keeps a 32-bit top-down DIB section of the
// drawing area's size in device pixels, writes `image AND mask` into it in the one pass every
// presenter shares (PlaneBlit), and copies it into the drawing area's own device context with
// BitBlt. The drawing area's window class has a DC of its own (CS_OWNDC), taken once: while the
// clock runs only the clock thread draws with it, and while it is stopped only the window thread.
#pragma once

#include "platform/present/PlaneBlit.h"
#include "platform/present/Presenter.h"

#include <windows.h>

namespace present {

class DibPresenter final : public Presenter {
public:
    // `target` is the drawing area's window, which sits at (originX, originY) of the coordinates the
    // canvas presents in, with `scale` device pixels per logical pixel.
    DibPresenter(HWND target, int originX, int originY, double scale);
    ~DibPresenter() override;
    DibPresenter(DibPresenter const&) = delete;
    DibPresenter& operator=(DibPresenter const&) = delete;

    bool present(raster::Surface const& image, uint32_t mask, int x, int y) override;
    bool repaint() override;
    bool finish() override;

    // The DIB's pixels (top-down rows, 0x00RRGGBB) and size, for tests.
    uint32_t const* pixels() const { return m_bits; }
    int deviceWidth() const { return m_dibWidth; }
    int deviceHeight() const { return m_dibHeight; }

private:
    bool ensureDib(int width, int height);
    void releaseDib();
    bool copyOut();

    HWND m_target;
    HDC m_dc;
    HDC m_memory { nullptr };
    HBITMAP m_dib { nullptr };
    HGDIOBJ m_previous { nullptr };
    uint32_t* m_bits { nullptr };
    int m_dibWidth { 0 };
    int m_dibHeight { 0 };
    int m_originX;
    int m_originY;
    double m_scale;
    int m_destX { 0 };
    int m_destY { 0 };
    bool m_hasPlane { false };
    PlaneBlit m_blit;
};

}
