// korale_clockbench: how accurately the precision clock keeps its rate and its deadlines.
//
// For each frequency it runs a CNbcTimer on the real timer service for a while and prints one
// line of key=value pairs:
//   hz                        the requested frequency
//   rate_error_pct            achieved tick rate against the requested one: the slope of a
//                             least-squares line through (deadline number, time the callback ran)
//                             of every delivered tick, so one stalled tick at either end does not
//                             decide the result
//   delivered_rate_error_pct  ticks that reached the callback per second between the first and
//                             the last one, against the requested rate (skipped deadlines lower it)
//   late_p50_us / p90 / p99   how late the callback ran after its tick's true deadline
//   skipped                   deadlines the service missed (the machine stalled) and did not make up
//   ticks                     ticks that reached the callback
//   computed_wholems_rate_error_pct  not measured: the rate error that pacing ticks every whole
//                             millisecond of the period (PeriodMs) would give, worked out from the
//                             period alone, for comparison
//
// Usage: korale_clockbench [--hz F]... [--seconds N] [--realtime]
#include "platform/clock/MonotonicCounter.h"
#include "platform/clock/PlatformTimerService.h"
#include "timing/CNbcTimer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Run {
    // Preallocated: the callback never allocates.
    std::vector<int64_t> timeNs;
    std::vector<int64_t> lateNs;
    std::vector<uint64_t> index;
    std::size_t count { 0 };
};

void OnTick(CNbcTimer* clock, void* context)
{
    int64_t const now = clocks::MonotonicCounter::nowNs();
    auto& run = *static_cast<Run*>(context);
    if (run.count < run.timeNs.size()) {
        run.timeNs[run.count] = now;
        run.lateNs[run.count] = now - clock->TickDeadlineNs();
        run.index[run.count] = clock->TickCount() + clock->SkippedTicks();
        ++run.count;
    }
}

// Seconds per deadline, by least squares of time against deadline number.
double FittedPeriod(Run const& run)
{
    if (run.count < 2)
        return 0;
    long double meanX = 0, meanY = 0;
    for (std::size_t i = 0; i < run.count; ++i) {
        meanX += (long double)run.index[i];
        meanY += (long double)(run.timeNs[i] - run.timeNs[0]);
    }
    meanX /= (long double)run.count;
    meanY /= (long double)run.count;
    long double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < run.count; ++i) {
        long double const dx = (long double)run.index[i] - meanX;
        sxy += dx * ((long double)(run.timeNs[i] - run.timeNs[0]) - meanY);
        sxx += dx * dx;
    }
    return double(sxy / sxx / 1e9L);
}

double PercentileUs(std::vector<int64_t> values, double fraction)
{
    if (values.empty())
        return 0;
    auto const at = std::size_t(fraction * double(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(at), values.end());
    return double(values[at]) / 1000.0;
}

void Measure(double hz, double seconds)
{
    Run run;
    std::size_t const capacity = std::size_t(hz * seconds * 1.1) + 1000;
    run.timeNs.resize(capacity);
    run.lateNs.resize(capacity);
    run.index.resize(capacity);
    CNbcTimer clock;
    if (!clock.Start(hz, OnTick, &run)) {
        std::printf("hz=%g error=refused\n", hz);
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    clock.Stop();

    double const fitted = FittedPeriod(run);
    double const scheduleRate = fitted > 0 ? 1 / fitted : 0;
    double const span = run.count > 1 ? double(run.timeNs[run.count - 1] - run.timeNs[0]) / 1e9 : 0;
    double const deliveredRate = span > 0 ? double(run.count - 1) / span : 0;
    std::vector<int64_t> late(run.lateNs.begin(), run.lateNs.begin() + std::ptrdiff_t(run.count));
    double const period = 1000.0 / hz;

    std::printf("hz=%g rate_error_pct=%.5f delivered_rate_error_pct=%.5f late_p50_us=%.1f late_p90_us=%.1f late_p99_us=%.1f "
                "skipped=%llu ticks=%zu computed_wholems_rate_error_pct=%.3f\n",
        hz, (scheduleRate / hz - 1) * 100, (deliveredRate / hz - 1) * 100, PercentileUs(late, 0.50), PercentileUs(late, 0.90),
        PercentileUs(late, 0.99), static_cast<unsigned long long>(clock.SkippedTicks()), run.count,
        (period / double(clock.PeriodMs) - 1) * 100);
    std::fflush(stdout);
}

}

int main(int argc, char** argv)
{
    std::vector<double> frequencies;
    double seconds = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hz") == 0 && i + 1 < argc)
            frequencies.push_back(std::atof(argv[++i]));
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--realtime") == 0)
            clocks::PlatformTimerService().setPriority(clocks::TimerPriority::RealTime);
        else {
            std::fprintf(stderr, "usage: %s [--hz F]... [--seconds N] [--realtime]\n", argv[0]);
            return 2;
        }
    }
    if (frequencies.empty())
        frequencies = { 60, 59.9, 75, 144, 280 };
    for (double hz : frequencies)
        Measure(hz, seconds);
    return 0;
}
