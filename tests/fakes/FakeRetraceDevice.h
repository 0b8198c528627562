// FakeRetraceDevice: a retrace device for tests, present or absent, with the answers to the
// probe requests and the outcome of WAIT set by the test.
//
// It answers the three request codes the driver client sends (QUERY, TEST, WAIT; other codes
// fail) and keeps every request it got, in order, with its first input word. WAIT returns at once
// and is counted. WAIT is sent from the clock thread while other requests come from the window
// thread, so the log is locked and the counter atomic.
#pragma once

#include "platform/retrace/RetraceDevice.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace retrace {

class FakeRetraceDevice final : public RetraceDevice {
public:
    enum class Presence { Absent, Present };
    enum class Outcome { Succeed, Fail };

    struct Request {
        int32_t handle;
        uint32_t code;
        uint32_t inSize;
        uint32_t input; // the first input word, 0 when there is none
        uint32_t outSize;
    };

    explicit FakeRetraceDevice(Presence presence = Presence::Present);

    void setPresence(Presence presence) { m_presence = presence; }
    // The 4-byte answers of QUERY and TEST; a failing request writes nothing.
    void setQuery(Outcome outcome, uint32_t value);
    void setTest(Outcome outcome, uint32_t value);
    void setWait(Outcome outcome) { m_waitOutcome = outcome; }

    int32_t open(std::string const& path) override;
    void close(int32_t handle) override;
    bool control(int32_t handle, uint32_t code, void const* in, uint32_t inSize, void* out, uint32_t outSize) override;

    std::vector<Request> requests() const;
    std::vector<std::string> openedPaths() const;
    std::vector<int32_t> closedHandles() const;
    int waitCount() const { return m_waits; }
    // Handles given out and not yet closed.
    int openHandles() const;

private:
    mutable std::mutex m_mutex;
    std::atomic<Presence> m_presence;
    Outcome m_queryOutcome { Outcome::Succeed };
    uint32_t m_queryValue { 0x100 };
    Outcome m_testOutcome { Outcome::Succeed };
    uint32_t m_testValue { 1 };
    std::atomic<Outcome> m_waitOutcome { Outcome::Succeed };
    std::atomic<int> m_waits { 0 };
    int32_t m_nextHandle { 3 };
    std::vector<int32_t> m_open;
    std::vector<Request> m_requests;
    std::vector<std::string> m_openedPaths;
    std::vector<int32_t> m_closed;
};

}
