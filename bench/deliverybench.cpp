// korale_deliverybench: how many of the clock's planes reach the X server, counted from outside.
//
// It starts the real program on $DISPLAY (run it under
// `xvfb-run -a -s "-screen 0 1024x768x24 -noreset"`), finds its main window and the drawing area's
// native child window, and asks XDamage for raw rectangles on that child: every put of a plane
// raises one damage report (its rectangles end with one that has no "more" flag). It picks the
// picture and the clock through real key events (XTEST), as a user would, lets the clock settle,
// counts the puts over a window of server time, closes the program and prints one line:
//   hz             the requested clock
//   picture        crosshatch or wheel
//   delivered_pct  puts seen / (hz x seconds of server time): the raw figure
//   max_gap_ms     the longest time between two puts (server timestamps, whole milliseconds)
//   missing        planes that did not come: the expected count less the puts
//   pauses / pause_ms               the machine's witness: a real-time thread of the bench that
//                                   sleeps 1 ms at a time saw `pauses` spans of more than 5 ms in
//                                   which it could not run (`pause_ms` in all); witness_rt=0 says it
//                                   did not get its real-time priority
//   missing_in_pauses / delivered_outside_pauses_pct  the planes missing from gaps between puts
//                                   that overlap such a pause, and the delivery with them said apart
//   server_stall_blanks             the server's witness: a connection and 1 x 1 window of the
//                                   bench's own keep a PresentNotifyMSC outstanding for each of the
//                                   next 16 blanks; a request the server answered at a later MSC than
//                                   asked is a blank at which it was not serving
//   missing_in_server_stalls / delivered_outside_server_stalls_pct  the same for gaps that overlap
//                                   such a stall
//   delivered_outside_stalls_and_pauses_pct  the delivery with both said apart
//   own_view_stall_gaps / own_view_delivered_pct  the program's own view, for comparison only:
//                                   gaps between its puts above 20 ms (and above 1.5 periods) taken
//                                   for stalls, and the delivery without the planes they lack. A
//                                   plane the program drops makes such a gap by itself (at 60 Hz a
//                                   single one does), so this figure hides its own misses
//   own_view_stall_ms               the time those gaps held up the puts (each less one period)
//   cpu_pct        the program's CPU time over the window, in % of one core (/proc/<pid>/stat)
//   server_cpu_pct the X server's, when its process is found by its display argument
//   clock_cpu_pct / clock_runq_ms  the clock thread's CPU and its time waiting for a core
//   steal_pct / steal_ms / busy_pct the machine's hypervisor steal (share of all cores, and time
//                                   summed over the cores) and its load over the window
//   ticks / skipped                 the clock's delivered ticks and skipped deadlines since its
//                                   last start, as the program reports them on standard error at exit
//
// Usage: korale_deliverybench [--hz F] [--picture crosshatch|wheel] [--seconds N] [--program PATH]
//                             [--settle S] [--refresh R]
// --refresh is the rate Ctrl+8 sets (what the program takes as the display's rate: 60 under Xvfb).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/MachineTimes.h"
#include "support/MachineWitness.h"
#include "support/ServerWitness.h"
#include "support/StallVerdicts.h"
#include "support/WindowTree.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

extern char** environ;

