// The plane log between the presenting thread and the window: entries in order since the reader's
// cursor, nothing twice, the oldest dropped and counted when the reader falls a ring behind, and a
// reader racing a writer never sees an entry whose count and time do not belong together.
#include "platform/present/PlaneLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using present::PlaneLog;

namespace {

TEST(PlaneLog, HandsOverEachEntryOnceAndCountsWhatWasOverwritten)
{
    PlaneLog log;
    uint64_t cursor = 0;
    std::vector<PlaneLog::Entry> read;
    EXPECT_EQ(log.ReadSince(cursor, read), 0u);
    EXPECT_TRUE(read.empty());
    for (uint64_t i = 1; i <= 3; ++i)
        log.Append(i, i * 1000);
    EXPECT_EQ(log.ReadSince(cursor, read), 0u);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2].msc, 3u);
    EXPECT_EQ(read[2].ustUs, 3000u);
    EXPECT_EQ(log.ReadSince(cursor, read), 0u);
    EXPECT_EQ(read.size(), 3u) << "nothing twice";

    for (uint64_t i = 4; i < 4 + PlaneLog::kCapacity + 10; ++i)
        log.Append(i, i * 1000);
    read.clear();
    EXPECT_EQ(log.ReadSince(cursor, read), 11u);
    ASSERT_EQ(read.size(), PlaneLog::kCapacity - 1);
    EXPECT_EQ(read.front().msc, 15u);
    EXPECT_EQ(read.back().msc, 3 + PlaneLog::kCapacity + 10);
}

TEST(PlaneLog, AReaderRacingTheWriterSeesOnlyWholeEntriesInOrder)
{
    PlaneLog log;
    std::atomic<bool> done { false };
    std::thread writer([&] {
        for (uint64_t i = 1; i <= 200'000; ++i)
            log.Append(i, i * 7);
        done = true;
    });
    uint64_t cursor = 0, lastMsc = 0, seen = 0, lost = 0;
    std::vector<PlaneLog::Entry> read;
    while (!done || cursor < 200'000) {
        read.clear();
        lost += log.ReadSince(cursor, read);
        for (auto const& entry : read) {
            ASSERT_EQ(entry.ustUs, entry.msc * 7);
            ASSERT_GT(entry.msc, lastMsc);
            lastMsc = entry.msc;
        }
        seen += read.size();
    }
    writer.join();
    EXPECT_EQ(seen + lost, 200'000u);
}

}
