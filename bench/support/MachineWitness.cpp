// MachineWitness: see MachineWitness.h.
#include "support/MachineWitness.h"

#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

namespace benchsupport {

namespace {

int64_t nowNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}

MachineWitness::MachineWitness()
{
    // Reserved up front so that the first 4096 pauses cause no reallocation while the lock is
    // held.
    m_pauses.reserve(4096);
    // The thread is started in the body, after every member it uses has been built.
    m_thread = std::thread([this] { run(); });
}

MachineWitness::~MachineWitness() { stop(); }

void MachineWitness::stop()
{
    // The thread checks the flag once per 1 ms sleep, so the join waits about that long.
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<Interval> MachineWitness::pauses() const
{
    std::lock_guard lock { m_mutex };
    return m_pauses;
}

void MachineWitness::run()
{
    sched_param const highest { sched_get_priority_max(SCHED_FIFO) };
    // When the priority is refused, scheduling stays Ordinary and the thread runs anyway.
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &highest) == 0)
        m_scheduling.store(Scheduling::RealTime);
    // Ordinary threads sleep 50 us longer than asked unless the slack is taken away.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    timespec const sleep { 0, long(kSleepNs) };
    while (!m_stop.load(std::memory_order_relaxed)) {
        int64_t const before = nowNs();
        clock_nanosleep(CLOCK_MONOTONIC, 0, &sleep, nullptr);
        int64_t const after = nowNs();
        // A wake 7 ms after before is 6 ms late, which is over 5 ms, so it is kept; the span
        // starts where the sleep should have ended.
        if (after - before - kSleepNs > kPauseNs) {
            std::lock_guard lock { m_mutex };
            m_pauses.push_back({ before + kSleepNs, after });
        }
    }
}

}
