// The tick path allocates nothing: after a picture's first frame (its set-up may make a font or a
// buffer once), a batch of Steps of every picture under every wheel layout makes no heap allocation.
// A tick that allocates can stall on the allocator's lock or a page fault at 280 Hz; this executable
// replaces the global operator new to count them.
#include "platform/present/NullPresenter.h"
#include "render/CDlpCanvas.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>

namespace {

std::atomic<long> g_allocations { 0 };
thread_local bool t_counting = false;

}

// The replacements below pair malloc with free; the compiler, which sees only the delete side
// inlined into callers, would take that for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (t_counting)
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

struct Layout {
    TestNumber picture;
    int32_t segments;
};

char const* const kPictureNames[kTestCount] = { "Wheel", "Crosshatch", "Scanlines", "Rectangle", "Noise", "Text" };

void PrintTo(Layout const& layout, std::ostream* out)
{
    *out << kPictureNames[layout.picture] << " with " << layout.segments << " segments";
}

class TickAllocations : public ::testing::TestWithParam<Layout> { };

// Heap allocations in 120 Steps after the set-up and the first frame.
long AllocationsInSteps(Layout const layout, MotionCompensation compensation)
{
    present::NullPresenter target;
    CDlpCanvas canvas;
    EXPECT_TRUE(canvas.SetSurface(732, 398, &target, 0, 0));
    canvas.Compensation = compensation;
    canvas.Segments = layout.segments;
    canvas.Planes = layout.segments == 6 ? 3 : layout.segments;
    canvas.CurrentTest = layout.picture;
    // Frames every tick (Motion 1) so the moving pictures draw anew inside the batch.
    canvas.TestParams[layout.picture].ParamValue2 = canvas.TestParams[layout.picture].ParamMin2;
    canvas.SetClockHz(280);
    for (int i = 0; i < 2 * 6; ++i) // the set-up and the first frame
        canvas.Run(TestAction::Step);

    g_allocations = 0;
    t_counting = true;
    for (int i = 0; i < 120; ++i)
        canvas.Run(TestAction::Step);
    t_counting = false;
    return g_allocations.load();
}

TEST_P(TickAllocations, NoneAfterTheFirstFrame) { EXPECT_EQ(AllocationsInSteps(GetParam(), MotionCompensation::Off), 0); }

// Compensated Scanlines planes move their lines on the tick path too.
TEST(CompensatedTickAllocations, NoneAfterTheFirstFrame)
{
    for (int32_t segments = 3; segments <= 6; ++segments)
        EXPECT_EQ(AllocationsInSteps({ ScanlinesTestNo, segments }, MotionCompensation::On), 0) << segments << " segments";
}

std::vector<Layout> allLayouts()
{
    std::vector<Layout> layouts;
    for (int32_t picture = 0; picture < kTestCount; ++picture)
        for (int32_t segments = 3; segments <= 6; ++segments)
            layouts.push_back({ TestNumber(picture), segments });
    return layouts;
}

INSTANTIATE_TEST_SUITE_P(Pictures, TickAllocations, ::testing::ValuesIn(allLayouts()),
    [](auto const& info) { return std::string(kPictureNames[info.param.picture]) + "Segments" + std::to_string(info.param.segments); });

}
