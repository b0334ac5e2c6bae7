// The panel's other controls: display clear, the scroller sliders, the options and version boxes,
// the route-entry panels and the drivers' keys.
#include "board/form1.h"
#include "controls/chimei/chimei_ctl_bt.h"
#include "controls/digit/k_degit.h"
#include "forms/route_state.h"
#include "options/frm_option.h"
#include "panel/digit_list.h"
#include "panel/frm_ctl.h"
#include "panel/h_scroll_bar.h"
#include "platform/vb_error.h"
#include "support/fare_file_builder.h"
#include "support/session_fixture.h"
#include "tape/mdl_k_tape.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

namespace {

class PanelControls : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        startProgram();
        auto rows = simpleRoute(3);
        rows[1].fares[45] = 300; // the second stop has a second page
        rows[1].name = QStringLiteral("市民病院前");
        putFareFile(QStringLiteral("12.hy3"), FareFileBuilder::file(rows));
        setRouteFromKeypad(QStringLiteral("12"));
        ASSERT_TRUE(dialogs.messages.empty());
        board().Timer2.setInterval(10000);
        panel().Command2[1]->click();
    }
    void key(int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(&panel(), &press);
    }
};

TEST_F(PanelControls, DisplayClearBlanksTheBoardUntilReleased) {
    ASSERT_TRUE(board().Timer2.Enabled());
    panel().Check1->click();
    EXPECT_EQ(board().ChimeiCtl->chimei(), QString());
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(board().Degit[i]->Value(), QVariant(QString())) << i;
    EXPECT_FALSE(board().Timer2.Enabled());
    EXPECT_FALSE(board().Timer1.Enabled());
    EXPECT_EQ(board().TimeDegit[0]->Value(), QVariant(QString()));
    for (QWidget* w : {static_cast<QWidget*>(panel().Frame1[0]), static_cast<QWidget*>(panel().Frame1[1]),
                       static_cast<QWidget*>(panel().Command2[0]), static_cast<QWidget*>(panel().Command2[1]),
                       static_cast<QWidget*>(panel().grpK_Tape), static_cast<QWidget*>(panel().Frame6)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // A page-switch tick cannot come: the timer is stopped, so the board stays blank.
    key(Qt::Key_Right);
    EXPECT_EQ(forms::routeState().CurrentStopIndex, 1) << "stepping is off while cleared";

    panel().Check1->click();
    EXPECT_EQ(board().ChimeiCtl->chimei(), QStringLiteral("市民病院前"));
    EXPECT_EQ(board().Degit[1]->Value(), QVariant(110));
    EXPECT_TRUE(board().Timer2.Enabled());
    EXPECT_TRUE(panel().Command2[1]->isEnabled());
    EXPECT_TRUE(panel().Frame6->isEnabled());
    // Released, the tape group comes back whenever speech is available, even after a failed tape.
    EXPECT_TRUE(panel().grpK_Tape->isEnabled());
    EXPECT_FALSE(board().Timer1.Enabled()) << "the clock stays off while its cells are hidden";
}

TEST_F(PanelControls, SlidersDriveTheScrollerAndShowTheirValues) {
    panel().HScroll1[0]->setValue(250);
    EXPECT_EQ(panel().Label1[0]->text(), QStringLiteral("250"));
    EXPECT_EQ(board().ChimeiCtl->Speed(), 250);
    panel().HScroll1[1]->setValue(1200);
    EXPECT_EQ(panel().Label1[1]->text(), QStringLiteral("1200"));
    EXPECT_EQ(board().ChimeiCtl->ScrollStartWait(), 1200);
    EXPECT_EQ(board().ChimeiCtl->Speed(), 250);
}

QRect partOf(const QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.orientation = bar->orientation();
    o.state |= QStyle::State_Horizontal;
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = bar->sliderPosition();
    o.sliderValue = bar->value();
    o.singleStep = bar->singleStep();
    o.pageStep = bar->pageStep();
    o.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, part, bar);
}

// Every way of moving a slider goes towards the end it points to: right is towards 1 (speed) or
// 0 (interval), left towards 2000 or 3000; at an end, a step beyond it does nothing.
TEST_F(PanelControls, SlidersMoveTowardsTheEndTheyArePushedTo) {
    enum class Push {
        LeftArrow,
        RightArrow,
        TroughLeft,
        TroughRight,
        KeyLeft,
        KeyRight,
        WheelDown,
        DragRight
    };
    struct Case {
        int bar;
        int from;
        Push push;
        int to; // -1: somewhere below from
    };
    const Case cases[] = {
        {0, 1, Push::RightArrow, 1},        {0, 1, Push::LeftArrow, 2},
        {0, 2000, Push::LeftArrow, 2000},   {0, 2000, Push::RightArrow, 1999},
        {0, 1000, Push::RightArrow, 999},   {0, 1000, Push::LeftArrow, 1001},
        {0, 1000, Push::TroughRight, 900},  {0, 1000, Push::TroughLeft, 1100},
        {0, 1000, Push::KeyRight, 999},     {0, 1000, Push::KeyLeft, 1001},
        {0, 1000, Push::WheelDown, -1},     {0, 1000, Push::DragRight, -1},
        {1, 0, Push::RightArrow, 0},        {1, 0, Push::LeftArrow, 1},
        {1, 3000, Push::LeftArrow, 3000},   {1, 3000, Push::RightArrow, 2999},
        {1, 1500, Push::TroughRight, 1400}, {1, 1500, Push::TroughLeft, 1600},
        {1, 0, Push::TroughRight, 0},       {1, 1500, Push::DragRight, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bar) + " from " + std::to_string(c.from) + " push " +
                     std::to_string(static_cast<int>(c.push)));
        HScrollBar* slider = panel().HScroll1[c.bar];
        QScrollBar* bar = slider->bar();
        slider->setValue(c.from);
        const auto click = [&](QStyle::SubControl part, QPoint at = {}) {
            const QRect r = partOf(bar, part);
            QTest::mouseClick(bar, Qt::LeftButton, {}, at.isNull() ? r.center() : at);
        };
        const QRect thumb = partOf(bar, QStyle::SC_ScrollBarSlider);
        switch (c.push) {
        case Push::LeftArrow:
            click(QStyle::SC_ScrollBarSubLine);
            break;
        case Push::RightArrow:
            click(QStyle::SC_ScrollBarAddLine);
            break;
        case Push::TroughLeft:
            click(QStyle::SC_ScrollBarSubPage, QPoint(thumb.left() - 2, thumb.center().y()));
            break;
        case Push::TroughRight:
            click(QStyle::SC_ScrollBarAddPage, QPoint(thumb.right() + 2, thumb.center().y()));
            break;
        case Push::KeyLeft:
            QTest::keyClick(bar, Qt::Key_Left);
            break;
        case Push::KeyRight:
            QTest::keyClick(bar, Qt::Key_Right);
            break;
        case Push::WheelDown: {
            QWheelEvent wheel(QPointF(thumb.center()), bar->mapToGlobal(QPointF(thumb.center())), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(bar, &wheel);
            break;
        }
        case Push::DragRight:
            QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
            QTest::mouseMove(bar, thumb.center() + QPoint(12, 0));
            QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb.center() + QPoint(12, 0));
            break;
        }
        if (c.to >= 0)
            EXPECT_EQ(slider->Value(), c.to);
        else
            EXPECT_LT(slider->Value(), c.from);
        EXPECT_EQ(panel().Label1[c.bar]->text(), QString::number(slider->Value()));
    }
    // The thumb shows where the value is: at the left end for 2000, at the right for 1.
    panel().HScroll1[0]->setValue(2000);
    const int left = partOf(panel().HScroll1[0]->bar(), QStyle::SC_ScrollBarSlider).left();
    panel().HScroll1[0]->setValue(1);
    EXPECT_GT(partOf(panel().HScroll1[0]->bar(), QStyle::SC_ScrollBarSlider).left(), left + 20);
    EXPECT_EQ(board().ChimeiCtl->Speed(), 1);
}

