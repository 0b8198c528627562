// ThreadScheduling on Windows: GetThreadPriority and SetThreadPriority on the thread named by its
// id (0: the calling thread), opened for just as long as the call takes. See ThreadScheduling.h for
// how the Win32 priority is carried.
#include "platform/clock/ThreadScheduling.h"

#include <windows.h>

namespace clocks {

namespace {

// The thread `thread` names, opened with `access`; the calling thread's pseudo-handle for 0.
class ThreadHandle {
public:
    ThreadHandle(pid_t thread, DWORD access)
        : m_handle { thread == 0 ? GetCurrentThread() : OpenThread(access, FALSE, DWORD(thread)) }
        , m_owned { thread != 0 }
    {
    }
    ~ThreadHandle()
    {
        if (m_owned && m_handle)
            CloseHandle(m_handle);
    }
    ThreadHandle(ThreadHandle const&) = delete;
    ThreadHandle& operator=(ThreadHandle const&) = delete;

    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
    bool m_owned;
};

}

std::optional<ThreadScheduling> ThreadScheduling::Of(pid_t thread)
{
    ThreadHandle handle { thread, THREAD_QUERY_LIMITED_INFORMATION };
    if (!handle.get())
        return std::nullopt;
    int const priority = GetThreadPriority(handle.get());
    if (priority == THREAD_PRIORITY_ERROR_RETURN)
        return std::nullopt;
    return ThreadScheduling { SCHED_OTHER, priority, 0 };
}

bool ThreadScheduling::ApplyTo(pid_t thread) const
{
    ThreadHandle handle { thread, THREAD_SET_LIMITED_INFORMATION };
    return handle.get() && SetThreadPriority(handle.get(), priority) != 0;
}

}
