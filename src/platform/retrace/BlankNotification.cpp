// BlankNotification: see BlankNotification.h.
#include "platform/retrace/BlankNotification.h"

namespace retrace {

bool isNewBlank(uint64_t msc, uint64_t ust, std::optional<uint64_t> lastBlankMsc)
{
    // UST 0 is never a blank; without an earlier blank, any set UST counts.
    return ust != 0 && (!lastBlankMsc || msc > *lastBlankMsc);
}

}