namespace {

constexpr char const* kTitle = "Brevan Vantor";
constexpr int kAreaWidth = 732;
constexpr int kAreaHeight = 398;
constexpr double kStallMs = 20.0;
constexpr double kMaxHz = 280.0;

struct Options {
    double hz { 60 };
    std::string picture { "crosshatch" };
    double seconds { 10 };
    double settle { 1.5 };
    int refresh { 60 };
    std::string program;
};

double nowSeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

int64_t monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// An X server timestamp (the low 32 bits of its monotonic milliseconds) received just now, on the
// witnesses' monotonic clock in nanoseconds.
int64_t serverTimeNs(uint32_t timestamp)
{
    int64_t const nowMs = monotonicNs() / 1'000'000;
    return (nowMs - int64_t(uint32_t(uint32_t(nowMs) - timestamp))) * 1'000'000;
}

// The server's blank period in nanoseconds, from the first and last answers it gave on time.
double witnessPeriodNs(std::vector<benchsupport::WitnessAnswer> const& answers)
{
    benchsupport::WitnessAnswer const* first = nullptr;
    benchsupport::WitnessAnswer const* last = nullptr;
    for (auto const& answer : answers) {
        if (answer.answeredMsc != answer.askedMsc)
            continue;
        if (!first)
            first = &answer;
        last = &answer;
    }
    if (!first || last->answeredMsc <= first->answeredMsc)
        return 0;
    return double(last->ustUs - first->ustUs) * 1000.0 / double(last->answeredMsc - first->answeredMsc);
}

[[noreturn]] void fail(std::string const& text)
{
    std::fprintf(stderr, "korale_deliverybench: %s\n", text.c_str());
    std::exit(2);
}

std::optional<Options> parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string const arg = argv[i];
        if (i + 1 >= argc)
            return std::nullopt;
        std::string const value = argv[++i];
        char* end = nullptr;
        if (arg == "--hz")
            options.hz = std::strtod(value.c_str(), &end);
        else if (arg == "--seconds")
            options.seconds = std::strtod(value.c_str(), &end);
        else if (arg == "--settle")
            options.settle = std::strtod(value.c_str(), &end);
        else if (arg == "--refresh")
            options.refresh = int(std::strtol(value.c_str(), &end, 10));
        else if (arg == "--picture")
            options.picture = value;
        else if (arg == "--program")
            options.program = value;
        else
            return std::nullopt;
        if (end && *end != '\0')
            return std::nullopt;
    }
    if (!(options.hz >= 1 && options.hz <= kMaxHz) || !(options.seconds > 0) || !(options.settle >= 0) || options.refresh < 1
        || (options.picture != "crosshatch" && options.picture != "wheel"))
        return std::nullopt;
    return options;
}

