// The figures allocate nothing once a painter has drawn its first one. The wheel draws its wedges,
// their radii and the hub on every tick of the clock thread, where a heap allocation means a lock
// and a possible page fault; the pen nib and the painter's row tables must live in fixed storage.
// Every global operator new of this test program is counted, and each case compares the count
// around a batch of figures after a warm-up figure; the boxes, angles and pens change from batch
// to batch, so storage that grows with a new box shows up too.
#include "TestSurface.h"

#include "platform/raster/Painter.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <numbers>
#include <string>

#ifdef _WIN32
#include <malloc.h>
#endif

namespace {

std::atomic<long> gAllocations { 0 };

void* counted(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* countedAligned(std::size_t size, std::align_val_t align)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t alignment = std::max(std::size_t(align), sizeof(void*));
    std::size_t rounded = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
#ifdef _WIN32
    if (void* p = _aligned_malloc(rounded, alignment))
#else
    if (void* p = std::aligned_alloc(alignment, rounded))
#endif
        return p;
    throw std::bad_alloc();
}

// Windows keeps aligned blocks apart: they go back through _aligned_free, never free.
void freeAligned(void* p) noexcept
{
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p);
#endif
}

}

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, std::align_val_t align) { return countedAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return countedAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { freeAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { freeAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { freeAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { freeAligned(p); }

using namespace raster;

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 200;
constexpr int kBatches = 12;

// A far point at `degrees` around (cx, cy), as the wheel picture aims its radials.
void aim(int cx, int cy, double degrees, int& x, int& y)
{
    x = cx + int(std::lround(1000 * std::cos(degrees * std::numbers::pi / 180)));
    y = cy - int(std::lround(1000 * std::sin(degrees * std::numbers::pi / 180)));
}

// A wheel of `wedges` pies and its hub, turned by `batch` x 7 degrees and shifted with it.
void wheel(Painter& painter, int batch, int wedges, int penWidth)
{
    painter.selectPen(penWidth ? Pen::solid(penWidth, 0) : Pen::null());
    int left = 20 + batch % 3, top = 10 + batch % 2, side = 170;
    int cx = left + side / 2, cy = top + side / 2;
    for (int k = 0; k < wedges; ++k) {
        int x1, y1, x2, y2;
        aim(cx, cy, batch * 7.0 + 360.0 * k / wedges, x1, y1);
        aim(cx, cy, batch * 7.0 + 360.0 * (k + 1) / wedges, x2, y2);
        painter.selectBrush(Brush::solid(0x0000FFu << (8 * (k % 3))));
        painter.pie(left, top, left + side, top + side, x1, y1, x2, y2);
    }
    painter.selectBrush(StockBrush::Black);
    painter.ellipse(cx - side / 6, cy - side / 6, cx + side / 6, cy + side / 6);
}

struct AllocationCase {
    char const* name;
    std::function<void(Painter&, int batch)> draw;
};

// A failure names the case rather than dumping its bytes.
void PrintTo(AllocationCase const& c, std::ostream* out) { *out << c.name; }

class raster_Allocations : public testing::TestWithParam<AllocationCase> { };

TEST_P(raster_Allocations, NoneAfterTheFirstFigure)
{
    auto surface = rastertest::makeSurface(kWidth, kHeight, 0x000080);
    Painter painter(*surface);
    GetParam().draw(painter, 0);
    for (int batch = 1; batch <= kBatches; ++batch) {
        long before = gAllocations.load();
        GetParam().draw(painter, batch);
        ASSERT_EQ(gAllocations.load() - before, 0) << "batch " << batch;
    }
}

INSTANTIATE_TEST_SUITE_P(Figures, raster_Allocations,
    testing::Values(AllocationCase { "WheelOfSixWithOutlines", [](Painter& p, int batch) { wheel(p, batch, 6, 1); } },
        AllocationCase { "WheelOfThreeWithoutPen", [](Painter& p, int batch) { wheel(p, batch, 3, 0); } },
        AllocationCase { "WheelOfFiveWithWidestPen", [](Painter& p, int batch) { wheel(p, batch, 5, 1000); } },
        AllocationCase { "EllipsesOnEveryBox",
            [](Painter& p, int batch) {
                p.selectPen(Pen::solid(1 + batch % 4, 0xFFFFFF));
                for (int k = 0; k < 6; ++k)
                    p.ellipse(-30 + 17 * k + batch, -20 + 11 * batch, 40 + 29 * k, 60 + 13 * k + batch);
            } },
        AllocationCase { "LinesOfEveryWidth",
            [](Painter& p, int batch) {
                for (int width : { 1, 2, 5, 64, 500 }) {
                    p.selectPen(Pen::solid(width, 0xFFFFFF));
                    p.moveTo(-10 + batch, 3 * batch);
                    p.lineTo(kWidth + 10, kHeight - 5 * batch);
                }
            } },
        AllocationCase { "Rectangles",
            [](Painter& p, int batch) {
                for (Pen pen : { Pen::null(), Pen::solid(1, 0), Pen::solid(7, 0) }) {
                    p.selectPen(pen);
                    p.rectangle(batch, 2 * batch, 100 + 9 * batch, 150 - batch);
                }
            } }),
    [](auto const& info) { return std::string(info.param.name); });

}
