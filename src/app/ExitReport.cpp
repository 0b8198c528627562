// ExitReport: see ExitReport.h.
#include "app/ExitReport.h"

#include "timing/CNbcTimer.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Window thread only: the constructor, the destructor and exit() (which Qt calls on the window
// thread) all run there.
CNbcTimer* g_clock = nullptr;

void WriteSkipped(CNbcTimer const& clock)
{
    std::fprintf(stderr, "korale: clock skipped deadlines: %llu\n", static_cast<unsigned long long>(clock.TotalSkippedTicks()));
}

void AtExit()
{
    if (g_clock == nullptr)
        return;
    CNbcTimer& clock = *g_clock;
    g_clock = nullptr;
    clock.Stop();
    std::fprintf(stderr,
        "korale: the window system ended the program (the X server went away or closed the connection); "
        "the clock is stopped\n");
    WriteSkipped(clock);
    std::fflush(stderr);
}

}

ExitReport::ExitReport(CNbcTimer& clock)
{
    static bool const registered = std::atexit(AtExit) == 0;
    if (registered)
        g_clock = &clock;
}

ExitReport::~ExitReport()
{
    if (g_clock == nullptr)
        return;
    WriteSkipped(*g_clock);
    g_clock = nullptr;
}
