// BlankIntervalsCsv: see BlankIntervalsCsv.h.
#include "timing/BlankIntervalsCsv.h"

#include <cinttypes>
#include <cstdio>

namespace timing {

// Builds CSV text: a header, then one row for each kept blank after the first, giving its msc, its
// time, and the time and msc elapsed since the last kept blank. A stamp whose time is 0, or whose
// msc or time is not above the last kept one, is skipped; kept (10, 1000) then (12, 34333) give
// the row 12,34333,33333,2.
std::string BlankIntervalsCsv(std::span<BlankStamp const> blanks)
{
    std::string csv = "msc,ust_us,interval_us,blanks\n";
    BlankStamp const* previous = nullptr;
    for (BlankStamp const& blank : blanks) {
        if (blank.ustUs == 0 || (previous && (blank.msc <= previous->msc || blank.ustUs <= previous->ustUs)))
            continue;
        if (previous) {
            char row[96];
            std::snprintf(row, sizeof row, "%" PRIu64 ",%" PRIu64 ",%" PRIu64 ",%" PRIu64 "\n", blank.msc, blank.ustUs,
                blank.ustUs - previous->ustUs, blank.msc - previous->msc);
            csv += row;
        }
        previous = &blank;
    }
    return csv;
}

}
