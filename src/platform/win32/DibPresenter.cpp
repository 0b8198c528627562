// DibPresenter: see DibPresenter.h.
#include "platform/win32/DibPresenter.h"

namespace present {

DibPresenter::DibPresenter(HWND target, int originX, int originY, double scale)
    : m_target(target)
    , m_dc(target ? GetDC(target) : nullptr)
    , m_originX(originX)
    , m_originY(originY)
    , m_scale(scale > 0 ? scale : 1.0)
{
    m_memory = CreateCompatibleDC(m_dc);
}

DibPresenter::~DibPresenter()
{
    releaseDib();
    if (m_memory)
        DeleteDC(m_memory);
    if (m_dc)
        ReleaseDC(m_target, m_dc);
}

void DibPresenter::releaseDib()
{
    if (m_dib) {
        SelectObject(m_memory, m_previous);
        DeleteObject(m_dib);
    }
    m_dib = nullptr;
    m_bits = nullptr;
    m_dibWidth = 0;
    m_dibHeight = 0;
}

// One DIB per picture size: made when the size changes, never on a steady tick.
bool DibPresenter::ensureDib(int width, int height)
{
    if (m_dib && width == m_dibWidth && height == m_dibHeight)
        return true;
    releaseDib();
    if (!m_memory || width <= 0 || height <= 0)
        return false;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down, as PlaneBlit writes
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_dib = CreateDIBSection(m_memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!m_dib)
        return false;
    m_previous = SelectObject(m_memory, m_dib);
    m_bits = static_cast<uint32_t*>(bits);
    m_dibWidth = width;
    m_dibHeight = height;
    return true;
}

bool DibPresenter::present(raster::Surface const& image, uint32_t mask, int x, int y)
{
    m_blit.configure(image.width(), image.height(), m_scale);
    if (!ensureDib(m_blit.deviceWidth(), m_blit.deviceHeight()))
        return false;
    // GDI must be done with the DIB before its memory is written again.
    GdiFlush();
    // A 32-bit DIB keeps 0x00RRGGBB words as they are; its fourth byte is unused.
    m_blit.write(image, mask, 0, ByteOrder::Native, m_bits, std::size_t(m_dibWidth));
    m_destX = m_blit.toDevice(x - m_originX);
    m_destY = m_blit.toDevice(y - m_originY);
    m_hasPlane = true;
    return copyOut();
}

bool DibPresenter::copyOut()
{
    if (!m_dc || !m_dib)
        return false;
    return BitBlt(m_dc, m_destX, m_destY, m_dibWidth, m_dibHeight, m_memory, 0, 0, SRCCOPY) != FALSE;
}

bool DibPresenter::repaint() { return m_hasPlane && copyOut(); }

// BitBlt to a window DC may be batched; flushing hands every copy so far to the system.
bool DibPresenter::finish()
{
    GdiFlush();
    return true;
}

}
