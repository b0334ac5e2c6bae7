// The stop-name strip on a real X server, where the server draws it in an opening of its own over
// the board window: at every step, after every change and at every size, the window's pixels as
// the server has them must be the pixels the toolkit paints for the board, and a step must paint
// nothing through the toolkit.
#include "board/form1.h"
#include "board/x_strip_window.h"
#include "controls/chimei/chimei_ctl_bt.h"
#include "platform/colors.h"
#include "support/session_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>

namespace {

const QString kTwentyCells = QStringLiteral("市立総合病院前国際交流会館南口東停留所前");
constexpr int kStrip = 20 * 32;

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

class StripOnX : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        startProgram();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&board()));
        ASSERT_NE(board().stripWindow(), nullptr) << "the X server draws the strip";
    }

    ChimeiCtl_BT& line() { return *board().ChimeiCtl; }
    int draws() { return board().stripWindow()->draws(); }
    int uploads() { return board().stripWindow()->uploads(); }

    void name(const QString& text) {
        line().SetChimei(text);
        line().Timer1.setEnabled(false); // the steps come from the test
        // The name's own repaint, face first and then the window, is over before any step.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void step(int n) {
        for (int i = 0; i < n; ++i)
            line().Timer1_Timer();
    }
    // The strip's place on the window and a few pixels around it, where the toolkit paints.
    QRect around() {
        const QRect onFace(line().Picture1->mapTo(board().face(), QPoint(0, 0)), QSize(35, 192));
        return board().view().toWindow(onFace).adjusted(-3, -3, 3, 3);
    }
    QImage onScreen(const QRect& r) {
        return board()
            .screen()
            ->grabWindow(board().winId(), r.x(), r.y(), r.width(), r.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage painted(const QRect& r) { return board().grab(r).toImage().convertToFormat(QImage::Format_RGB32); }

    // Exposures come from the server in their own time: the pixels have a moment to arrive.
    ::testing::AssertionResult showsWhatIsPainted() {
        const QRect r = around();
        QImage screen, paint;
        for (int attempt = 0; attempt < 50; ++attempt) {
            QCoreApplication::processEvents();
            screen = onScreen(r);
            paint = painted(r);
            if (screen == paint)
                return ::testing::AssertionSuccess();
            QTest::qWait(20);
        }
        if (screen.size() != paint.size())
            return ::testing::AssertionFailure() << "grabbed " << screen.width() << "x" << screen.height();
        for (int y = 0; y < paint.height(); ++y)
            for (int x = 0; x < paint.width(); ++x)
                if (screen.pixel(x, y) != paint.pixel(x, y))
                    return ::testing::AssertionFailure()
                           << "at " << x + r.x() << "," << y + r.y() << " of the window the screen has "
                           << std::hex << screen.pixel(x, y) << ", the board paints " << paint.pixel(x, y);
        return ::testing::AssertionFailure();
    }
};

TEST_F(StripOnX, EveryStepShowsWhatTheBoardPaintsAtEverySize) {
    struct Checkpoint {
        int ticks;
        bool draws; // the last step sent pixels
    };
    const Checkpoint checkpoints[] = {
        {1, true},                   // the first row comes in at the bottom
        {100, true},                 // coming in
        {400, true},                 // filling the line, over a band's end
        {192 + kStrip - 5, true},    // leaving at the top
        {192 + kStrip + 10, false},  // gone: nothing to send
        {192 + kStrip + 192, false}, // back below the line
        {192 + kStrip + 193, true},  // and in again
    };
    for (const int zoom : {1, 3}) {
        SCOPED_TRACE("x" + std::to_string(zoom));
        board().setZoom(zoom);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&board()));
        name(kTwentyCells);
        ASSERT_TRUE(showsWhatIsPainted()) << "a new name below the line";
        int done = 0;
        for (const Checkpoint& c : checkpoints) {
            SCOPED_TRACE("after " + std::to_string(c.ticks) + " steps");
            PaintCounter counter;
            board().installEventFilter(&counter);
            step(c.ticks - done - 1);
            const int before = draws();
            step(1);
            done = c.ticks;
            QCoreApplication::processEvents();
            board().removeEventFilter(&counter);
            EXPECT_EQ(counter.paints, 0) << "steps repaint nothing through the toolkit";
            EXPECT_EQ(draws() > before, c.draws);
            EXPECT_TRUE(showsWhatIsPainted());
        }
    }
}

