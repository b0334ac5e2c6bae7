// The panel's other controls: display clear, the scroller sliders, the options and version boxes,
// the route-entry panels and the drivers' keys.
#include "app/route_state.h"
#include "board/form1.h"
#include "controls/chimei/chimei_ctl_bt.h"
#include "controls/digit/k_degit.h"
#include "options/frm_option.h"
#include "panel/frm_ctl.h"
#include "support/fare_file_builder.h"
#include "support/session_fixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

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
    EXPECT_EQ(app::routeState().CurrentStopIndex, 1) << "stepping is off while cleared";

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
    // Left end slow, right end fast.
    EXPECT_EQ(panel().HScroll1[0]->minimum(), 1);
    EXPECT_EQ(panel().HScroll1[0]->maximum(), 2000);
    EXPECT_TRUE(panel().HScroll1[0]->invertedAppearance());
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
    EXPECT_TRUE(frmCtl::VersionText().startsWith(QStringLiteral("型番：604\r\nバージョン：4.0.0\r\n\r\n")));
    EXPECT_TRUE(frmCtl::VersionText().endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(frmCtl::VersionText().count(QStringLiteral("\r\n")), 5);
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
        panel().List2[k]->setCurrentRow(k < 3 ? 0 : (k == 3 ? 1 : 2));
    key(Qt::Key_Return);
    EXPECT_EQ(app::routeState().RouteNumberText, QStringLiteral("00012"));
    panel().Frame1_DblClick(0);
    EXPECT_EQ(panel().BackPanelIndex, 0);
    EXPECT_TRUE(inFront(1));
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
    EXPECT_EQ(app::routeState().RouteNumberText, QStringLiteral("0012"));
    EXPECT_EQ(app::routeState().CurrentStopIndex, 0);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(app::routeState().CurrentStopIndex, 2);
    key(Qt::Key_Right);
    EXPECT_EQ(app::routeState().CurrentStopIndex, 2);
    key(Qt::Key_Left);
    EXPECT_EQ(app::routeState().CurrentStopIndex, 1);
}

} // namespace