TEST_F(PanelControls, ASliderTakesOnlyValuesBetweenItsEnds) {
    for (int v : {0, 2001})
        EXPECT_THROW(panel().HScroll1[0]->setValue(v), vb::Error) << v;
    for (int v : {-1, 3001})
        EXPECT_THROW(panel().HScroll1[1]->setValue(v), vb::Error) << v;
    EXPECT_EQ(panel().HScroll1[0]->Value(), 1);
    EXPECT_EQ(panel().HScroll1[1]->Value(), 0);
}

TEST_F(PanelControls, OptionsAreShownModallyAndTheStopNameRestarts) {
    bool boardDisabled = false, panelDisabled = false;
    dialogs.onModal = [&](QDialog* d) {
        boardDisabled = !board().isEnabled();
        panelDisabled = !panel().isEnabled();
        EXPECT_EQ(d, &options());
        board().ChimeiCtl->SetChimei(QStringLiteral("x"));
        return 0;
    };
    panel().Command4->click();
    EXPECT_TRUE(boardDisabled);
    EXPECT_TRUE(panelDisabled);
    EXPECT_TRUE(board().isEnabled());
    EXPECT_TRUE(panel().isEnabled());
    EXPECT_EQ(board().ChimeiCtl->chimei(), QStringLiteral("市民病院前"));
}

