// ServerProbe: where the program asks the display server what it is (ServerKind.h) and which mode
// shows its window. The X11 one asks the server on a connection of its own; tests and systems
// without such a server give fixed facts.
#pragma once

#include "platform/display/ServerKind.h"

#include <utility>

namespace display {

class ServerProbe {
public:
    virtual ~ServerProbe() = default;
    virtual ServerFacts Facts() const = 0;
};

class FixedServerProbe final : public ServerProbe {
public:
    explicit FixedServerProbe(ServerFacts facts = {})
        : m_facts(std::move(facts))
    {
    }
    ServerFacts Facts() const override { return m_facts; }

private:
    ServerFacts m_facts;
};

}
