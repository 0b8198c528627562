// korale_pausebench: what short stops of a running program in retrace mode cost in vertical blanks,
// seen from outside.
//
// It watches a program that already runs (its PID and the X window of its drawing area, given or
// found from the PID) on a connection of its own: it selects Present CompleteNotify on that window
// and notes, for every plane the program presents (completions of kind Pixmap; the program's own
// NotifyMSC waits complete there too and are left out), the blank it reached. Meanwhile another
// thread stops the program with SIGSTOP, waits the stop length and lets it go on with SIGCONT, once
// in each equal slot of the run at a random moment, and measures each stop from just before
// SIGSTOP to just after SIGCONT. Nothing of the program's own bookkeeping is read. The two
// witnesses (bench/support) note the blanks at which the X server itself was late and the spans in
// which the machine paused every process, since a stop that meets those cannot be blamed alone.
//
// One line of key=value pairs, the raw figures first:
//   hz                       the blank rate, a least-squares fit through the planes' (MSC, UST)
//   blanks                   blanks looked at: from the first that got a plane to the last that got
//                            one (left out, a later plane may still join it)
//   one_plane / no_plane / two_or_more   blanks with exactly one plane, none, more than one
//   one_plane_pct            one_plane over blanks
//   no_plane_in_stops        blanks without a plane that came during a stop or within 3 periods
//                            after its end: lost to the stops
//   no_plane_in_stops_outside_witnesses  of those, blanks at which neither witness saw anything
//   no_plane_at_server_stalls / no_plane_at_pauses / no_plane_elsewhere   the other blanks without a
//                            plane: at a blank the server answered the witness late, else with a
//                            machine pause in the two periods before it, else nothing known
//   two_or_more_in_stops     blanks in a stop's reach with more than one plane
//   stop_reach_blanks        blanks in a stop's reach, whatever they got
//   stops / stops_costing_blanks  the stops made, and how many had a blank without a plane in reach
//   stop_ms_p50 / stop_ms_max     each stop's length, measured
//   server_stall_blanks      blanks the server witness saw it late for (1 x 1 window of the bench's
//                            own, a PresentNotifyMSC outstanding for each of the next 16 blanks)
//   pause_blanks / pauses / pause_ms / witness_rt   the machine witness (a real-time thread sleeping
//                            1 ms at a time; spans of more than 5 ms kept from running)
//   steal_ms                 processor time the hypervisor took during the run (/proc/stat)
//   seed / window            the schedule's seed (--seed repeats it) and the window watched
//
// Usage: korale_pausebench --pid PID --window ID | --find-for-pid PID
//                          [--seconds S] [--stops N] [--stop-ms MS] [--seed N]
// Exit status 0 when it measured; 1 when it could not (no display, no Present, the window or the
// program gone, no planes); 2 for a bad command line. With PAUSEBENCH_DEBUG set, every stop and
// every blank without a plane is listed on standard error.
#include "support/MachineTimes.h"
#include "support/MachineWitness.h"
#include "support/ServerWitness.h"
#include "support/StallVerdicts.h"
#include "support/StopVerdicts.h"
#include "support/WindowTree.h"
#include "timing/RefreshFit.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <set>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <xcb/present.h>
#include <xcb/xcb.h>

namespace {

using benchsupport::Interval;

constexpr double kReachPeriods = 3;
// Free time at the run's ends, so that the blanks looked at reach past the first and last stop.
constexpr int64_t kEdgeNs = 500'000'000;
// Room after each stop before its slot ends: the stop's reach (3 periods) at 30 Hz, the slowest
// rate a run is meant for, and a little more, so that no two stops' reaches meet.
constexpr int64_t kRecoverNs = 120'000'000;

// The program under stop; read by the signal handler, which must never leave it stopped.
std::atomic<pid_t> g_stopped { 0 };

void letGoAndExit(int signal)
{
    if (pid_t const pid = g_stopped.load())
        kill(pid, SIGCONT);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

int64_t nowNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void sleepUntil(int64_t ns)
{
    timespec const at { time_t(ns / 1'000'000'000), long(ns % 1'000'000'000) };
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) { }
}

// The same in steps of 50 ms, giving up early once `quit` is raised.
void sleepUntilOrQuit(int64_t ns, std::atomic<bool> const& quit)
{
    for (int64_t now = nowNs(); now < ns && !quit.load(); now = nowNs())
        sleepUntil(std::min(ns, now + 50'000'000));
}

[[noreturn]] void fail(std::string const& why)
{
    std::fprintf(stderr, "korale_pausebench: %s\n", why.c_str());
    std::exit(1);
}

struct Options {
    pid_t pid { 0 };
    uint32_t window { 0 };
    bool find { false };
    double seconds { 20 };
    int stops { 50 };
    double stopMs { 10 };
    uint64_t seed { 0 };
    bool seeded { false };
};

bool parseNumber(char const* text, double& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0' && std::isfinite(value);
}

bool parseWhole(char const* text, uint64_t& value, int base = 10)
{
    if (*text == '-' || *text == '+')
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, base);
    return errno == 0 && end != text && *end == '\0';
}