TEST_F(PanelControls, VersionBoxShowsModelAndVersion) {
    QString shown;
    bool boardDisabled = false;
    dialogs.onModal = [&](QDialog* d) {
        boardDisabled = !board().isEnabled();
        if (auto* text = d->findChild<QLabel*>(QStringLiteral("Text")))
            shown = text->text();
        return 1;
    };
    panel().Command8->click();
    EXPECT_TRUE(boardDisabled);
    EXPECT_TRUE(board().isEnabled());
    EXPECT_TRUE(frmCtl::versionText().startsWith(QStringLiteral("型番：604\r\nバージョン：4.0.0\r\n\r\n")));
    EXPECT_TRUE(frmCtl::versionText().endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(frmCtl::versionText().count(QStringLiteral("\r\n")), 5);
    EXPECT_TRUE(shown.contains(QStringLiteral("型番：604"))) << shown.toStdString();
}

TEST_F(PanelControls, DoubleClickSwapsTheRouteEntryPanels) {
    const auto inFront = [&](int k) {
        const QObjectList& order = panel().children();
        return order.indexOf(panel().Frame1[k]) > order.indexOf(panel().Frame1[1 - k]);
    };
    ASSERT_TRUE(inFront(1));
    panel().Frame1_DblClick(1);
    EXPECT_EQ(panel().BackPanelIndex, 1);
    EXPECT_TRUE(inFront(0));
    // Enter now sets the route from the lists.
    for (int k = 0; k < 5; ++k)
        panel().List2[k]->setListIndex(k < 3 ? 0 : (k == 3 ? 1 : 2));
    key(Qt::Key_Return);
    EXPECT_EQ(forms::routeState().RouteNumberText, QStringLiteral("00012"));
    panel().Frame1_DblClick(0);
    EXPECT_EQ(panel().BackPanelIndex, 0);
    EXPECT_TRUE(inFront(1));
}

// Assistive tools see each digit list as a list whose value is the chosen digit, none before one
// is chosen.
TEST_F(PanelControls, DigitListsTellAssistiveToolsTheChosenDigit) {
    DigitList* list = panel().List2[0];
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::List);
    list->setListIndex(-1);
    EXPECT_EQ(a->text(QAccessible::Value), QString());
    list->setListIndex(7);
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("7"));
}

