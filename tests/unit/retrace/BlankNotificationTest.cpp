// Which notifications the retrace device takes as new blanks, on streams a real server may send and
// Xvfb never does: counts that repeat or step back, and a blanked screen's UST 0 among them. The
// stream is fed as the device does, each blank taken becoming the last one.
#include "platform/retrace/BlankNotification.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

struct Notification {
    uint64_t msc;
    uint64_t ust;
};

std::vector<uint64_t> blanksTaken(std::vector<Notification> const& stream)
{
    std::vector<uint64_t> taken;
    std::optional<uint64_t> last;
    for (Notification const& n : stream) {
        if (retrace::isNewBlank(n.msc, n.ust, last)) {
            taken.push_back(n.msc);
            last = n.msc;
        }
    }
    return taken;
}

TEST(BlankNotification, EachCountIsTakenOnceAndOnlyWhenItGrows)
{
    // 41 comes twice and 43 three times (a server answering a request again for the blank it already
    // reported); 42 comes back after 43; a blanked screen sends UST 0 with a count that grew.
    std::vector<Notification> const stream { { 40, 1000 }, { 41, 1016 }, { 41, 1017 }, { 43, 1050 }, { 43, 1050 }, { 42, 1051 },
        { 43, 1052 }, { 44, 0 }, { 44, 1066 }, { 45, 1083 } };
    EXPECT_EQ(blanksTaken(stream), (std::vector<uint64_t> { 40, 41, 43, 44, 45 }));
}

TEST(BlankNotification, TheFirstIsTakenWhateverItsCountButNotWithoutATime)
{
    EXPECT_TRUE(retrace::isNewBlank(0, 1, std::nullopt));
    EXPECT_FALSE(retrace::isNewBlank(7, 0, std::nullopt));
}

}
