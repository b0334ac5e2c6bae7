#include "board/fare_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(LateNightFare, DoublesFaresButNotTheMarker) {
    struct Case {
        int16_t fare;
        bool night;
        int shown;
    };
    for (const Case& c : {Case{230, false, 230}, Case{230, true, 460}, Case{-1, true, -1}, Case{0, true, 0},
                          Case{-5, true, -10}, Case{20000, true, 40000}, Case{-32768, true, -65536}}) {
        EXPECT_EQ(board::LateNightFare(c.fare, c.night), c.shown) << c.fare;
    }
}

TEST(HasFares41To60, AnyNonZeroFareOfTheSecondPageCounts) {
    route::StopRecord stop;
    stop.Fares(40) = 300;
    stop.Fares(61) = 300;
    EXPECT_FALSE(board::HasFares41To60(stop));
    stop.Fares(60) = -1;
    EXPECT_TRUE(board::HasFares41To60(stop));
    stop.Fares(60) = 0;
    stop.Fares(41) = 180;
    EXPECT_TRUE(board::HasFares41To60(stop));
}

} // namespace
