#include "board/fare_rules.h"

namespace board {

bool HasFares41To60(const route::StopRecord& stop) {
    for (int i = 41; i <= 60; ++i)
        if (stop.Fares(i) != 0)
            return true;
    return false;
}

} // namespace board
