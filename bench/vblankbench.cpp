// korale_vblankbench: whether every vertical blank shows exactly one plane in retrace mode.
//
// It runs what the program runs in retrace mode, on a window of its own: the canvas on Crosshatch,
// the X11 retrace device, the presenter handing planes to the server for the next blank, and the
// precision clock at the blank rate it first measures (with the real-time priority the mode asks
// for). Then it looks at which blank every plane reached, as the server reported it, and prints
// one line of key=value pairs:
//   hz                            the blank rate, fitted over the first ~1.5 s of waits
//   vblanks                       blanks looked at, from the first one that got a plane
//   one_plane_pct                 blanks that got exactly one new plane
//   missed_pct                    blanks that got none (the previous plane stayed on screen)
//   double_pct                    blanks that got more than one (all but the last were skipped)
//   late_p50_us / late_p99_us     how long after the server's time of the blank WAIT returned
//   stall_blanks                  blanks inside a gap of more than 20 ms beyond one period in the
//                                 server's time line (between two completions) or the clock
//                                 thread's (between two ticks): this VM stops now and then
//   one_plane_outside_stalls_pct  one_plane_pct over the blanks that are not stall blanks
//   ticks / skipped_ticks         ticks the clock delivered, and deadlines it skipped
//   wait_next_blank_pct           the reference, from the same run: ticks whose WAIT returned at
//                                 the blank right after the previous tick's. It is what the clock
//                                 thread and the server's blanks allow, before any plane is shown:
//                                 one_plane_pct can only come close to it
//   steal_ms                      processor time the hypervisor took from this machine during the
//                                 run (all processors, from /proc/stat): a virtual machine's
//                                 processor that is not running misses blanks however short the
//                                 gap, and a gap shorter than 20 ms is not counted as a stall
//
// Usage: korale_vblankbench [--vblanks N]   (run under Xvfb: xvfb-run -s "-fakescreenfps 144")
// With VBLANK_DEBUG set, every break in the sequence of completed blanks is listed on stderr.
#include "platform/clock/MonotonicCounter.h"
#include "platform/clock/ThreadTimerService.h"
#include "platform/message/StderrMessageBoxes.h"
#include "platform/present/X11Presenter.h"
#include "platform/retrace/X11RetraceDevice.h"
#include "render/CDlpCanvas.h"
#include "timing/CNbcTimer.h"
#include "timing/RetraceDriver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr int kWidth = 732;
constexpr int kHeight = 398;
constexpr int64_t kStallNs = 20'000'000;

struct TickLog {
    CDlpCanvas* canvas { nullptr };
    retrace::X11RetraceDevice* device { nullptr };
    std::vector<int64_t> startNs; // preallocated: the tick never allocates
    std::vector<int64_t> lateUs;
    std::vector<uint64_t> waitMsc;
    std::atomic<std::size_t> count { 0 }; // read by the main thread for progress
};

void OnTick(CNbcTimer*, void* context)
{
    auto& log = *static_cast<TickLog*>(context);
    int64_t const start = clocks::MonotonicCounter::nowNs();
    log.canvas->Run(TestAction::Step);
    std::size_t const n = log.count.load(std::memory_order_relaxed);
    if (n < log.startNs.size()) {
        auto const blank = log.device->lastBlank();
        log.startNs[n] = start;
        log.lateUs[n] = blank.returnedNs / 1000 - int64_t(blank.ustUs);
        log.waitMsc[n] = blank.msc;
        log.count.store(n + 1, std::memory_order_release);
    }
}

double percentile(std::vector<int64_t> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return double(values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))]);
}

double pct(uint64_t part, uint64_t whole) { return whole ? 100.0 * double(part) / double(whole) : 0.0; }

// The machine's stolen time so far, in milliseconds: the eighth figure of /proc/stat's "cpu" line,
// in clock ticks. 0 where there is no such line.
double stolenMs()
{
    FILE* stat = std::fopen("/proc/stat", "r");
    if (!stat)
        return 0;
    unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    int const read
        = std::fscanf(stat, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &user, &nice, &system, &idle, &iowait, &irq, &softirq, &steal);
    std::fclose(stat);
    long const ticksPerSecond = sysconf(_SC_CLK_TCK);
    return read == 8 && ticksPerSecond > 0 ? double(steal) * 1000.0 / double(ticksPerSecond) : 0;
}

}

