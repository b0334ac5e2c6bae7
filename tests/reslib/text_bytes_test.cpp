#include "reslib/text_bytes.h"

#include <gtest/gtest.h>

namespace {

TEST(TextBytes, LengthsCountCodePageBytes) {
    EXPECT_EQ(reslib::LenB_ASCII(QString()), 0);
    EXPECT_EQ(reslib::LenB_ASCII(QStringLiteral("AB")), 2);
    EXPECT_EQ(reslib::LenB_ASCII(QStringLiteral("本町")), 4);
    EXPECT_EQ(reslib::LenB_ASCII(QStringLiteral("JR駅前")), 6);
    EXPECT_EQ(reslib::LenB_ASCII(QStringLiteral("ｽｸﾛｰﾙ")), 5);
}

TEST(TextBytes, SlicesByBytes) {
    struct Case {
        const char* text;
        int start, count;
        const char* slice;
    };
    const Case cases[] = {
        {"本町二丁目", 1, 2, "本"},
        {"本町二丁目", 3, 4, "町二"},
        {"本町二丁目", 9, 2, "目"},
        {"本町二丁目", 9, 10, "目"},
        {"本町二丁目", 11, 2, ""}, // past the end
        {"本町二丁目", 0, 2, ""},
        {"本町二丁目", 1, 0, ""},
        {"AB駅", 1, 2, "AB"},
        {"AB駅", 3, 2, "駅"},
        {"A駅B", 1, 2, "A・"}, // the slice ends on a lead byte
        {"A駅B", 3, 2, "wB"},  // the trail byte of 駅 (0x77) read on its own
        {"第2団地", 3, 2, "2\xE3\x83\xBB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reslib::MidB_ASCII(QString::fromUtf8(c.text), c.start, c.count), QString::fromUtf8(c.slice))
            << c.text << " " << c.start << "/" << c.count;
}

} // namespace
