// Twips to pixels and back, over the whole 32-bit range a settings file can hold.
#include "platform/twips.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(Twips, ToPixelsRoundsHalvesAwayFromZeroWithoutOverflow) {
    const struct {
        int tw, px;
    } cases[] = {
        {0, 0},
        {7, 0},
        {8, 1},
        {15, 1},
        {-7, 0},
        {-8, -1},
        {-15, -1},
        {kMax, 143165576},  // 2147483647 / 15 = 143165576.47
        {kMin, -143165577}, // its negation does not fit in 32 bits; / 15 = 143165576.53
        {kMax - 7, 143165576},
    };
    for (const auto& c : cases)
        EXPECT_EQ(twips::toPx(c.tw), c.px) << c.tw;
}

TEST(Twips, FromPixelsClampsToTheStoredRange) {
    const struct {
        int px, tw;
    } cases[] = {
        {0, 0},       {1, 15},      {-1, -15}, {143165576, 2147483640}, {143165577, kMax}, {-143165578, kMin},
        {kMax, kMax}, {kMin, kMin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(twips::fromPx(c.px), c.tw) << c.px;
}

} // namespace
