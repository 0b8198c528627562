// ServerWitness: notes the vertical blanks at which the X server was not serving. On a connection
// and a 1 x 1 window of its own it keeps a PresentNotifyMSC request outstanding for each of the next
// kOutstanding blanks, and records the MSC each was answered at. A server that runs answers a request
// at the blank it asked for; one that was held up (no core, a paused machine) answers it at a later
// blank. The program under test cannot touch these requests, so a blank it misses by itself never
// looks like a server stall. The many outstanding requests let the witness's own thread be late by
// as many blanks without a request being asked for a blank already past.
#pragma once

#include "support/StallVerdicts.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct xcb_connection_t;
struct xcb_special_event;

namespace benchsupport {

class ServerWitness {
public:
    static constexpr int kOutstanding = 16;

    // Connects to `display` (empty: $DISPLAY) and starts asking; null when the server cannot be
    // reached or offers no Present extension.
    static std::unique_ptr<ServerWitness> start(std::string const& display = {});
    ~ServerWitness();
    ServerWitness(ServerWitness const&) = delete;
    ServerWitness& operator=(ServerWitness const&) = delete;

    // Ends the watch; answers() keeps what was seen.
    void stop();
    std::vector<WitnessAnswer> answers() const;

private:
    ServerWitness(xcb_connection_t* connection, xcb_special_event* events, uint32_t window);
    void run();
    void ask(uint64_t msc);

    xcb_connection_t* m_connection;
    xcb_special_event* m_events;
    uint32_t m_window;
    std::atomic<bool> m_stop { false };
    mutable std::mutex m_mutex;
    std::vector<WitnessAnswer> m_answers;
    std::thread m_thread;
};

}
