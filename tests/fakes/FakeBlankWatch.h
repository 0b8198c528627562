// FakeBlankWatch: a blank watch whose blanks a test hands over through a feed it keeps, while the
// window that owns the watch takes them as it would from the server's.
#pragma once

#include "platform/display/BlankWatch.h"

#include <vector>

namespace display {

struct BlankFeed {
    std::vector<BlankStamp> pending;
    int takes { 0 }; // how often the window asked
};

class FakeBlankWatch final : public BlankWatch {
public:
    explicit FakeBlankWatch(BlankFeed& feed)
        : m_feed(feed)
    {
    }
    bool Watching() const override { return true; }
    void TakeBlanks(std::vector<BlankStamp>& into) override
    {
        ++m_feed.takes;
        into.insert(into.end(), m_feed.pending.begin(), m_feed.pending.end());
        m_feed.pending.clear();
    }

private:
    BlankFeed& m_feed;
};

}
