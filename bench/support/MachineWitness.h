// MachineWitness: notes when the machine itself stops running threads. A thread of its own sleeps
// 1 ms at a time and records every wake-up that came more than 5 ms late: a span in which it was
// kept from running. It asks for the highest real-time priority, so that nothing in user space (not
// the program under test, not other loads) can hold it up, only the hypervisor or the kernel; a
// virtual machine is descheduled now and then for tens of milliseconds, and every thread of it with
// it. Where the real-time priority is refused it runs as an ordinary thread, and says so.
#pragma once

#include "support/StallVerdicts.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace benchsupport {

class MachineWitness {
public:
    static constexpr int64_t kSleepNs = 1'000'000;
    static constexpr int64_t kPauseNs = 5'000'000;

    enum class Scheduling { RealTime, Ordinary };

    // Starts watching at once.
    MachineWitness();
    ~MachineWitness();
    MachineWitness(MachineWitness const&) = delete;
    MachineWitness& operator=(MachineWitness const&) = delete;

    // Ends the watch; pauses() keeps what was seen.
    void stop();
    // The spans in which the thread was kept from running for more than kPauseNs past its sleep.
    std::vector<Interval> pauses() const;
    Scheduling scheduling() const { return m_scheduling.load(); }

private:
    void run();

    std::atomic<bool> m_stop { false };
    std::atomic<Scheduling> m_scheduling { Scheduling::Ordinary };
    mutable std::mutex m_mutex;
    std::vector<Interval> m_pauses;
    std::thread m_thread;
};

}
