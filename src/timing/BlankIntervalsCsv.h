// BlankIntervalsCsv: the blanks a refresh check saw, as a CSV file a spreadsheet or a plotting tool
// reads: one row per interval between two blanks kept in order, with the blank's count and time,
// the interval since the one before and how many blanks that interval spans (more than 1 when the
// watcher missed one). Blanks that do not move forward are left out, as the fit leaves them out.
#pragma once

#include "timing/RefreshFit.h"

#include <span>
#include <string>

namespace timing {

// "msc,ust_us,interval_us,blanks\n" and a row per interval.
std::string BlankIntervalsCsv(std::span<BlankStamp const> blanks);

}
