/*
 * Checks how a board timer rounds its interval, when it ticks, and that ticks reach a listener.
 * The first two tests need no event loop, since they ask only for the computed period or the
 * ticking state. The last two spy on the Timer signal and let QSignalSpy::wait run the loop; an
 * interval of 1 keeps them short.
 */
#include "platform/board_timer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(BoardTimer, PeriodsAreWholeStepsOfASixtyFourthSecond) {
    struct Case {
        int interval;
        double period;
    };
    // Intervals round up to whole steps of 15.625 ms: 16 needs two steps, 31.25, and 100 / 15.625
    // = 6.4 becomes seven, 109.375. Zero and negative intervals give 0.
    for (const Case& c : {Case{0, 0.0}, Case{-5, 0.0}, Case{1, 15.625}, Case{15, 15.625}, Case{16, 31.25},
                          Case{100, 109.375}, Case{1000, 1000.0}, Case{3000, 3000.0}, Case{10000, 10000.0}}) {
        EXPECT_DOUBLE_EQ(platform::BoardTimer::effectivePeriodMs(c.interval), c.period) << c.interval;
    }
}

TEST(BoardTimer, TicksOnlyWhenEnabledAndIntervalAboveZero) {
    platform::BoardTimer t;
    EXPECT_FALSE(t.isTicking());
    t.setEnabled(true);
    EXPECT_FALSE(t.isTicking()) << "interval 0 must never tick";
    t.setInterval(1000);
    EXPECT_TRUE(t.isTicking());
    t.setEnabled(false);
    EXPECT_FALSE(t.isTicking());
    t.setInterval(0);
    t.setEnabled(true);
    EXPECT_FALSE(t.isTicking());
    EXPECT_DOUBLE_EQ(t.effectivePeriodMs(), 0.0);
}

TEST(BoardTimer, DeliversTicksThroughTheEventLoop) {
    platform::BoardTimer t;
    QSignalSpy spy(&t, &platform::BoardTimer::Timer);
    t.setInterval(1);
    t.setEnabled(true);
    EXPECT_TRUE(spy.wait(2000));
    t.setEnabled(false);
    const qsizetype seen = spy.count();
    EXPECT_FALSE(spy.wait(100));
    EXPECT_EQ(spy.count(), seen);
}

TEST(BoardTimer, TicksAgainAfterAStopAndAChangedInterval) {
    // A stopped timer is not watched by the event loop; started again, it must be.
    platform::BoardTimer t;
    QSignalSpy spy(&t, &platform::BoardTimer::Timer);
    t.setInterval(1);
    t.setEnabled(true);
    ASSERT_TRUE(spy.wait(2000));
    t.setEnabled(false);
    t.setEnabled(true);
    const qsizetype afterRestart = spy.count();
    EXPECT_TRUE(spy.wait(2000));
    EXPECT_GT(spy.count(), afterRestart);
    // The timer stays enabled here, so the interval alone must stop it and start it again.
    t.setInterval(0);
    t.setInterval(1);
    const qsizetype afterNewInterval = spy.count();
    EXPECT_TRUE(spy.wait(2000));
    EXPECT_GT(spy.count(), afterNewInterval);
}

} // namespace
