// ThreadScheduling: a thread's scheduling as the kernel keeps it, read and set whole: the policy,
// its real-time priority and the nice value. Saving a thread's scheduling and putting it back is
// then exact, whatever it was started with (`chrt -f 10`, `chrt -b 0`, `nice -n 5`).
//
// Windows has one knob per thread: there the policy is always SCHED_OTHER, `priority` is the
// thread's Win32 priority (THREAD_PRIORITY_NORMAL 0 to THREAD_PRIORITY_TIME_CRITICAL 15) and `nice`
// stays 0; a thread is named by its thread id.
#pragma once

#include <optional>
#include <sched.h>
#include <sys/types.h>

namespace clocks {

struct ThreadScheduling {
    int policy { SCHED_OTHER };
    int priority { 0 }; // the real-time priority; 0 under the other policies
    int nice { 0 }; // kept by the kernel under every policy, used under SCHED_OTHER and SCHED_BATCH

    bool operator==(ThreadScheduling const&) const = default;

    // Of the kernel thread `thread` (a thread id; 0 is the calling thread); nothing when it
    // cannot be read.
    static std::optional<ThreadScheduling> Of(pid_t thread);
    // Gives `thread` this scheduling; false when the kernel refuses (SCHED_FIFO without
    // CAP_SYS_NICE, a lower nice value without it) and the thread stays as it was.
    bool ApplyTo(pid_t thread) const;
};

}
