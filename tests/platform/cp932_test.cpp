#include "platform/cp932.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* utf8;
    QByteArray bytes;
};

class Cp932RoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(Cp932RoundTrip, EncodesAndDecodesBothWays) {
    const QString text = QString::fromUtf8(GetParam().utf8);
    EXPECT_EQ(cp932::fromUnicode(text), GetParam().bytes);
    EXPECT_EQ(cp932::toUnicode(GetParam().bytes), text);
    EXPECT_EQ(cp932::byteLength(text), GetParam().bytes.size());
}

// Characters that strict Shift_JIS gets wrong are the ones the board's files use most.
INSTANTIATE_TEST_SUITE_P(Texts, Cp932RoundTrip,
                         ::testing::Values(Case{"", QByteArray()}, Case{"ABC 12", QByteArray("ABC 12")},
                                           Case{"駅前", QByteArray("\x89\x77\x91\x4f")},
                                           Case{"ー", QByteArray("\x81\x5b")},
                                           Case{"～", QByteArray("\x81\x60")},
                                           Case{"①", QByteArray("\x87\x40")},
                                           Case{"丨", QByteArray("\xfa\x68")}, Case{"\\", QByteArray("\x5c")},
                                           Case{"ｽｸﾛｰﾙ", QByteArray("\xbd\xb8\xdb\xb0\xd9")},
                                           Case{"第2団地", QByteArray("\x91\xe6\x32\x92\x63\x92\x6e")}));

TEST(Cp932, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(cp932::fromUnicode(QString::fromUtf8("A😀B")), QByteArray("A?B"));
    EXPECT_EQ(cp932::fromUnicode(QString::fromUtf8("한")), QByteArray("?"));
}

TEST(Cp932, CanHoldOnlyTextsThatComeBackUnchanged) {
    struct Case {
        const char* text;
        bool held;
    };
    // U+301C becomes the full-width tilde on the way back: not the same text.
    for (const Case& c : {Case{"", true}, Case{"/data/運賃～①ｱ", true}, Case{"/tmp/é", false},
                          Case{"〜", false}, Case{"😀", false}, Case{"?", true}}) {
        EXPECT_EQ(cp932::canHold(QString::fromUtf8(c.text)), c.held) << c.text;
    }
}

TEST(Cp932, BrokenBytesBecomeReplacementCharacters) {
    // A lead byte with nothing after it: what precedes it is kept.
    EXPECT_EQ(cp932::toUnicode(QByteArray("A\x89")), QString::fromUtf8("A\uFFFD"));
    // A lead byte followed by a byte that cannot trail it: only the lead byte is lost.
    EXPECT_EQ(cp932::toUnicode(QByteArray("\x81\x7f"
                                          "B")),
              QString::fromUtf8("\uFFFD\x7f"
                                "B"));
}

} // namespace
