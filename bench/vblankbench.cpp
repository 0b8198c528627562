// korale_vblankbench: whether every vertical blank shows exactly one plane in retrace mode.
//
// It runs what the program runs in retrace mode, on a window of its own: the canvas on Crosshatch,
// the X11 retrace device, the presenter handing planes to the server for the next blank, and the
// precision clock at the blank rate it first measures (with the real-time priority the mode asks
// for). Then it looks at which blank every plane reached, as the server reported it, and prints
// one line of key=value pairs:
//   hz                            the blank rate, fitted over the first ~1.5 s of waits (the fit
//                                 gives up after 5 s of failing waits: an error, exit status 1)
//   vblanks                       blanks looked at, from the first one that got a plane
//   one_plane_pct                 blanks that got exactly one new plane
//   missed_pct                    blanks that got none (the previous plane stayed on screen)
//   double_pct                    blanks that got more than one (all but the last were skipped)
//   late_p50_us / late_p99_us     how long after the server's time of the blank WAIT returned
//   failed_waits                  ticks whose WAIT failed: they give no lateness sample
//   server_stall_blanks           blanks at which the server was not serving, as a witness saw it:
//                                 a connection and 1 x 1 window of the bench's own keep a
//                                 PresentNotifyMSC outstanding for each of the next 16 blanks, and a
//                                 blank whose request the server answered at a later MSC is a stall
//   one_plane_outside_server_stalls_pct   one_plane_pct over the blanks that are not server stalls
//   pause_blanks / pauses / pause_ms      the machine's witness: a real-time thread of the bench that
//                                 sleeps 1 ms at a time saw `pauses` spans of more than 5 ms in which
//                                 it could not run (`pause_ms` in all); a blank with such a pause in
//                                 the two periods before it is a pause blank. witness_rt=0 says the
//                                 thread did not get its real-time priority
//   one_plane_outside_stalls_and_pauses_pct  one_plane_pct over the blanks that are neither
//   own_view_stall_blanks / own_view_one_plane_pct  the program's own view, for comparison only:
//                                 blanks inside a gap of more than 20 ms beyond one period between two
//                                 of its completions or two of its ticks, and one_plane_pct outside
//                                 them. Its own misses make such gaps, so this figure hides them
//   ticks / skipped_ticks         ticks the clock delivered, and deadlines it skipped
//   wait_next_blank_pct           the reference, from the same run: ticks whose WAIT returned at
//                                 the blank right after the previous tick's. It is what the clock
//                                 thread and the server's blanks allow, before any plane is shown:
//                                 one_plane_pct can only come close to it
//   steal_ms                      processor time the hypervisor took from this machine during the
//                                 run (all processors, from /proc/stat)
//   display_check                 1 with --display-check: what the Display Check adds to retrace
//                                 mode ran beside it. A blank watch (X11BlankWatch, its own
//                                 connection and thread) keeps NotifyMSC requests ahead on the
//                                 bench's window, and the main thread, every 250 ms as the window
//                                 does, takes its blanks and the presenter's plane log and fits the
//                                 rate (projector::DisplayCheck). check_hz / check_blanks: that fit
//                                 at the end, and the blanks it was made from
//
// Usage: korale_vblankbench [--vblanks N] [--display-check]
//        (run under Xvfb: xvfb-run -s "-fakescreenfps 144"; alternate the two forms in one Xvfb to
//        compare them)
// With VBLANK_DEBUG set, every break in the sequence of completed blanks is listed on stderr.
#include "platform/clock/MonotonicCounter.h"
#include "platform/clock/ThreadTimerService.h"
#include "platform/message/StderrMessageBoxes.h"
#include "platform/x11/X11BlankWatch.h"
#include "platform/x11/X11Presenter.h"
#include "platform/x11/X11RetraceDevice.h"
#include "projector/DisplayCheck.h"
#include "render/CDlpCanvas.h"
#include "render/TimerTick.h"
#include "support/BlankRateFit.h"
#include "support/MachineTimes.h"
#include "support/MachineWitness.h"
#include "support/ServerWitness.h"
#include "support/StallVerdicts.h"
#include "support/WaitLateness.h"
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
#include <limits>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using benchsupport::MachineTimes;