// A digit list shows one digit whole, the one chosen; its arrows and the wheel step through the
// digits, and every change the user makes plays the key sound as a click does.
TEST_F(PanelControls, DigitListsShowTheChosenDigitAndEveryWayOfChoosingIsAClick) {
    const QString keySound = putSound(QStringLiteral("key.wav"));
    options().txtSelectSound[1]->setText(keySound);
    panel().Frame1_DblClick(1); // the lists in front
    DigitList* list = panel().List2[2];
    QScrollBar* arrows = list->verticalScrollBar();
    ASSERT_TRUE(arrows->isVisible());
    // The digit is shown left of the arrows; the chosen one is marked in the highlight colour.
    const QPoint digit(arrows->x() / 2, list->height() / 2);
    const auto marked = [&] {
        const QImage img = list->grab(QRect(0, 0, arrows->x(), list->height())).toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == list->palette().color(QPalette::Highlight))
                    return true;
        return false;
    };
    enum class Do { DownArrow, UpArrow, WheelDown, WheelUp, ClickShown };
    struct Case {
        Do what;
        int from; // -1: none chosen
        int to;
        bool sound;
    };
    const Case cases[] = {
        {Do::DownArrow, -1, 1, true}, {Do::DownArrow, 4, 5, true},  {Do::UpArrow, 4, 3, true},
        {Do::UpArrow, 0, 0, false},   {Do::DownArrow, 9, 9, false}, {Do::WheelDown, 4, 5, true},
        {Do::WheelUp, 4, 3, true},    {Do::WheelUp, 0, 0, false},   {Do::ClickShown, -1, 0, true},
        {Do::ClickShown, 6, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.what)) + " from " + std::to_string(c.from));
        list->setListIndex(c.from);
        if (c.from < 0)
            arrows->setValue(0);
        EXPECT_EQ(marked(), c.from >= 0);
        mci.clear();
        const auto wheel = [&](int dy) {
            const QPointF at(digit);
            QWheelEvent e(at, list->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(list, &e);
        };
        switch (c.what) {
        case Do::DownArrow:
            QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, arrows->height() - 3));
            break;
        case Do::UpArrow:
            QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, 2));
            break;
        case Do::WheelDown:
            wheel(-120);
            break;
        case Do::WheelUp:
            wheel(120);
            break;
        case Do::ClickShown:
            QTest::mouseClick(list, Qt::LeftButton, {}, digit);
            break;
        }
        EXPECT_EQ(list->ListIndex(), c.to);
        EXPECT_EQ(list->TopIndex(), c.to) << "the chosen digit is the one shown";
        EXPECT_TRUE(marked());
        const auto plays = mci.plays();
        ASSERT_EQ(plays.size(), c.sound ? 1u : 0u);
        if (c.sound) {
            EXPECT_EQ(plays[0].file, keySound);
            EXPECT_EQ(plays[0].alias, QStringLiteral("604S1"));
        }
    }
    mci.clear();
    list->setListIndex(3);
    EXPECT_TRUE(mci.plays().empty()) << "a choice made by the program is no click";
    // The driver's keys still reach the panel from a list.
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(forms::routeState().CurrentStopIndex, 2);
}

// A hand that moves a little while it presses the digit picks that digit: the list neither runs on
// by itself while the button is held nor loses the choice when the pointer slips off the digit.
TEST_F(PanelControls, AShakyClickOnADigitPicksIt) {
    const QString keySound = putSound(QStringLiteral("key.wav"));
    options().txtSelectSound[1]->setText(keySound);
    panel().Frame1_DblClick(1);
    DigitList* list = panel().List2[1];
    const QPoint digit(list->verticalScrollBar()->x() / 2, list->height() / 2);
    for (const QPoint slip : {QPoint(1, -3), QPoint(0, 4), QPoint(-digit.x() - 2, 0)}) {
        SCOPED_TRACE(std::to_string(slip.x()) + "," + std::to_string(slip.y()));
        list->setListIndex(-1);
        list->verticalScrollBar()->setValue(5);
        mci.clear();
        QTest::mousePress(list, Qt::LeftButton, {}, digit);
        QTest::mouseMove(list, digit + slip);
        QTest::qWait(300);
        QTest::mouseRelease(list, Qt::LeftButton, {}, digit);
        EXPECT_EQ(list->ListIndex(), 5);
        EXPECT_EQ(list->TopIndex(), 5);
        EXPECT_EQ(mci.plays().size(), 1u) << "one click";
    }
}