// The options, or why they cannot be taken.
std::optional<Options> parse(int argc, char** argv, std::string& why)
{
    Options options;
    bool havePid = false;
    for (int i = 1; i < argc; ++i) {
        std::string const flag = argv[i];
        if (i + 1 >= argc) {
            why = flag + " needs a value";
            return std::nullopt;
        }
        char const* value = argv[++i];
        uint64_t whole = 0;
        double number = 0;
        if (flag == "--pid" || flag == "--find-for-pid") {
            if (havePid || !parseWhole(value, whole) || whole == 0 || whole > uint64_t(std::numeric_limits<pid_t>::max())) {
                why = havePid ? "give the program's PID once" : std::string("not a process id: ") + value;
                return std::nullopt;
            }
            options.pid = pid_t(whole);
            options.find = flag == "--find-for-pid";
            havePid = true;
        } else if (flag == "--window") {
            if (!parseWhole(value, whole, 0) || whole == 0 || whole > 0xFFFFFFFFu) {
                why = std::string("not a window id: ") + value;
                return std::nullopt;
            }
            options.window = uint32_t(whole);
        } else if (flag == "--seconds") {
            if (!parseNumber(value, number) || number < 2 || number > 3600) {
                why = std::string("--seconds takes 2 to 3600: ") + value;
                return std::nullopt;
            }
            options.seconds = number;
        } else if (flag == "--stops") {
            if (!parseWhole(value, whole) || whole > 100000) {
                why = std::string("--stops takes a count from 0: ") + value;
                return std::nullopt;
            }
            options.stops = int(whole);
        } else if (flag == "--stop-ms") {
            if (!parseNumber(value, number) || number <= 0 || number > 10000) {
                why = std::string("--stop-ms takes more than 0 and up to 10000: ") + value;
                return std::nullopt;
            }
            options.stopMs = number;
        } else if (flag == "--seed") {
            if (!parseWhole(value, whole)) {
                why = std::string("--seed takes a whole number: ") + value;
                return std::nullopt;
            }
            options.seed = whole;
            options.seeded = true;
        } else {
            why = "unknown option " + flag;
            return std::nullopt;
        }
    }
    if (!havePid) {
        why = "the program's PID is missing (--pid PID --window ID, or --find-for-pid PID)";
        return std::nullopt;
    }
    if (options.find == (options.window != 0)) {
        why = options.find ? "--find-for-pid looks the window up itself: leave out --window" : "--pid needs --window ID";
        return std::nullopt;
    }
    return options;
}

// ---- the X side ----------------------------------------------------------------------------

xcb_atom_t atom(xcb_connection_t* connection, char const* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr);
    xcb_atom_t const value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

void descendants(xcb_connection_t* connection, xcb_window_t window, std::vector<xcb_window_t>& into)
{
    for (xcb_window_t child : benchsupport::childWindows(connection, window)) {
        into.push_back(child);
        descendants(connection, child, into);
    }
}

bool ownedBy(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom, pid_t pid)
{
    xcb_get_property_reply_t* reply
        = xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    bool const owned = reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4
        && *static_cast<uint32_t const*>(xcb_get_property_value(reply)) == uint32_t(pid);
    std::free(reply);
    return owned;
}

// Present's CompleteNotify on one window, on `connection`; null when Present is missing or the
// window refuses (it is gone).
xcb_special_event_t* watchCompletions(xcb_connection_t* connection, xcb_window_t window)
{
    uint32_t const eventId = xcb_generate_id(connection);
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_present_select_input_checked(connection, eventId, window, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY));
    if (error) {
        std::free(error);
        return nullptr;
    }
    return xcb_register_for_special_xge(connection, &xcb_present_id, eventId, nullptr);
}