int main(int argc, char** argv)
{
    uint64_t vblanks = 1000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--vblanks") == 0 && i + 1 < argc) {
            vblanks = std::strtoull(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: korale_vblankbench [--vblanks N]\n");
            return 2;
        }
    }
    if (vblanks < 10)
        vblanks = 10;

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "korale_vblankbench: no X display (run it under xvfb-run)\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    uint32_t const window = xcb_generate_id(connection);
    uint32_t const background = 0;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kWidth, kHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        screen->root_visual, XCB_CW_BACK_PIXEL, &background);
    xcb_map_window(connection, window);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    // A registration of the bench's own, so the user's stays as it is.
    char folder[] = "/tmp/korale-vblankbench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    retrace::RetraceRegistration registration(std::string(folder) + "/record");
    registration.write("/bench/VRETRACE.SYS");
    retrace::X11RetraceDevice device(window, std::string(), registration);
    int32_t handle = -1;
    OpenRetraceDriver(device, handle);
    bool const usable = handle != -1 && ProbeRetraceDriver(device, handle);
    std::filesystem::remove_all(folder);
    if (!usable) {
        std::fprintf(stderr, "korale_vblankbench: the display offers no vertical blank to wait for\n");
        return 1;
    }

    // The blank rate: the slope of a least-squares line through (MSC, UST) of about 1.5 s of
    // waits, so a few late events of a busy server do not decide it.
    WaitForRetrace(device, handle);
    auto const first = device.lastBlank();
    double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0, points = 0;
    while (device.lastBlank().returnedNs - first.returnedNs < 1'500'000'000) {
        if (!WaitForRetrace(device, handle))
            continue;
        auto const blank = device.lastBlank();
        double const x = double(blank.msc - first.msc), y = double(blank.ustUs - first.ustUs);
        sumX += x, sumY += y, sumXX += x * x, sumXY += x * y, points += 1;
    }
    double const periodUs = (points * sumXY - sumX * sumY) / (points * sumXX - sumX * sumX);
    double const hz = 1e6 / periodUs;
    double const periodNs = 1e9 / hz;

    auto presenter = present::X11Presenter::create(window, 0, 0);
    if (!presenter)
        return 1;
    std::vector<present::X11PresentQueue::Completion> completions;
    completions.reserve(std::size_t(vblanks) * 2 + 64);
    presenter->setCompletionLog(&completions);
    presenter->setBlankSource(&device);
    presenter->setTiming(present::Timing::NextBlank);

    message::StderrMessageBoxes messages;
    CDlpCanvas canvas(CanvasServices { &messages, &device });
    canvas.SetSurface(kWidth, kHeight, presenter.get(), 0, 0);
    canvas.CurrentTest = CrosshatchTestNo;
    canvas.FrameReady = false;
    canvas.SetClockHz(hz);
    canvas.RetraceHandle = handle;

    // What retrace mode does to the clock's thread.
    clocks::ThreadTimerService& timers = clocks::ThreadTimerService::instance();
    timers.setPriority(clocks::TimerPriority::RealTime);
    TickLog log;
    log.canvas = &canvas;
    log.device = &device;
    log.startNs.resize(std::size_t(vblanks) * 2 + 64);
    log.lateUs.resize(log.startNs.size());
    log.waitMsc.resize(log.startNs.size());
    CNbcTimer clock(timers, clocks::MonotonicCounter::instance());
    // Ticks halfway between blanks, so that a tick's wait takes about half a period. (Started at a
    // blank, the ticks would come just after the blanks and every wait would take a whole one.)
    WaitForRetrace(device, handle);
    std::this_thread::sleep_for(std::chrono::nanoseconds(int64_t(periodNs / 2)));
    double const stolenBefore = stolenMs();
    if (!clock.Start(hz, OnTick, &log))
        return 1;
    auto const limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(double(vblanks) / hz * 1.5 + 2.0);
    // One tick per blank: enough ticks mean enough blanks (the completions themselves are the
    // clock thread's until it has stopped).
    while (log.count.load(std::memory_order_acquire) < vblanks + 8 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    clock.Stop();
    presenter->finish();
    double const stolen = stolenMs() - stolenBefore;

    // Planes per blank, from the first blank that got one.
    if (completions.empty()) {
        std::fprintf(stderr, "korale_vblankbench: no plane completed\n");
        return 1;
    }
    uint64_t const firstMsc = completions.front().msc;
    uint64_t const endMsc = firstMsc + vblanks; // exclusive
    std::map<uint64_t, int> planes;
    for (auto const& completion : completions)
        if (completion.msc >= firstMsc && completion.msc < endMsc)
            ++planes[completion.msc];

    std::set<uint64_t> stalls;
    // The server's time line: between two completions more than a period + 20 ms apart.
    for (std::size_t i = 1; i < completions.size(); ++i) {
        auto const& a = completions[i - 1];
        auto const& b = completions[i];
        if (b.ustUs > a.ustUs && double(b.ustUs - a.ustUs) * 1000.0 > periodNs + double(kStallNs))
            for (uint64_t msc = a.msc + 1; msc <= b.msc; ++msc)
                stalls.insert(msc);
    }
    // The clock thread's: a gap between two ticks delays the planes of the blanks after it, up to
    // two periods past the later tick (its WAIT, then the blank its plane goes to).
    double const blankZeroUs = double(completions.front().ustUs);
    auto mscAt = [&](double timeNs) { return int64_t(std::floor((timeNs / 1000.0 - blankZeroUs) * hz / 1e6)) + int64_t(firstMsc); };
    for (std::size_t i = 1; i < log.count.load(std::memory_order_acquire); ++i) {
        if (double(log.startNs[i] - log.startNs[i - 1]) > periodNs + double(kStallNs))
            for (int64_t msc = mscAt(double(log.startNs[i - 1])) + 1; msc <= mscAt(double(log.startNs[i]) + 2 * periodNs); ++msc)
                stalls.insert(uint64_t(msc));
    }

    if (std::getenv("VBLANK_DEBUG"))
        for (std::size_t i = 1; i < completions.size(); ++i)
            if (completions[i].msc != completions[i - 1].msc + 1)
                std::fprintf(stderr, "i=%zu msc %llu -> %llu ust gap %lld us skipped=%d\n", i, (unsigned long long)completions[i - 1].msc,
                    (unsigned long long)completions[i].msc, (long long)(completions[i].ustUs - completions[i - 1].ustUs),
                    completions[i].skipped);
    uint64_t one = 0, missed = 0, doubled = 0, stallBlanks = 0, oneOutside = 0, outside = 0;
    for (uint64_t msc = firstMsc; msc < endMsc; ++msc) {
        auto const found = planes.find(msc);
        int const count = found == planes.end() ? 0 : found->second;
        one += count == 1;
        missed += count == 0;
        doubled += count > 1;
        if (stalls.count(msc)) {
            ++stallBlanks;
        } else {
            ++outside;
            oneOutside += count == 1;
        }
    }
    std::size_t const ticks = log.count.load(std::memory_order_acquire);
    uint64_t nextBlankWaits = 0;
    for (std::size_t i = 1; i < ticks; ++i)
        nextBlankWaits += log.waitMsc[i] == log.waitMsc[i - 1] + 1;
    std::vector<int64_t> late(log.lateUs.begin(), log.lateUs.begin() + std::ptrdiff_t(ticks));

    std::printf(
        "hz=%.3f vblanks=%llu one_plane_pct=%.2f missed_pct=%.2f double_pct=%.2f late_p50_us=%.0f late_p99_us=%.0f "
        "stall_blanks=%llu one_plane_outside_stalls_pct=%.2f ticks=%llu skipped_ticks=%llu wait_next_blank_pct=%.2f steal_ms=%.0f\n",
        hz, (unsigned long long)vblanks, pct(one, vblanks), pct(missed, vblanks), pct(doubled, vblanks), percentile(late, 0.5),
        percentile(late, 0.99), (unsigned long long)stallBlanks, pct(oneOutside, outside), (unsigned long long)clock.TickCount(),
        (unsigned long long)clock.SkippedTicks(), pct(nextBlankWaits, ticks > 1 ? ticks - 1 : 0), stolen);
    xcb_disconnect(connection);
    return 0;
}
