// What a whole tick allocates on the real X11 presenter: the canvas's Step, the presenter's copy
// into shared memory or its plain puts, and in retrace mode the device's wait for the blank and the
// Present queue. Our own code must allocate nothing there (operator new, counted); libxcb mallocs
// every event and reply it hands back and every record it keeps for a checked request, which no
// caller can avoid, so those are counted apart (malloc and its relatives, interposed below) and held
// to the figures measured under Xvfb. A tick that allocates more than that has gained a path that
// allocates per plane. Only the ticking thread's calls count, and only inside Run(Step).
#include "platform/x11/X11Presenter.h"
#include "platform/x11/X11RetraceDevice.h"
#include "render/CDlpCanvas.h"
#include "timing/RetraceDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <ostream>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::atomic<long> g_news { 0 };
std::atomic<long> g_mallocs { 0 };
thread_local bool t_counting = false;

void countMalloc()
{
    if (t_counting)
        g_mallocs.fetch_add(1, std::memory_order_relaxed);
}

}

// glibc's own allocator does the work; these only count. Every library of the process (libxcb
// included) calls them in place of the C library's, and free() stays the C library's.
extern "C" {
void* malloc(std::size_t size)
{
    countMalloc();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    countMalloc();
    return __libc_calloc(count, size);
}
void* realloc(void* memory, std::size_t size)
{
    countMalloc();
    return __libc_realloc(memory, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    countMalloc();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** memory, std::size_t alignment, std::size_t size)
{
    countMalloc();
    *memory = __libc_memalign(alignment, size);
    return *memory ? 0 : ENOMEM;
}
}

// The replacements below pair malloc with free; the compiler, which sees only the delete side
// inlined into callers, would take that for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (t_counting)
        g_news.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = __libc_malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

namespace fs = std::filesystem;
using present::X11Presenter;

constexpr int kWidth = 732;
constexpr int kHeight = 398;
constexpr int kWarmUpTicks = 30;
constexpr int kCountedTicks = 240;

enum class Mode { SharedMemoryPut, PlainPut, Retrace };

struct Case {
    Mode mode;
    TestNumber picture;
    // The most mallocs per tick libxcb may make in this mode, from the measured figure with room
    // for a tick that finds one reply or event more waiting.
    double mallocsPerTick;
};

char const* modeName(Mode mode)
{
    switch (mode) {
    case Mode::SharedMemoryPut:
        return "SharedMemoryPut";
    case Mode::PlainPut:
        return "PlainPut";
    case Mode::Retrace:
        return "Retrace";
    }
    return "";
}

void PrintTo(Case const& c, std::ostream* out) { *out << modeName(c.mode) << " picture " << int(c.picture); }

// The test's connection holds the window for the whole run (Xvfb resets when its last client
// leaves); the presenter and the retrace device open connections of their own, as in the program.
class TickAllocations : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        connection = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection)) << "needs an X server (run under xvfb-run)";
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kWidth, kHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            screen->root_visual, 0, nullptr);
        xcb_map_window(connection, window);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

        char pattern[] = "/tmp/tick-allocations-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        xcb_disconnect(connection);
        fs::remove_all(folder);
    }

    xcb_connection_t* connection { nullptr };
    uint32_t window { 0 };
    fs::path folder;
};

TEST_P(TickAllocations, OnlyLibxcbAllocatesAndNoMoreThanMeasured)
{
    Case const c = GetParam();
    auto const transport
        = c.mode == Mode::PlainPut ? X11Presenter::Transport::PlainPutOnly : X11Presenter::Transport::SharedMemoryIfAvailable;
    std::string reason;
    auto presenter = X11Presenter::create(window, 0, 0, {}, transport, 1.0, &reason);
    ASSERT_TRUE(presenter) << reason;
    if (c.mode == Mode::SharedMemoryPut) {
        ASSERT_EQ(presenter->path(), X11Presenter::Path::SharedMemory) << "the server offers no MIT-SHM";
    }

    retrace::RetraceRegistration registration((folder / "vretrace-registration").string());
    ASSERT_TRUE(registration.write("/opt/korale/VRETRACE.SYS"));
    retrace::X11RetraceDevice device(window, {}, registration);
    CDlpCanvas canvas(CanvasServices { nullptr, &device });
    ASSERT_TRUE(canvas.SetSurface(kWidth, kHeight, presenter.get(), 0, 0));
    canvas.CurrentTest = c.picture;
    canvas.SetClockHz(60);
    int32_t handle = -1;
    if (c.mode == Mode::Retrace) {
        OpenRetraceDriver(device, handle);
        ASSERT_NE(handle, -1);
        presenter->setBlankSource(&device);
        presenter->setTiming(present::Timing::NextBlank);
        canvas.RetraceHandle = handle;
    }

    // Outside retrace mode nothing paces the ticks; a short sleep between them stands for the
    // clock at 280 Hz, so the server completes puts between ticks as it does in the program.
    auto tick = [&] {
        t_counting = true;
        canvas.Run(TestAction::Step);
        t_counting = false;
        if (c.mode != Mode::Retrace)
            usleep(3500);
    };
    for (int i = 0; i < kWarmUpTicks; ++i) // the picture's set-up, the segments and the queue's pixmaps
        tick();
    g_news = 0;
    g_mallocs = 0;
    for (int i = 0; i < kCountedTicks; ++i)
        tick();
    long const news = g_news.load();
    long const mallocs = g_mallocs.load();
    ASSERT_TRUE(presenter->finish());
    CloseRetraceDriver(device, handle);

    double const perTick = double(mallocs) / kCountedTicks;
    std::printf("%s, picture %d: %ld operator new and %ld mallocs in %d ticks (%.2f per tick)\n", modeName(c.mode), int(c.picture), news,
        mallocs, kCountedTicks, perTick);
    EXPECT_EQ(news, 0) << "our own code allocated on the tick";
    EXPECT_LE(perTick, c.mallocsPerTick) << "libxcb allocated more per tick than measured";
}

INSTANTIATE_TEST_SUITE_P(Presenter, TickAllocations,
    testing::Values(Case { Mode::SharedMemoryPut, CrosshatchTestNo, 2.5 }, Case { Mode::SharedMemoryPut, WheelTestNo, 2.5 },
        Case { Mode::PlainPut, CrosshatchTestNo, 8.0 }, Case { Mode::Retrace, CrosshatchTestNo, 12.0 }),
    [](auto const& info) { return std::string(modeName(info.param.mode)) + (info.param.picture == WheelTestNo ? "Wheel" : "Crosshatch"); });

}
