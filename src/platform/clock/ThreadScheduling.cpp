// ThreadScheduling: sched_getattr and sched_setattr, which read and set the policy, the real-time
// priority and the nice value in one call. The C library of the systems this builds on has no
// wrapper for them, so they are called through syscall() with the kernel's own structure.
#include "platform/clock/ThreadScheduling.h"

#include <cstdint>
#include <sys/syscall.h>
#include <unistd.h>

namespace clocks {

namespace {

// The first version of the kernel's struct sched_attr (48 bytes); the kernel takes any version
// whose size it is told.
struct KernelSchedAttr {
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;
    uint64_t deadline;
    uint64_t period;
};
static_assert(sizeof(KernelSchedAttr) == 48);

}

std::optional<ThreadScheduling> ThreadScheduling::Of(pid_t thread)
{
    KernelSchedAttr attr {};
    if (syscall(SYS_sched_getattr, thread, &attr, unsigned(sizeof attr), 0U) != 0)
        return std::nullopt;
    return ThreadScheduling { int(attr.policy), int(attr.priority), attr.nice };
}

bool ThreadScheduling::ApplyTo(pid_t thread) const
{
    KernelSchedAttr attr {};
    attr.size = sizeof attr;
    attr.policy = uint32_t(policy);
    attr.priority = uint32_t(priority);
    attr.nice = nice;
    return syscall(SYS_sched_setattr, thread, &attr, 0U) == 0;
}

}