bool presentOffered(xcb_connection_t* connection)
{
    xcb_query_extension_reply_t const* present = xcb_get_extension_data(connection, &xcb_present_id);
    if (!present || !present->present)
        return false;
    std::free(xcb_present_query_version_reply(connection, xcb_present_query_version(connection, 1, 2), nullptr));
    return true;
}

bool isPlane(xcb_generic_event_t const* event)
{
    auto const* complete = reinterpret_cast<xcb_present_complete_notify_event_t const*>(event);
    return complete->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY && complete->kind == XCB_PRESENT_COMPLETE_KIND_PIXMAP;
}

// The window of the program's that receives presented planes: every window under a top-level
// window whose _NET_WM_PID is the program's is watched for up to 3 s, and the one with the most
// planes wins. 0 when none gets any (retrace mode is off, or the program has no window).
xcb_window_t findPlaneWindow(pid_t pid)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        fail("cannot open the X display");
    if (!presentOffered(connection))
        fail("the X server offers no Present extension");
    xcb_atom_t const pidAtom = atom(connection, "_NET_WM_PID");
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    std::vector<xcb_window_t> candidates;
    for (xcb_window_t top : benchsupport::childWindows(connection, screen->root)) {
        if (pidAtom != XCB_ATOM_NONE && ownedBy(connection, top, pidAtom, pid)) {
            candidates.push_back(top);
            descendants(connection, top, candidates);
        }
    }
    std::vector<std::pair<xcb_window_t, xcb_special_event_t*>> watched;
    for (xcb_window_t window : candidates)
        if (xcb_special_event_t* events = watchCompletions(connection, window))
            watched.emplace_back(window, events);
    std::map<xcb_window_t, int> planes;
    int64_t const start = nowNs();
    for (int64_t now = start; now - start < 3'000'000'000; now = nowNs()) {
        for (auto const& [window, events] : watched) {
            while (xcb_generic_event_t* event = xcb_poll_for_special_event(connection, events)) {
                planes[window] += isPlane(event);
                std::free(event);
            }
        }
        // A second is enough once a window gets planes steadily.
        if (now - start > 1'000'000'000 && std::any_of(planes.begin(), planes.end(), [](auto const& entry) { return entry.second >= 10; }))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    xcb_disconnect(connection);
    auto const best = std::max_element(planes.begin(), planes.end(), [](auto const& a, auto const& b) { return a.second < b.second; });
    if (candidates.empty())
        fail("no window carries _NET_WM_PID " + std::to_string(pid));
    return best == planes.end() || best->second == 0 ? 0 : best->first;
}

// ---- the stops -----------------------------------------------------------------------------

struct StopLog {
    std::vector<Interval> stops; // measured: just before SIGSTOP to just after SIGCONT
    std::atomic<bool> programGone { false };
    std::atomic<bool> done { false };
};

void runStops(
    pid_t pid, int64_t runStartNs, std::vector<int64_t> const& starts, int64_t stopNs, std::atomic<bool> const& quit, StopLog& log)
{
    // A stop that is held up by other work is longer than asked; real-time priority keeps it close
    // (below the machine witness's). Refused without the permission: the measured span still tells.
    sched_param param {};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO) - 1;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    for (int64_t const start : starts) {
        sleepUntilOrQuit(runStartNs + start, quit);
        if (quit.load())
            break;
        g_stopped.store(pid);
        int64_t const begin = nowNs();
        if (kill(pid, SIGSTOP) != 0) {
            g_stopped.store(0);
            log.programGone.store(true);
            break;
        }
        sleepUntil(begin + stopNs);
        kill(pid, SIGCONT);
        int64_t const end = nowNs();
        g_stopped.store(0);
        log.stops.push_back({ begin, end });
    }
    log.done.store(true);
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

}

