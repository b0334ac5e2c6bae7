#include "ticket/plugin_info.h"

#include <gtest/gtest.h>

namespace {

ticket::PluginInfo sample() {
    ticket::PluginInfo i;
    i.Reserved = 0;
    i.PreviewWidth = 220;
    i.PreviewHeight = 93;
    i.CanPrintDate = 1;
    i.CanPrintTime = 0;
    i.CanPrintRoute = 1;
    i.CanPrintStopName = 1;
    i.CanPrintBarcode = 1;
    i.BarcodeCount = 2;
    i.MaxRoute = 999;
    i.BarcodeRouteScheme = 1;
    i.StopRangeFirst = 1;
    i.StopRangeLast = 99;
    i.CorpSwitch = 1;
    return i;
}

TEST(PluginRecord, FourteenLittleEndianFieldsInTheirOrder) {
    ticket::PluginInfo i = sample();
    i.Reserved = -2;
    const ticket::PluginRecord r = ticket::ToRecord(i);
    const ticket::PluginRecord want = {
        0xFE, 0xFF, 0xFF, 0xFF, 220, 0, 0, 0, 93,   0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1,  0, 0, 0, 1, 0, 0, 0,
        1,    0,    0,    0,    2,   0, 0, 0, 0xE7, 3, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 99, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(r, want);
    EXPECT_EQ(ticket::FromRecord(r), i);
}

TEST(PropertyLines, TenLinesWithBarcodesSixWithout) {
    const QStringList ten = ticket::PropertyLines(sample());
    EXPECT_EQ(ten, QStringList({
                       QStringLiteral("日付の印字 ---> 可能"),
                       QStringLiteral("時刻の印字 ---> 不可"),
                       QStringLiteral("系統番号の印字 ---> 可能"),
                       QStringLiteral("停名の印字 ---> 可能"),
                       QStringLiteral("バーコード印字 ---> 可能"),
                       QStringLiteral("バーコード本数 ---> 2"),
                       QStringLiteral("バーコード系統方式 ---> 連番式"),
                       QStringLiteral("設定可能な系統範囲 ---> 1 ～ 999"),
                       QStringLiteral("停留所認識範囲 ---> 1 ～ 99"),
                       QStringLiteral("社名切り替え:---> 可能"),
                   }));
    ticket::PluginInfo i = sample();
    i.CanPrintBarcode = 0;
    i.CorpSwitch = 0;
    EXPECT_EQ(ticket::PropertyLines(i), QStringList({
                                            QStringLiteral("日付の印字 ---> 可能"),
                                            QStringLiteral("時刻の印字 ---> 不可"),
                                            QStringLiteral("系統番号の印字 ---> 可能"),
                                            QStringLiteral("停名の印字 ---> 可能"),
                                            QStringLiteral("バーコード印字 ---> 不可"),
                                            QStringLiteral("社名切り替え:---> 不可"),
                                        }));
}

TEST(PropertyLines, OnlyOneReadsAsYes) {
    for (int32_t v : {2, -1, 0}) {
        ticket::PluginInfo i = sample();
        i.CanPrintDate = i.CanPrintTime = i.CanPrintRoute = i.CanPrintStopName = i.CanPrintBarcode = v;
        const QStringList lines = ticket::PropertyLines(i);
        ASSERT_EQ(lines.size(), 6) << v;
        for (int k = 0; k < 5; ++k)
            EXPECT_TRUE(lines[k].endsWith(QStringLiteral("---> 不可"))) << v << " " << lines[k].toStdString();
    }
    ticket::PluginInfo i = sample();
    i.BarcodeRouteScheme = 2;
    i.CorpSwitch = 5;
    i.StopRangeFirst = -3;
    const QStringList lines = ticket::PropertyLines(i);
    EXPECT_EQ(lines[6], QStringLiteral("バーコード系統方式 ---> 系統番号＋往復フラグ"));
    EXPECT_EQ(lines[8], QStringLiteral("停留所認識範囲 ---> -3 ～ 99"));
    EXPECT_EQ(lines[9], QStringLiteral("社名切り替え:---> 可能"));
}

} // namespace