TEST_F(PanelControls, DriversKeysUseTheButtonsHandlers) {
    key(Qt::Key_Backspace);
    EXPECT_EQ(panel().Label2[0]->text(), QString());
    key(Qt::Key_1);
    key(Qt::Key_2);
    EXPECT_EQ(panel().Label2[0]->text(), QStringLiteral("12"));
    key(Qt::Key_Delete);
    EXPECT_EQ(panel().Label2[0]->text(), QString());
    for (int k : {Qt::Key_0, Qt::Key_0, Qt::Key_1, Qt::Key_2})
        key(k);
    pump.sleeps.clear();
    key(Qt::Key_Enter);
    EXPECT_EQ(pump.sleeps, std::vector<int>{3000}) << "Enter sets the route";
    EXPECT_EQ(forms::routeState().RouteNumberText, QStringLiteral("0012"));
    EXPECT_EQ(forms::routeState().CurrentStopIndex, 0);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(forms::routeState().CurrentStopIndex, 2);
    key(Qt::Key_Right);
    EXPECT_EQ(forms::routeState().CurrentStopIndex, 2);
    key(Qt::Key_Left);
    EXPECT_EQ(forms::routeState().CurrentStopIndex, 1);
}

// Keys typed on the active panel are the panel's, whichever route-entry panel is in front: no digit
// list takes the focus, so none catches a digit meant for the keypad.
TEST_F(PanelControls, KeysTypedOnThePanelWindowReachThePanel) {
    panel().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel()));
    for (int front : {1, 0}) {
        SCOPED_TRACE(front);
        panel().Frame1_DblClick(1 - front);
        QTest::keyClick(panel().windowHandle(), Qt::Key_Backspace);
        QTest::keyClick(panel().windowHandle(), Qt::Key_3);
        EXPECT_EQ(panel().Label2[0]->text(), QStringLiteral("3"));
        for (DigitList* l : panel().List2)
            EXPECT_EQ(l->ListIndex(), -1) << l->objectName().toStdString();
    }
}

} // namespace

// A button that cannot be pressed reads as one: its caption greys, whatever its face colour.
class PanelLook : public SessionTest {};

TEST_F(PanelLook, DisabledButtonsGreyTheirCaptions) {
    startProgram();
    // The darkest pixel of a button's face is its caption's colour.
    auto captionColour = [](QWidget* b) {
        const QImage img = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QRgb darkest = qRgb(255, 255, 255);
        for (int y = 4; y < img.height() - 4; ++y)
            for (int x = 4; x < img.width() - 4; ++x)
                if (qGray(img.pixel(x, y)) < qGray(darkest))
                    darkest = img.pixel(x, y);
        return QColor(darkest);
    };
    QPushButton* yellow = panel().Command2[1];
    QPushButton* green = panel().cmdTapeNext;
    ASSERT_FALSE(yellow->isEnabled()) << "no route yet";
    ASSERT_FALSE(green->isEnabled());
    for (QPushButton* b : {yellow, green})
        EXPECT_GT(qGray(captionColour(b).rgb()), 80) << b->objectName().toStdString();
    putFareFile(QStringLiteral("12.hy3"), FareFileBuilder::file(simpleRoute(3)));
    setRouteFromKeypad(QStringLiteral("12"));
    ASSERT_TRUE(yellow->isEnabled());
    EXPECT_LT(qGray(captionColour(yellow).rgb()), 30);
}

// The captions the panel measures when it is styled rather than when it is made are in place by its
// first showing, and the tape group keeps the name its load gave it.
TEST_F(PanelLook, CaptionsMeasuredLateAreInPlaceWhenThePanelIsShown) {
    startProgram();
    ASSERT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().Label4->text(), QStringLiteral("整理券プレビュー"));
    EXPECT_EQ(panel().Label4->size(), panel().Label4->sizeHint());
    EXPECT_EQ(panel().Frame2->title(), QStringLiteral("バックライト"));
    EXPECT_EQ(panel().grpK_Tape->title(),
              mdlK_Tape::SpeechAvailable() ? QStringLiteral("音合使用可") : QStringLiteral("音合使用不可"));
}