int main(int argc, char** argv)
{
    std::string why;
    std::optional<Options> const parsed = parse(argc, argv, why);
    if (!parsed) {
        std::fprintf(stderr,
            "korale_pausebench: %s\n"
            "usage: korale_pausebench --pid PID --window ID | --find-for-pid PID\n"
            "                         [--seconds S (default 20)] [--stops N (50)] [--stop-ms MS (10)] [--seed N]\n",
            why.c_str());
        return 2;
    }
    Options options = *parsed;
    if (!options.seeded)
        options.seed = uint64_t(nowNs());
    int64_t const runNs = int64_t(options.seconds * 1e9);
    int64_t const stopNs = int64_t(options.stopMs * 1e6);
    std::optional<std::vector<int64_t>> const starts
        = benchsupport::planStops(runNs, options.stops, stopNs, kEdgeNs, kRecoverNs, options.seed);
    if (!starts) {
        std::fprintf(stderr,
            "korale_pausebench: %d stops of %.1f ms with %.0f ms after each do not fit in %.1f s less %.1f s at each end\n", options.stops,
            options.stopMs, double(kRecoverNs) / 1e6, options.seconds, double(kEdgeNs) / 1e9);
        return 2;
    }
    if (kill(options.pid, 0) != 0)
        fail("no process " + std::to_string(options.pid) + (errno == EPERM ? " that this user may signal" : ""));

    if (options.find) {
        options.window = findPlaneWindow(options.pid);
        if (!options.window)
            fail("no window of process " + std::to_string(options.pid) + " receives presented planes (is retrace mode on?)");
    }

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        fail("cannot open the X display");
    if (!presentOffered(connection))
        fail("the X server offers no Present extension");
    xcb_special_event_t* events = watchCompletions(connection, options.window);
    if (!events)
        fail("cannot watch window " + std::to_string(options.window) + " (is it gone?)");

    // The witnesses watch from before the first stop to after the last blank looked at.
    auto serverWitness = benchsupport::ServerWitness::start();
    if (!serverWitness)
        fail("the server witness cannot ask for blanks");
    benchsupport::MachineWitness machineWitness;
    benchsupport::MachineTimes const machineBefore = benchsupport::MachineTimes::read();

    std::signal(SIGINT, letGoAndExit);
    std::signal(SIGTERM, letGoAndExit);
    std::signal(SIGHUP, letGoAndExit);
    StopLog stopLog;
    stopLog.stops.reserve(starts->size());
    std::atomic<bool> quit { false };
    int64_t const runStart = nowNs();
    std::thread stopper(runStops, options.pid, runStart, std::cref(*starts), stopNs, std::cref(quit), std::ref(stopLog));

    std::vector<benchsupport::PlaneAt> planes;
    std::string trouble;
    int64_t nextCheck = runStart + 250'000'000;
    while (nowNs() < runStart + runNs) {
        while (xcb_generic_event_t* event = xcb_poll_for_special_event(connection, events)) {
            if (isPlane(event)) {
                auto const* complete = reinterpret_cast<xcb_present_complete_notify_event_t const*>(event);
                planes.push_back({ complete->msc, complete->ust });
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection)) {
            trouble = "lost the X connection";
            break;
        }
        if (stopLog.programGone.load()) {
            trouble = "the program is gone";
            break;
        }
        if (nowNs() >= nextCheck) {
            nextCheck += 250'000'000;
            xcb_generic_error_t* error = nullptr;
            std::free(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, options.window), &error));
            if (error) {
                std::free(error);
                trouble = "the window is gone";
                break;
            }
            // A stopped program is still there: kill(0) fails only once it has ended (a zombie
            // left for its parent counts as ended by its state).
            if (kill(options.pid, 0) != 0) {
                trouble = "the program is gone";
                break;
            }
        }
        pollfd descriptor { xcb_get_file_descriptor(connection), POLLIN, 0 };
        poll(&descriptor, 1, 5);
    }
    quit.store(true);
    stopper.join();
    // What the server did before the end, and the witness's answers for the last blanks.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_special_event(connection, events)) {
        if (isPlane(event)) {
            auto const* complete = reinterpret_cast<xcb_present_complete_notify_event_t const*>(event);
            planes.push_back({ complete->msc, complete->ust });
        }
        std::free(event);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    machineWitness.stop();
    serverWitness->stop();
    double const stolenMs = benchsupport::MachineTimes::ticksToMs(benchsupport::MachineTimes::read().stealTicks - machineBefore.stealTicks);
    xcb_unregister_for_special_event(connection, events);
    xcb_disconnect(connection);
    if (!trouble.empty())
        fail(trouble);

    // The blank rate, from the planes themselves.
    std::sort(planes.begin(), planes.end(), [](auto const& a, auto const& b) { return a.msc < b.msc; });
    std::vector<timing::BlankStamp> stamps;
    for (auto const& plane : planes)
        if (stamps.empty() || plane.msc != stamps.back().msc)
            stamps.push_back({ plane.msc, plane.ustUs });
    timing::RefreshFit const fit { stamps };
    if (fit.Verdict() != timing::FitVerdict::Rate)
        fail("no steady blank rate from the planes seen (" + fit.Text() + "): is retrace mode on?");
    double const hz = fit.Hz();
    double const periodNs = 1e9 / hz;

    uint64_t const firstMsc = planes.front().msc;
    uint64_t const endMsc = planes.back().msc; // the last is still open
    std::map<uint64_t, int> planesAt;
    for (auto const& plane : planes)
        ++planesAt[plane.msc];

    auto const answers = serverWitness->answers();
    int64_t const offset = benchsupport::witnessOffset(answers, planes.front().msc, planes.front().ustUs, periodNs / 1000.0);
    std::set<uint64_t> const serverStalls = benchsupport::serverStallBlanks(answers, firstMsc, endMsc, offset);
    auto const pauses = machineWitness.pauses();
    double pauseMs = 0;
    for (auto const& pause : pauses)
        pauseMs += double(pause.endNs - pause.beginNs) / 1e6;
    std::set<uint64_t> const pauseBlanks
        = benchsupport::pauseBlanks(pauses, firstMsc, endMsc, int64_t(planes.front().ustUs) * 1000, periodNs);
    std::set<uint64_t> const reach = benchsupport::stopReachBlanks(stopLog.stops, planes, firstMsc, endMsc, periodNs, kReachPeriods);
    benchsupport::BlankSplit const split = benchsupport::splitBlanks(planesAt, firstMsc, endMsc, reach, serverStalls, pauseBlanks);

    std::vector<double> stopMs;
    std::size_t costing = 0;
    bool const debug = std::getenv("PAUSEBENCH_DEBUG") != nullptr;
    for (Interval const& stop : stopLog.stops) {
        stopMs.push_back(double(stop.endNs - stop.beginNs) / 1e6);
        std::set<uint64_t> const own = benchsupport::stopReachBlanks({ stop }, planes, firstMsc, endMsc, periodNs, kReachPeriods);
        int lost = 0;
        for (uint64_t msc : own)
            lost += planesAt.count(msc) == 0;
        costing += lost > 0;
        if (debug)
            std::fprintf(stderr, "stop at %+.3f s for %.2f ms: blanks %llu..%llu in reach, %d without a plane\n",
                double(stop.beginNs - runStart) / 1e9, stopMs.back(), own.empty() ? 0ULL : (unsigned long long)*own.begin(),
                own.empty() ? 0ULL : (unsigned long long)*own.rbegin(), lost);
    }
    if (debug)
        for (uint64_t msc = firstMsc; msc < endMsc; ++msc)
            if (!planesAt.count(msc))
                std::fprintf(stderr, "msc %llu: no plane%s%s%s\n", (unsigned long long)msc, reach.count(msc) ? " stop" : "",
                    serverStalls.count(msc) ? " server-stall" : "", pauseBlanks.count(msc) ? " pause" : "");

    std::printf("hz=%.3f blanks=%llu one_plane=%llu no_plane=%llu two_or_more=%llu one_plane_pct=%.2f "
                "no_plane_in_stops=%llu no_plane_in_stops_outside_witnesses=%llu no_plane_at_server_stalls=%llu "
                "no_plane_at_pauses=%llu no_plane_elsewhere=%llu two_or_more_in_stops=%llu stop_reach_blanks=%zu "
                "stops=%zu stops_costing_blanks=%zu stop_ms_p50=%.2f stop_ms_max=%.2f "
                "server_stall_blanks=%zu pause_blanks=%zu pauses=%zu pause_ms=%.0f witness_rt=%d steal_ms=%.0f seed=%llu window=0x%x\n",
        hz, (unsigned long long)split.blanks, (unsigned long long)split.one, (unsigned long long)split.none, (unsigned long long)split.more,
        split.blanks ? 100.0 * double(split.one) / double(split.blanks) : 0.0, (unsigned long long)split.noneInStops,
        (unsigned long long)split.noneInStopsOutsideWitnesses, (unsigned long long)split.noneAtServerStalls,
        (unsigned long long)split.noneAtPauses, (unsigned long long)split.noneElsewhere, (unsigned long long)split.moreInStops,
        reach.size(), stopLog.stops.size(), costing, percentile(stopMs, 0.5),
        stopMs.empty() ? 0.0 : *std::max_element(stopMs.begin(), stopMs.end()), serverStalls.size(), pauseBlanks.size(), pauses.size(),
        pauseMs, machineWitness.scheduling() == benchsupport::MachineWitness::Scheduling::RealTime ? 1 : 0, stolenMs,
        (unsigned long long)options.seed, options.window);
    return 0;
}