constexpr int kWidth = 732;
constexpr int kHeight = 398;
constexpr int64_t kStallNs = 20'000'000;
constexpr int64_t kNoSample = std::numeric_limits<int64_t>::min();

struct TickLog {
    CDlpCanvas* canvas { nullptr };
    retrace::X11RetraceDevice* device { nullptr };
    std::vector<int64_t> startNs; // preallocated: the tick never allocates
    std::vector<int64_t> lateUs; // kNoSample where the tick's wait failed
    std::vector<uint64_t> waitMsc; // 0 where the tick's wait failed
    std::atomic<std::size_t> count { 0 }; // read by the main thread for progress
};

void OnTick(CNbcTimer* clock, void* context)
{
    auto& log = *static_cast<TickLog*>(context);
    int64_t const start = clocks::MonotonicCounter::nowNs();
    // What the program's tick does: the plane, and in retrace mode the skipped deadlines made up.
    TimerTick(clock, log.canvas);
    std::size_t const n = log.count.load(std::memory_order_relaxed);
    if (n < log.startNs.size()) {
        auto const blank = log.device->lastBlank();
        auto const late = benchsupport::waitLatenessUs(blank.ustUs, blank.returnedNs, start);
        log.startNs[n] = start;
        log.lateUs[n] = late.value_or(kNoSample);
        log.waitMsc[n] = late ? blank.msc : 0;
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

}

int main(int argc, char** argv)
{
    uint64_t vblanks = 1000;
    bool withCheck = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--vblanks") == 0 && i + 1 < argc) {
            vblanks = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--display-check") == 0) {
            withCheck = true;
        } else {
            std::fprintf(stderr, "usage: korale_vblankbench [--vblanks N] [--display-check]\n");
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

    benchsupport::BlankRateFit const fit {
        [&]() -> std::optional<timing::BlankStamp> {
            if (!WaitForRetrace(device, handle))
                return std::nullopt;
            auto const blank = device.lastBlank();
            return timing::BlankStamp { blank.msc, blank.ustUs };
        },
        [] { return clocks::MonotonicCounter::nowNs(); },
    };
    std::optional<double> const periodUs = fit.periodUs();
    if (!periodUs || !(*periodUs > 0)) {
        std::fprintf(stderr,
            "korale_vblankbench: the blank rate cannot be measured: the waits did not span %.1f s of blanks within %.0f s\n",
            double(fit.spanNs) / 1e9, double(fit.budgetNs) / 1e9);
        return 1;
    }
    double const hz = 1e6 / *periodUs;
    double const periodNs = 1e9 / hz;

    auto presenter = present::X11Presenter::create(window, 0, 0);
    if (!presenter)
        return 1;
    std::vector<present::X11PresentQueue::Completion> completions;
    completions.reserve(std::size_t(vblanks) * 2 + 64);
    presenter->setCompletionLog(&completions);
    presenter->setBlankSource(&device);
    device.setPlaneRoom(presenter.get());
    presenter->setTiming(present::Timing::NextBlank);

    message::StderrMessageBoxes messages;
    CDlpCanvas canvas(CanvasServices { &messages, &device });
    canvas.SetSurface(kWidth, kHeight, presenter.get(), 0, 0);
    canvas.CurrentTest = CrosshatchTestNo;
    canvas.FrameReady = false;
    canvas.SetClockHz(hz);
    canvas.RetraceHandle = handle;

    // The Display Check's share, when asked for: its blank watch on the same window, and its
    // refreshes on this thread while the clock runs.
    std::unique_ptr<display::X11BlankWatch> blankWatch;
    projector::DisplayCheck check { display::ServerFacts {} };
    std::vector<display::BlankStamp> takenBlanks;
    std::vector<present::PlaneLog::Entry> takenPlanes;
    uint64_t planeCursor = 0;
    if (withCheck) {
        blankWatch = display::X11BlankWatch::Start(window);
        if (!blankWatch || !blankWatch->Watching()) {
            std::fprintf(stderr, "korale_vblankbench: the blank watch cannot start on the window\n");
            return 1;
        }
    }
    auto refreshCheck = [&] {
        if (!blankWatch)
            return;
        takenBlanks.clear();
        blankWatch->TakeBlanks(takenBlanks);
        check.Add(takenBlanks);
        takenPlanes.clear();
        presenter->planeLog()->ReadSince(planeCursor, takenPlanes);
        check.AddPlanes(takenPlanes);
    };

    // The witnesses watch from before the first tick to after the last plane.
    auto serverWitness = benchsupport::ServerWitness::start();
    if (!serverWitness) {
        std::fprintf(stderr, "korale_vblankbench: the server witness cannot ask for blanks\n");
        return 1;
    }
    benchsupport::MachineWitness machineWitness;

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
    MachineTimes const machineBefore = MachineTimes::read();
    if (!clock.Start(hz, OnTick, &log))
        return 1;
    auto const limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(double(vblanks) / hz * 1.5 + 2.0);
    // One tick per blank: enough ticks mean enough blanks (the completions themselves are the
    // clock thread's until it has stopped).
    for (int round = 1; log.count.load(std::memory_order_acquire) < vblanks + 8 && std::chrono::steady_clock::now() < limit; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (round % 5 == 0)
            refreshCheck();
    }
    clock.Stop();
    refreshCheck();
    blankWatch.reset();
    presenter->finish();
    // Let the witness's requests for the blanks looked at all come back.
    std::this_thread::sleep_for(std::chrono::nanoseconds(int64_t(periodNs * (benchsupport::ServerWitness::kOutstanding + 2))));
    machineWitness.stop();
    serverWitness->stop();
    double const stolen = MachineTimes::ticksToMs(MachineTimes::read().stealTicks - machineBefore.stealTicks);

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

    // The witnesses' verdicts.
    auto const answers = serverWitness->answers();
    int64_t const offset = benchsupport::witnessOffset(answers, completions.front().msc, completions.front().ustUs, *periodUs);
    std::set<uint64_t> const serverStalls = benchsupport::serverStallBlanks(answers, firstMsc, endMsc, offset);
    std::set<uint64_t> answered;
    for (auto const& answer : answers)
        answered.insert(uint64_t(int64_t(answer.askedMsc) + offset));
    auto const pauses = machineWitness.pauses();
    double pauseMs = 0;
    for (auto const& pause : pauses)
        pauseMs += double(pause.endNs - pause.beginNs) / 1e6;
    std::set<uint64_t> const pausedBlanks
        = benchsupport::pauseBlanks(pauses, firstMsc, endMsc, int64_t(completions.front().ustUs) * 1000, periodNs);

    // The program's own view: between two completions more than a period + 20 ms apart in the
    // server's time line, or two ticks as far apart in the clock thread's, up to two periods past
    // the later tick (its WAIT, then the blank its plane goes to).
    std::set<uint64_t> ownView;
    for (std::size_t i = 1; i < completions.size(); ++i) {
        auto const& a = completions[i - 1];
        auto const& b = completions[i];
        if (b.ustUs > a.ustUs && double(b.ustUs - a.ustUs) * 1000.0 > periodNs + double(kStallNs))
            for (uint64_t msc = a.msc + 1; msc <= b.msc; ++msc)
                ownView.insert(msc);
    }
    double const blankZeroUs = double(completions.front().ustUs);
    auto mscAt = [&](double timeNs) { return int64_t(std::floor((timeNs / 1000.0 - blankZeroUs) * hz / 1e6)) + int64_t(firstMsc); };
    for (std::size_t i = 1; i < log.count.load(std::memory_order_acquire); ++i) {
        if (double(log.startNs[i] - log.startNs[i - 1]) > periodNs + double(kStallNs))
            for (int64_t msc = mscAt(double(log.startNs[i - 1])) + 1; msc <= mscAt(double(log.startNs[i]) + 2 * periodNs); ++msc)
                ownView.insert(uint64_t(msc));
    }

    bool const debug = std::getenv("VBLANK_DEBUG") != nullptr;
    if (debug) {
        std::size_t late = 0, early = 0;
        for (auto const& answer : answers) {
            late += answer.answeredMsc > answer.askedMsc;
            early += answer.answeredMsc < answer.askedMsc;
        }
        std::fprintf(stderr, "witness: %zu answers, %zu late, %zu early, offset %lld\n", answers.size(), late, early, (long long)offset);
    }
    if (debug)
        for (std::size_t i = 1; i < completions.size(); ++i)
            if (completions[i].msc != completions[i - 1].msc + 1)
                std::fprintf(stderr, "i=%zu msc %llu -> %llu ust gap %lld us skipped=%d\n", i, (unsigned long long)completions[i - 1].msc,
                    (unsigned long long)completions[i].msc, (long long)(completions[i].ustUs - completions[i - 1].ustUs),
                    completions[i].skipped);
    uint64_t one = 0, missed = 0, doubled = 0, unwitnessed = 0;
    uint64_t outsideServer = 0, oneOutsideServer = 0, outsideBoth = 0, oneOutsideBoth = 0;
    uint64_t ownViewBlanks = 0, outsideOwn = 0, oneOutsideOwn = 0;
    for (uint64_t msc = firstMsc; msc < endMsc; ++msc) {
        auto const found = planes.find(msc);
        int const count = found == planes.end() ? 0 : found->second;
        one += count == 1;
        missed += count == 0;
        doubled += count > 1;
        unwitnessed += answered.count(msc) == 0;
        bool const serverStall = serverStalls.count(msc) != 0;
        bool const pause = pausedBlanks.count(msc) != 0;
        if (!serverStall) {
            ++outsideServer;
            oneOutsideServer += count == 1;
        }
        if (!serverStall && !pause) {
            ++outsideBoth;
            oneOutsideBoth += count == 1;
        }
        if (ownView.count(msc)) {
            ++ownViewBlanks;
        } else {
            ++outsideOwn;
            oneOutsideOwn += count == 1;
        }
        if (debug && count != 1)
            std::fprintf(stderr, "msc %llu planes %d%s%s%s\n", (unsigned long long)msc, count, serverStall ? " server-stall" : "",
                pause ? " pause" : "", ownView.count(msc) ? " own-view" : "");
    }
    std::size_t const ticks = log.count.load(std::memory_order_acquire);
    uint64_t nextBlankWaits = 0;
    for (std::size_t i = 1; i < ticks; ++i)
        nextBlankWaits += log.waitMsc[i] != 0 && log.waitMsc[i - 1] != 0 && log.waitMsc[i] == log.waitMsc[i - 1] + 1;
    std::vector<int64_t> late;
    for (std::size_t i = 0; i < ticks; ++i)
        if (log.lateUs[i] != kNoSample)
            late.push_back(log.lateUs[i]);

    std::printf(
        "hz=%.3f vblanks=%llu one_plane_pct=%.2f missed_pct=%.2f double_pct=%.2f late_p50_us=%.0f late_p99_us=%.0f failed_waits=%zu "
        "server_stall_blanks=%zu one_plane_outside_server_stalls_pct=%.2f pause_blanks=%zu pauses=%zu pause_ms=%.0f witness_rt=%d "
        "one_plane_outside_stalls_and_pauses_pct=%.2f own_view_stall_blanks=%llu own_view_one_plane_pct=%.2f ticks=%llu "
        "skipped_ticks=%llu wait_next_blank_pct=%.2f steal_ms=%.0f",
        hz, (unsigned long long)vblanks, pct(one, vblanks), pct(missed, vblanks), pct(doubled, vblanks), percentile(late, 0.5),
        percentile(late, 0.99), ticks - late.size(), serverStalls.size(), pct(oneOutsideServer, outsideServer), pausedBlanks.size(),
        pauses.size(), pauseMs, machineWitness.scheduling() == benchsupport::MachineWitness::Scheduling::RealTime ? 1 : 0,
        pct(oneOutsideBoth, outsideBoth), (unsigned long long)ownViewBlanks, pct(oneOutsideOwn, outsideOwn),
        (unsigned long long)clock.TickCount(), (unsigned long long)clock.SkippedTicks(), pct(nextBlankWaits, ticks > 1 ? ticks - 1 : 0),
        stolen);
    std::printf(" display_check=%d", withCheck ? 1 : 0);
    if (withCheck)
        std::printf(" check_hz=%.4f check_blanks=%zu", check.Fit().Verdict() == timing::FitVerdict::Rate ? check.Fit().Hz() : 0.0,
            check.Blanks().size());
    // Blanks the server witness never answered for cannot be stalls; say how many there were.
    if (unwitnessed)
        std::printf(" unwitnessed_blanks=%llu", (unsigned long long)unwitnessed);
    std::printf("\n");
    xcb_disconnect(connection);
    return 0;
}