// The program beside this tool (an installed layout), else in the build tree (bench/ and src/app/).
std::string findProgram()
{
    std::error_code error;
    std::filesystem::path const self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "korale";
    for (auto const& candidate : { self.parent_path() / "korale", self.parent_path().parent_path() / "src" / "app" / "korale" }) {
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return "korale";
}

// ---- /proc readings -------------------------------------------------------------------------

// utime + stime of a process or thread, in clock ticks; -1 when it is gone.
long long cpuTicks(std::string const& statPath)
{
    std::ifstream in(statPath);
    std::string line;
    if (!std::getline(in, line))
        return -1;
    std::size_t const close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            utime = std::atoll(field.c_str());
        else if (number == 15)
            stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

// Nanoseconds a thread has waited on a run queue (the second figure of schedstat).
long long runQueueNs(std::string const& taskDir)
{
    std::ifstream in(taskDir + "/schedstat");
    long long onCpu = 0, waiting = -1;
    in >> onCpu >> waiting;
    return waiting;
}

std::string readComm(std::string const& dir)
{
    std::ifstream in(dir + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// The X server of $DISPLAY, found by its command line (an argument ":N"); 0 when not found.
pid_t findServer()
{
    char const* display = std::getenv("DISPLAY");
    if (!display)
        return 0;
    std::string name = display;
    name = name.substr(0, name.find('.', name.find(':')));
    if (name.empty() || name[0] != ':')
        return 0;
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    pid_t found = 0;
    while (dirent* entry = readdir(proc)) {
        pid_t const pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream in("/proc/" + std::string(entry->d_name) + "/cmdline", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> args;
        for (std::size_t at = 0; at < all.size();) {
            std::size_t const end = all.find('\0', at);
            args.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? all.size() : end + 1;
        }
        if (args.empty() || std::filesystem::path(args[0]).filename().string().find("Xvfb") == std::string::npos)
            continue;
        if (std::find(args.begin() + 1, args.end(), name) != args.end()) {
            found = pid;
            break;
        }
    }
    closedir(proc);
    return found;
}

// CPU and run-queue figures of every thread of the program, keyed by thread id.
struct ThreadSample {
    std::string name;
    long long cpu { 0 };
    long long runQueue { 0 };
};

std::map<int, ThreadSample> sampleThreads(pid_t pid)
{
    std::map<int, ThreadSample> threads;
    std::string const base = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return threads;
    while (dirent* entry = readdir(dir)) {
        int const tid = std::atoi(entry->d_name);
        if (tid <= 0)
            continue;
        std::string const taskDir = base + "/" + entry->d_name;
        threads[tid] = ThreadSample { readComm(taskDir), cpuTicks(taskDir + "/stat"), runQueueNs(taskDir) };
    }
    closedir(dir);
    return threads;
}

// ---- X11 ------------------------------------------------------------------------------------

std::string windowName(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string name;
    if (reply) {
        name.assign(static_cast<char const*>(xcb_get_property_value(reply)), std::size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return name;
}

bool isViewable(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* attributes
        = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    bool const viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

// The first viewable descendant of `window` of the drawing area's size.
xcb_window_t findArea(xcb_connection_t* connection, xcb_window_t window)
{
    for (xcb_window_t child : benchsupport::childWindows(connection, window)) {
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, child), nullptr);
        bool const fits = geometry && geometry->width == kAreaWidth && geometry->height == kAreaHeight;
        std::free(geometry);
        if (fits && isViewable(connection, child))
            return child;
        if (xcb_window_t inner = findArea(connection, child))
            return inner;
    }
    return 0;
}

xcb_atom_t atom(xcb_connection_t* connection, char const* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    xcb_atom_t const value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// The server's keyboard map: keycodes from min_keycode on, keysyms_per_keycode columns each.
struct KeyMap {
    xcb_connection_t* connection { nullptr };
    uint8_t min { 0 };
    std::vector<xcb_keysym_t> syms;
    int perCode { 1 };
};

KeyMap readKeyMap(xcb_connection_t* connection)
{
    xcb_setup_t const* setup = xcb_get_setup(connection);
    KeyMap map { connection, setup->min_keycode, {}, 1 };
    uint8_t const count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* reply
        = xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, map.min, count), nullptr);
    if (!reply)
        fail("cannot read the keyboard map");
    xcb_keysym_t const* first = xcb_get_keyboard_mapping_keysyms(reply);
    map.syms.assign(first, first + xcb_get_keyboard_mapping_keysyms_length(reply));
    map.perCode = std::max<int>(reply->keysyms_per_keycode, 1);
    std::free(reply);
    return map;
}

// The keycode of the first column that holds `keysym`.
uint8_t keycode(KeyMap const& map, uint32_t keysym)
{
    int const codes = int(map.syms.size()) / map.perCode;
    for (int column = 0; column < map.perCode; ++column) {
        for (int i = 0; i < codes; ++i) {
            if (map.syms[std::size_t(i * map.perCode + column)] == keysym)
                return uint8_t(map.min + i);
        }
    }
    fail("no key carries keysym " + std::to_string(keysym));
}

// Presses `modifier`, taps `key` (both keysyms), releases the modifier, and gives the program a
// moment so that consecutive taps are not taken for auto-repeat.
void chord(KeyMap const& map, uint32_t modifier, uint32_t key)
{
    uint8_t const mod = keycode(map, modifier);
    uint8_t const tap = keycode(map, key);
    xcb_test_fake_input(map.connection, XCB_KEY_PRESS, mod, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(map.connection, XCB_KEY_PRESS, tap, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(map.connection, XCB_KEY_RELEASE, tap, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(map.connection, XCB_KEY_RELEASE, mod, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(map.connection);
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
}

constexpr uint32_t kControl = 0xffe3; // Control_L
constexpr uint32_t kAlt = 0xffe9; // Alt_L
constexpr uint32_t kEqual = 0x3d;
constexpr uint32_t kMinus = 0x2d;
uint32_t digit(int d) { return uint32_t(0x30 + d); }

// The clock keys that lead to `hz`: the nearest of Ctrl+7 (1 Hz), Ctrl+8 (the display's rate) and
// Ctrl+9 (twice that), whole steps with Ctrl+= / Ctrl+-, then tenths in fine mode (Ctrl+0).
std::vector<uint32_t> clockKeys(double hz, int refresh)
{
    long long const tenths = std::llround(hz * 10);
    long long const whole = (tenths + 5) / 10;
    long long const fine = tenths - whole * 10;
    struct Base {
        long long hz;
        int key;
    };
    std::vector<Base> bases { { 1, 7 }, { refresh, 8 } };
    if (2LL * refresh <= kMaxHz)
        bases.push_back({ 2LL * refresh, 9 });
    Base best = bases[0];
    for (Base const& base : bases) {
        if (std::llabs(base.hz - whole) < std::llabs(best.hz - whole))
            best = base;
    }
    std::vector<uint32_t> keys { digit(best.key) };
    for (long long at = best.hz; at != whole; at += at < whole ? 1 : -1)
        keys.push_back(at < whole ? kEqual : kMinus);
    if (fine != 0) {
        keys.push_back(digit(0));
        for (long long i = 0; i < std::llabs(fine); ++i)
            keys.push_back(fine > 0 ? kEqual : kMinus);
        keys.push_back(digit(0));
    }
    return keys;
}

// ---- the program ----------------------------------------------------------------------------

struct Child {
    pid_t pid { 0 };
    int stderrFd { -1 };
    std::string stderrText;
};

// Takes what the program wrote to standard error so far (the pipe never fills up).
void drain(Child& child)
{
    char buffer[4096];
    for (;;) {
        ssize_t const got = read(child.stderrFd, buffer, sizeof buffer);
        if (got <= 0)
            return;
        child.stderrText.append(buffer, std::size_t(got));
    }
}

Child startProgram(std::string const& path)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        fail("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    char* argv[] = { const_cast<char*>(path.c_str()), nullptr };
    Child child;
    if (posix_spawn(&child.pid, path.c_str(), &actions, nullptr, argv, environ) != 0)
        fail("cannot start " + path);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    child.stderrFd = pipeFds[0];
    fcntl(child.stderrFd, F_SETFL, O_NONBLOCK);
    return child;
}

bool waitForExit(Child& child, double seconds)
{
    double const until = nowSeconds() + seconds;
    while (nowSeconds() < until) {
        drain(child);
        int status = 0;
        if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
            drain(child);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// "korale: clock at F Hz: T ticks, S deadlines skipped" -> T and S.
bool parseClockReport(std::string const& text, long long& ticks, long long& skipped)
{
    std::size_t const at = text.rfind("korale: clock at ");
    if (at == std::string::npos)
        return false;
    double hz = 0;
    return std::sscanf(text.c_str() + at, "korale: clock at %lf Hz: %lld ticks, %lld deadlines skipped", &hz, &ticks, &skipped) == 3;
}

}

int main(int argc, char** argv)
{
    std::optional<Options> parsed = parse(argc, argv);
    if (!parsed) {
        std::fprintf(stderr,
            "usage: korale_deliverybench [--hz F (1..280)] [--picture crosshatch|wheel] [--seconds N] [--program PATH] "
            "[--settle S] [--refresh R]\n");
        return 2;
    }
    Options const options = *parsed;
    std::string const program = options.program.empty() ? findProgram() : options.program;

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        fail("cannot open the X display (run under xvfb-run)");
    xcb_query_extension_reply_t const* damageExtension = xcb_get_extension_data(connection, &xcb_damage_id);
    xcb_query_extension_reply_t const* testExtension = xcb_get_extension_data(connection, &xcb_test_id);
    if (!damageExtension || !damageExtension->present || !testExtension || !testExtension->present)
        fail("the X server lacks DAMAGE or XTEST");
    std::free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    uint8_t const damageNotify = uint8_t(damageExtension->first_event + XCB_DAMAGE_NOTIFY);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    pid_t const server = findServer();

    // The witnesses watch from before the program starts to after the counting.
    auto serverWitness = benchsupport::ServerWitness::start();
    if (!serverWitness)
        fail("the server witness cannot ask for blanks (no Present extension?)");
    benchsupport::MachineWitness machineWitness;

    Child child = startProgram(program);
    auto stopChild = [&child] {
        kill(child.pid, SIGTERM);
        if (!waitForExit(child, 3))
            kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
    };

    // The main window, then its drawing area once it is mapped.
    xcb_window_t top = 0, area = 0;
    for (double const until = nowSeconds() + 15; nowSeconds() < until && !area;) {
        drain(child);
        if (waitpid(child.pid, nullptr, WNOHANG) == child.pid)
            fail("the program ended early: " + child.stderrText);
        for (xcb_window_t window : benchsupport::childWindows(connection, screen->root)) {
            if (windowName(connection, window) == kTitle && isViewable(connection, window)) {
                top = window;
                area = findArea(connection, window);
                if (area)
                    break;
            }
        }
        if (!area)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!area) {
        stopChild();
        fail("no \"" + std::string(kTitle) + "\" window with a " + std::to_string(kAreaWidth) + " x " + std::to_string(kAreaHeight)
            + " drawing area");
    }

    xcb_damage_damage_t damage = xcb_generate_id(connection);
    xcb_damage_create(connection, damage, area, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // Keys go to the focused window: give the focus to the main window, with the pointer over it.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, top, XCB_CURRENT_TIME);
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root, int16_t(screen->width_in_pixels / 2),
        int16_t(screen->height_in_pixels / 2), 0);
    xcb_flush(connection);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    KeyMap const keys = readKeyMap(connection);
    chord(keys, kAlt, options.picture == "wheel" ? 'w' : 'c');
    for (uint32_t key : clockKeys(options.hz, options.refresh))
        chord(keys, kControl, key);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); // the server has every key

    // Every damage report ends with a rectangle that has no "more" flag: one per put.
    std::vector<uint32_t> puts;
    std::vector<int64_t> putsNs; // the same on the witnesses' clock
    bool counting = false;
    double const settleUntil = nowSeconds() + options.settle;
    double windowStart = 0, windowEnd = 0;
    uint32_t firstMs = 0;
    uint32_t const spanMs = uint32_t(std::llround(options.seconds * 1000));
    long long cpuStart = 0, serverStart = 0;
    std::map<int, ThreadSample> threadsStart;
    benchsupport::MachineTimes machineStart;
    std::string const statPath = "/proc/" + std::to_string(child.pid) + "/stat";
    std::string const serverStat = "/proc/" + std::to_string(server) + "/stat";
    double const giveUp = settleUntil + options.seconds + 10;
    bool done = false;
    while (!done) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            if (xcb_connection_has_error(connection))
                fail("lost the X connection");
            if (nowSeconds() > giveUp)
                break;
            pollfd descriptor { xcb_get_file_descriptor(connection), POLLIN, 0 };
            poll(&descriptor, 1, 50);
            drain(child);
            continue;
        }
        if ((event->response_type & 0x7F) == damageNotify) {
            auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            bool const last = (notify->level & 0x80) == 0;
            if (last && !counting && nowSeconds() >= settleUntil) {
                counting = true;
                firstMs = notify->timestamp;
                windowStart = nowSeconds();
                cpuStart = cpuTicks(statPath);
                serverStart = server ? cpuTicks(serverStat) : 0;
                threadsStart = sampleThreads(child.pid);
                machineStart = benchsupport::MachineTimes::read();
            }
            if (last && counting) {
                if (notify->timestamp - firstMs >= spanMs) {
                    windowEnd = nowSeconds();
                    done = true;
                } else {
                    puts.push_back(notify->timestamp);
                    putsNs.push_back(serverTimeNs(notify->timestamp));
                }
            }
        }
        std::free(event);
    }
    if (!done) {
        stopChild();
        fail(counting ? "the puts stopped during the window" : "no puts arrived");
    }
    long long const cpuEnd = cpuTicks(statPath);
    long long const serverEnd = server ? cpuTicks(serverStat) : 0;
    std::map<int, ThreadSample> const threadsEnd = sampleThreads(child.pid);
    benchsupport::MachineTimes const machineEnd = benchsupport::MachineTimes::read();
    machineWitness.stop();
    serverWitness->stop();

    // Close the main window as a window manager would, so the program ends normally and reports
    // its clock; a program that does not end is terminated.
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = top;
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, top, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char const*>(&message));
    xcb_flush(connection);
    if (!waitForExit(child, 5))
        stopChild();
    xcb_disconnect(connection);

    // The figures.
    double const elapsed = windowEnd - windowStart;
    double const tick = double(sysconf(_SC_CLK_TCK));
    double const periodMs = 1000.0 / options.hz;
    double const expected = options.hz * options.seconds;
    double maxGap = 0;
    int ownStallGaps = 0;
    double ownStallMissing = 0;
    double ownStallMs = 0;
    // The program's own view: above 20 ms, and at slow clocks above one and a half periods, so that
    // an ordinary gap of a clock below 75 Hz is not taken for a stall.
    double const stallAbove = std::max(kStallMs, 1.5 * periodMs);
    for (std::size_t i = 1; i < puts.size(); ++i) {
        double const gap = double(puts[i] - puts[i - 1]);
        maxGap = std::max(maxGap, gap);
        if (gap > stallAbove) {
            ++ownStallGaps;
            ownStallMs += gap - periodMs;
            ownStallMissing += std::max(0.0, std::round(gap / periodMs) - 1);
        }
    }
    double const missing = std::max(0.0, expected - double(puts.size()));
    ownStallMissing = std::min(ownStallMissing, missing);

    // The witnesses' view: a missing plane is said apart only when its gap overlaps what they saw.
    std::vector<benchsupport::Interval> const pauses = machineWitness.pauses();
    double pauseMs = 0;
    int windowPauses = 0;
    int64_t const windowBeginNs = putsNs.empty() ? 0 : putsNs.front();
    int64_t const windowEndNs = putsNs.empty() ? 0 : putsNs.back();
    for (auto const& pause : pauses) {
        if (pause.endNs > windowBeginNs && pause.beginNs < windowEndNs) {
            ++windowPauses;
            pauseMs += double(pause.endNs - pause.beginNs) / 1e6;
        }
    }
    auto const answers = serverWitness->answers();
    std::vector<benchsupport::Interval> const serverStalls = benchsupport::serverStallIntervals(answers, witnessPeriodNs(answers));
    int serverStallBlanks = 0;
    for (auto const& stall : serverStalls)
        serverStallBlanks += stall.endNs > windowBeginNs && stall.beginNs < windowEndNs;
    std::vector<benchsupport::Interval> both = pauses;
    both.insert(both.end(), serverStalls.begin(), serverStalls.end());
    double const planePeriodNs = 1e9 / options.hz;
    auto missingIn = [&](std::vector<benchsupport::Interval> const& intervals) {
        return std::min(double(benchsupport::missingPlanes(putsNs, planePeriodNs, intervals).inIntervals), missing);
    };
    double const missingInPauses = missingIn(pauses);
    double const missingInServerStalls = missingIn(serverStalls);
    double const missingInBoth = missingIn(both);
    auto deliveredWithout = [&](double lost) { return 100.0 * double(puts.size()) / std::max(1.0, expected - lost); };

    // The clock thread: the busiest unnamed thread other than the main one.
    int clockThread = 0;
    long long clockCpu = 0, clockRunQueue = 0;
    for (auto const& [tid, end] : threadsEnd) {
        auto const start = threadsStart.find(tid);
        if (tid == child.pid || end.name != "korale" || start == threadsStart.end())
            continue;
        long long const cpu = end.cpu - start->second.cpu;
        if (!clockThread || cpu > clockCpu) {
            clockThread = tid;
            clockCpu = cpu;
            clockRunQueue = end.runQueue - start->second.runQueue;
        }
    }

    long long ticks = -1, skipped = -1;
    parseClockReport(child.stderrText, ticks, skipped);
    double const machineTotal = double(std::max(1LL, machineEnd.totalTicks - machineStart.totalTicks));

    std::printf("hz=%g picture=%s delivered_pct=%.2f max_gap_ms=%.0f missing=%.0f pauses=%d pause_ms=%.0f witness_rt=%d "
                "missing_in_pauses=%.0f delivered_outside_pauses_pct=%.2f server_stall_blanks=%d missing_in_server_stalls=%.0f "
                "delivered_outside_server_stalls_pct=%.2f delivered_outside_stalls_and_pauses_pct=%.2f own_view_stall_gaps=%d "
                "own_view_missing_in_stalls=%.0f own_view_delivered_pct=%.2f own_view_stall_ms=%.0f cpu_pct=%.1f puts=%zu rate_hz=%.2f "
                "server_cpu_pct=",
        options.hz, options.picture.c_str(), 100.0 * double(puts.size()) / expected, maxGap, missing, windowPauses, pauseMs,
        machineWitness.scheduling() == benchsupport::MachineWitness::Scheduling::RealTime ? 1 : 0, missingInPauses,
        deliveredWithout(missingInPauses), serverStallBlanks, missingInServerStalls, deliveredWithout(missingInServerStalls),
        deliveredWithout(missingInBoth), ownStallGaps, ownStallMissing, deliveredWithout(ownStallMissing), ownStallMs,
        elapsed > 0 ? 100.0 * double(cpuEnd - cpuStart) / tick / elapsed : 0.0, puts.size(), double(puts.size()) / options.seconds);
    if (server)
        std::printf("%.1f", elapsed > 0 ? 100.0 * double(serverEnd - serverStart) / tick / elapsed : 0.0);
    else
        std::printf("na");
    std::printf(" clock_cpu_pct=%.1f clock_runq_ms=%.1f steal_pct=%.1f steal_ms=%.0f busy_pct=%.1f",
        elapsed > 0 ? 100.0 * double(clockCpu) / tick / elapsed : 0.0, double(clockRunQueue) / 1e6,
        100.0 * double(machineEnd.stealTicks - machineStart.stealTicks) / machineTotal,
        1000.0 * double(machineEnd.stealTicks - machineStart.stealTicks) / tick,
        100.0 * (1.0 - double(machineEnd.idleTicks - machineStart.idleTicks) / machineTotal));
    if (ticks >= 0)
        std::printf(" ticks=%lld skipped=%lld\n", ticks, skipped);
    else
        std::printf(" ticks=na skipped=na\n");
    // A rate far from the request means the keys did not reach the program as meant.
    double const rate = double(puts.size()) / options.seconds;
    if (std::fabs(rate - options.hz) > 0.25 * options.hz)
        std::fprintf(
            stderr, "korale_deliverybench: the puts came at %.1f Hz, not near %g Hz: did the clock keys arrive?\n", rate, options.hz);
    // What the program said, after the figures, so that a warning of its own is not lost.
    std::fflush(stdout);
    std::fputs(child.stderrText.c_str(), stderr);
    return 0;
}
