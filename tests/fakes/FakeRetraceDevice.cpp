// FakeRetraceDevice: answers from the values the test set and logs what it was sent.
#include "fakes/FakeRetraceDevice.h"

#include <algorithm>
#include <cstring>

namespace retrace {

FakeRetraceDevice::FakeRetraceDevice(Presence presence)
    : m_presence { presence }
{
}

void FakeRetraceDevice::setQuery(Outcome outcome, uint32_t value)
{
    std::lock_guard lock { m_mutex };
    m_queryOutcome = outcome;
    m_queryValue = value;
}

void FakeRetraceDevice::setTest(Outcome outcome, uint32_t value)
{
    std::lock_guard lock { m_mutex };
    m_testOutcome = outcome;
    m_testValue = value;
}

// The path is logged even when the device is absent. Absent returns -1 and uses no handle;
// otherwise handles count up from 3.
int32_t FakeRetraceDevice::open(std::string const& path)
{
    std::lock_guard lock { m_mutex };
    m_openedPaths.push_back(path);
    if (m_presence == Presence::Absent)
        return -1;
    m_open.push_back(m_nextHandle);
    return m_nextHandle++;
}

// Every close is logged, including one for an unknown or already closed handle; every open entry
// for that handle is removed.
void FakeRetraceDevice::close(int32_t handle)
{
    std::lock_guard lock { m_mutex };
    m_closed.push_back(handle);
    m_open.erase(std::remove(m_open.begin(), m_open.end(), handle), m_open.end());
}

// The first input word is copied before the lock is taken. Input shorter than four bytes, or none
// at all, leaves it at 0.
bool FakeRetraceDevice::control(int32_t handle, uint32_t code, void const* in, uint32_t inSize, void* out, uint32_t outSize)
{
    uint32_t input = 0;
    if (in != nullptr && inSize >= sizeof input)
        std::memcpy(&input, in, sizeof input);

    std::lock_guard lock { m_mutex };
    // The request is logged before the handle is checked, so requests on closed or unknown handles
    // show up in requests() too.
    m_requests.push_back({ handle, code, inSize, input, outSize });
    if (std::find(m_open.begin(), m_open.end(), handle) == m_open.end())
        return false;

    // Writes the four-byte answer only when the outcome succeeds and out has room for it;
    // otherwise it returns false and out is left untouched.
    auto answer = [&](Outcome outcome, uint32_t value) {
        if (outcome == Outcome::Fail || out == nullptr || outSize < sizeof value)
            return false;
        std::memcpy(out, &value, sizeof value);
        return true;
    };
    switch (code) {
    case IOCTL_RETRACE_QUERY:
        return answer(m_queryOutcome, m_queryValue);
    case IOCTL_RETRACE_TEST:
        return answer(m_testOutcome, m_testValue);
    // WAIT is counted only on an open handle, and it returns at once.
    case IOCTL_RETRACE_WAIT:
        ++m_waits;
        return m_waitOutcome == Outcome::Succeed;
    // Unknown codes fail but are still logged.
    default:
        return false;
    }
}

// Returns a copy made under the lock, so a test can read it while the clock thread keeps sending.
std::vector<FakeRetraceDevice::Request> FakeRetraceDevice::requests() const
{
    std::lock_guard lock { m_mutex };
    return m_requests;
}

std::vector<std::string> FakeRetraceDevice::openedPaths() const
{
    std::lock_guard lock { m_mutex };
    return m_openedPaths;
}

std::vector<int32_t> FakeRetraceDevice::closedHandles() const
{
    std::lock_guard lock { m_mutex };
    return m_closed;
}

int FakeRetraceDevice::openHandles() const
{
    std::lock_guard lock { m_mutex };
    return int(m_open.size());
}

}
