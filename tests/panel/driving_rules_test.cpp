#include "panel/driving_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(StartSection, ReadsTheSectionTextAndClampsIt) {
    struct Case {
        const char* text;
        int16_t start;
    };
    for (const Case& c : {Case{"", 1}, Case{"0", 1}, Case{"000", 1}, Case{"1", 1}, Case{"5", 5},
                          Case{"12x", 12}, Case{"x12", 1}, Case{"300", 300}, Case{"301", 300},
                          Case{"999", 300}, Case{"99999999999999999999999", 300}})
        EXPECT_EQ(panel::StartSection(QString::fromLatin1(c.text)), c.start) << c.text;
}

TEST(TicketDate, SystemDateOrTheFixedCaption) {
    const QDate today(2026, 3, 4);
    EXPECT_EQ(panel::TicketDate(true, today, QStringLiteral("2020/01/02")), QStringLiteral("03-04-2026"));
    EXPECT_EQ(panel::TicketDate(false, today, QStringLiteral("2020/01/02")), QStringLiteral("2020/01/02"));
}

TEST(SteppingSound, TheSameSoundOrTheColumnsValue) {
    route::StopRecord stop;
    stop.Fares(1) = 1;
    stop.Fares(2) = 2;
    stop.Fares(3) = 3;
    stop.Fares(4) = 0;
    stop.Fares(5) = 4;
    stop.Fares(6) = -1;
    stop.Fares(150) = 2;
    struct Case {
        bool always;
        int listPosition;
        std::optional<int> sound;
    };
    // clang-format off
    const Case cases[] = {
        // the same sound whatever the column holds
        {true, -1, 7}, {true, 4, 7},
        // 1..3 pick the three sounds, anything else none
        {false, 0, 8}, {false, 1, 9}, {false, 2, 10},
        {false, 3, std::nullopt}, {false, 4, std::nullopt}, {false, 5, std::nullopt},
        // no column chosen, and the last column
        {false, -1, std::nullopt}, {false, 149, 9},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(panel::SteppingSound(c.always, c.listPosition, stop), c.sound)
            << c.always << " position " << c.listPosition;
}

} // namespace
