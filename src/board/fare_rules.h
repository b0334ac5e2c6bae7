#pragma once
// The rules that turn a stop's fares into what the cells show.
#include "route/stop_record.h"

namespace board {

// Late-night fare: doubled, except the marker -1 (and 0, trivially). The result is the true doubled
// value even where it no longer fits in 16 bits; the cell shows what fits of it.
constexpr int LateNightFare(int16_t fare, bool lateNight) {
    if (!lateNight || fare == -1)
        return fare;
    return 2 * static_cast<int>(fare);
}

// True when the stop has a fare (or the marker -1) for any ticket number 41..60.
bool HasFares41To60(const route::StopRecord& stop);

} // namespace board
