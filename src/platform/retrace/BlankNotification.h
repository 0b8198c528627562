// BlankNotification: whether a notification the server sends for a wait marks a new vertical
// blank. Kept apart from xcb so the rule can be checked with streams of counts a test server never
// sends (Xvfb's count never repeats).
#pragma once

#include <cstdint>
#include <optional>

namespace retrace {

// A notification is a new blank when its UST is set (a blanked screen sends UST 0) and its count
// (MSC) is past `lastBlankMsc`, the count of the last blank taken (none yet: any count). A count
// that repeats or steps back is the same blank again: taking it would give one blank two planes.
bool isNewBlank(uint64_t msc, uint64_t ust, std::optional<uint64_t> lastBlankMsc);

}