TEST_F(StripOnX, ANameHeldWholeIsSentOnceAndALongerOneBandByBand) {
    board().setZoom(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board()));
    // Twenty cells go round twice on what was sent for the name.
    name(kTwentyCells);
    const int sent = uploads();
    step(2 * (kStrip + 2 * 192));
    EXPECT_EQ(uploads(), sent);
    EXPECT_TRUE(showsWhatIsPainted());
    // Two hundred and sixty cells are too many to hold enlarged: bands are sent as the name climbs,
    // and every step still shows what the board paints, across each band's end.
    constexpr int kCopies = 13;
    QString longName;
    for (int i = 0; i < kCopies; ++i)
        longName += kTwentyCells;
    name(longName);
    const int firstBand = uploads();
    int done = 0;
    for (const int ticks :
         {1, 300, 513, 514, 1100, 4000, 192 + kCopies * kStrip - 3, 192 + kCopies * kStrip + 20}) {
        SCOPED_TRACE("after " + std::to_string(ticks) + " steps");
        step(ticks - done);
        done = ticks;
        EXPECT_TRUE(showsWhatIsPainted());
    }
    EXPECT_GT(uploads(), firstBand + 10);
}

TEST_F(StripOnX, ChangesWhileScrollingReachTheScreen) {
    struct Change {
        const char* what;
        std::function<void(ChimeiCtl_BT&)> apply;
    };
    const Change changes[] = {
        {"back colour", [](ChimeiCtl_BT& c) { c.setBackColor(colors::RGB(0, 0, 90)); }},
        {"dot colour and a new name",
         [](ChimeiCtl_BT& c) {
             c.setForeColor(colors::RGB(0, 255, 0));
             c.SetChimei(kTwentyCells);
         }},
        {"a short name", [](ChimeiCtl_BT& c) { c.SetChimei(QStringLiteral("駅前")); }},
        {"a long name again", [](ChimeiCtl_BT& c) { c.SetChimei(kTwentyCells); }},
        {"the sunken look, a taller viewport", [](ChimeiCtl_BT& c) { c.setAppearance(1); }},
        {"a name in the taller viewport", [](ChimeiCtl_BT& c) { c.SetChimei(kTwentyCells); }},
        {"the flat look, a shorter viewport", [](ChimeiCtl_BT& c) { c.setAppearance(0); }},
        {"a name in the shorter viewport", [](ChimeiCtl_BT& c) { c.SetChimei(kTwentyCells); }},
        {"no name", [](ChimeiCtl_BT& c) { c.SetChimei(QString()); }},
    };
    board().setZoom(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board()));
    name(kTwentyCells);
    step(150);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(line());
        line().Timer1.setEnabled(false);
        EXPECT_TRUE(showsWhatIsPainted());
        step(37);
        EXPECT_TRUE(showsWhatIsPainted()) << "37 steps later";
    }
}

TEST_F(StripOnX, RefreshShowsANewNameBeforeTheEventIsOver) {
    name(kTwentyCells);
    step(300);
    line().SetChimei(QStringLiteral("駅前"));
    line().Refresh();
    // No event handled in between: what Refresh sent is what the screen has.
    const QRect r = around();
    EXPECT_TRUE(onScreen(r) == painted(r));
}

TEST_F(StripOnX, HiddenBoardIsSentNothingAndDrawnAgainWhenShown) {
    name(kTwentyCells);
    step(120);
    board().hide();
    QCoreApplication::processEvents();
    const int before = draws();
    step(50);
    EXPECT_EQ(draws(), before);
    board().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board()));
    EXPECT_TRUE(showsWhatIsPainted());
    step(1);
    EXPECT_TRUE(showsWhatIsPainted());
}

TEST_F(StripOnX, FullScreenAndBackKeepTheOpeningOverTheStrip) {
    name(kTwentyCells);
    step(200);
    board().setFullScreen(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board()));
    ASSERT_GT(board().view().origin.x() + board().view().origin.y(), 0)
        << "centred on a screen larger than the board";
    EXPECT_TRUE(showsWhatIsPainted());
    step(3);
    EXPECT_TRUE(showsWhatIsPainted());
    board().setFullScreen(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board()));
    step(3);
    EXPECT_TRUE(showsWhatIsPainted());
}

TEST_F(StripOnX, TheColourFaceClosesTheOpeningAndTheLedFaceOpensItAgain) {
    name(kTwentyCells);
    step(100);
    board().setFaceKind(board::FaceKind::Lcd);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board()));
    EXPECT_EQ(board().stripWindow(), nullptr) << "no strip drawn over the LCD";
    step(5);
    // Where the strip was, the server shows the LCD face as the toolkit paints it.
    EXPECT_TRUE(showsWhatIsPainted());
    board().setFaceKind(board::FaceKind::Led);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board()));
    ASSERT_NE(board().stripWindow(), nullptr);
    step(3);
    EXPECT_TRUE(showsWhatIsPainted());
}

} // namespace
