// Start-up and shutdown of the three windows.
#include "app/first_paint.h"
#include "board/form1.h"
#include "controls/chimei/chimei_ctl_bt.h"
#include "controls/digit/k_degit.h"
#include "forms/forms.h"
#include "forms/route_state.h"
#include "options/color_button.h"
#include "options/frm_option.h"
#include "panel/frm_ctl.h"
#include "platform/colors.h"
#include "support/session_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <chrono>

namespace {

class Startup : public SessionTest {};

// What waits for the windows (the sound's libraries) runs once both are painted, and not before;
// a window that is never painted holds it back only for a second.
TEST(AfterFirstPaint, RunsOnceEveryWindowIsPaintedOrAfterASecond) {
    using Clock = std::chrono::steady_clock;
    for (const bool showBoth : {true, false}) {
        SCOPED_TRACE(showBoth ? "both shown" : "one never shown");
        QWidget shown, other;
        shown.resize(50, 50);
        other.resize(50, 50);
        int runs = 0;
        const auto start = Clock::now();
        app::AfterFirstPaint({&shown, &other}, [&runs] { ++runs; });
        shown.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 0) << "one window is still to be painted";
        if (showBoth)
            other.show();
        // Painted: well before the second is out; never painted: not before it.
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, showBoth ? 900 : 3000);
        if (!showBoth) {
            EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(950));
        }
        QTest::qWait(showBoth ? 1200 : 50);
        EXPECT_EQ(runs, 1) << "once";
    }
}

TEST_F(Startup, WindowsComeUpInPlaceWithTheirCaptions) {
    startProgram();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(board().pos(), screen.topLeft());
    EXPECT_EQ(board().size(), QSize(711, 227));
    EXPECT_TRUE(board().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(board().windowTitle(), QStringLiteral("トルミナケーション - 型番:604"));
    EXPECT_EQ(panel().windowTitle(), QStringLiteral("集中操作盤"));
    EXPECT_EQ(panel().frameGeometry().bottomRight(), screen.bottomRight());
    EXPECT_TRUE(panel().isVisible());
    EXPECT_FALSE(panel().windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(panel().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(options().windowTitle(), QStringLiteral("オプション"));
    EXPECT_EQ(options().size(), QSize(638, 374));
    EXPECT_FALSE(options().isVisible()) << "the options dialog is loaded but never shown at start";
}

TEST_F(Startup, BoardStartsBlankWithTheBuiltInPictureAndDefaults) {
    startProgram();
    for (int i = 1; i <= 40; ++i) {
        EXPECT_EQ(board().Degit[i]->Value(), QVariant(QString())) << i;
        EXPECT_EQ(board().Degit[i]->DegitStyle(), 2) << i;
    }
    EXPECT_FALSE(board().picture().isNull());
    EXPECT_EQ(board().picture().size(), QSize(711, 226));
    EXPECT_FALSE(board().imgRes[1]->pixmap().isNull());
    EXPECT_TRUE(options().Check1->isChecked());
    for (ColorButton* b : options().Command5)
        EXPECT_EQ(b->BackColor(), colors::RGB(205, 209, 134));
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(::Form1::labelColor(board().lblSeiriNum[i]), colors::RGB(205, 209, 134)) << i;
    // The labels start with one palette between them; each still takes a colour of its own.
    ::Form1::setLabelColor(board().lblSeiriNum[1], colors::RGB(1, 2, 3));
    EXPECT_EQ(::Form1::labelColor(board().lblSeiriNum[2]), colors::RGB(205, 209, 134));
    EXPECT_FALSE(board().Timer2.isTicking());
    EXPECT_FALSE(board().Timer1.isTicking());
    // Stepping and display clear wait for the first route.
    EXPECT_FALSE(panel().Command2[0]->isEnabled());
    EXPECT_FALSE(panel().Command2[1]->isEnabled());
    EXPECT_FALSE(panel().Check1->isEnabled());
    // The speech component is there: the tape group is ready, its buttons wait for a tape.
    EXPECT_TRUE(panel().grpK_Tape->isEnabled());
    EXPECT_EQ(panel().grpK_Tape->title(), QStringLiteral("音合使用可"));
    EXPECT_FALSE(panel().cmdTapeNext->isEnabled());
    EXPECT_EQ(forms::routeState().StopCount, 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Startup, BoardHasRoundedCornersAndKeysAreRounded) {
    startProgram();
    const QRegion shape = board().mask();
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(710, 226)));
    EXPECT_TRUE(shape.contains(QPoint(4, 0)));
    EXPECT_TRUE(shape.contains(QPoint(355, 113)));
    for (int k = 0; k < 12; ++k) {
        EXPECT_FALSE(panel().KeyRegions[k].isEmpty());
        EXPECT_FALSE(panel().CommandButton1[k]->mask().contains(QPoint(0, 0))) << k;
        EXPECT_TRUE(panel().CommandButton1[k]->mask().contains(QPoint(15, 13))) << k;
    }
    // The keypad panel is in front at the very first start.
    const QObjectList& order = panel().children();
    EXPECT_GT(order.indexOf(panel().Frame1[1]), order.indexOf(panel().Frame1[0]));
}

TEST_F(Startup, AnsweringNoToTheQuitQuestionChangesNothing) {
    startProgram();
    board().ChimeiCtl->SetChimei(QStringLiteral("本町"));
    dialogs.answers = {vb::vbNo};
    panel().close();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].prompt, QStringLiteral("トルミナを終了しますか？"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("トルミナの終了確認"));
    EXPECT_EQ(dialogs.messages[0].style, vb::vbQuestion | vb::vbYesNo);
    EXPECT_TRUE(pump.exitCodes.empty());
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(board().ChimeiCtl->chimei(), QStringLiteral("本町"));
    EXPECT_TRUE(mci.commands.empty());
    EXPECT_FALSE(panel().KeyRegions[0].isEmpty());
}

TEST_F(Startup, AnsweringYesShutsDown) {
    startProgram();
    board().ChimeiCtl->SetChimei(QStringLiteral("本町"));
    dialogs.answers = {vb::vbYes};
    panel().close();
    EXPECT_EQ(board().ChimeiCtl->chimei(), QString());
    EXPECT_EQ(mci.texts(),
              (std::vector<QString>{"close 604S1", "close 604S2", "close 604S3", "close 604S4"}));
    EXPECT_TRUE(panel().KeyRegions[0].isEmpty());
    EXPECT_EQ(pump.exitCodes, std::vector<int>{0});
}

TEST_F(Startup, ClosingTheBoardFromOutsideAsksTheSameQuestion) {
    startProgram();
    dialogs.answers = {vb::vbNo};
    EXPECT_FALSE(board().close());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].prompt, QStringLiteral("トルミナを終了しますか？"));
    EXPECT_TRUE(board().isVisible());
    dialogs.answers = {vb::vbYes};
    board().close();
    EXPECT_EQ(pump.exitCodes, std::vector<int>{0});
}

} // namespace
