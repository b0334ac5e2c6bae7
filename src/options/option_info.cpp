// The options dialog's controls to and from the settings record, in the restore order the board
// relies on: a restored value has the same side effects as the user setting it.
#include "app/forms.h"
#include "board/form1.h"
#include "controls/digit/k_degit.h"
#include "options/color_button.h"
#include "options/frm_option.h"
#include "options/option_flags.h"
#include "panel/frm_ctl.h"
#include "platform/vb_error.h"
#include "settings/mdl_ini_io.h"
#include "settings/settings_record.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

namespace {

int16_t flag(const QAbstractButton* b) {
    return static_cast<int16_t>(opt::OptionValue(b));
}
int16_t check(const QAbstractButton* b) {
    return static_cast<int16_t>(opt::CheckValue(b));
}
int16_t position(const QComboBox* list) {
    return static_cast<int16_t>(opt::ListIndex(list));
}

// A saved value its control cannot take ends the restore with "invalid property value".
void restoreCheck(QAbstractButton* b, int16_t v) {
    if (v != 0 && v != 1)
        vb::raise(vb::InvalidPropertyValue);
    opt::SetCheckValue(b, v);
}
void restoreOption(QAbstractButton* b, int16_t v) {
    // -1 selects the button; within a group the last selected one remains.
    if (v != 0)
        b->setChecked(true);
    else if (b->isChecked() && !b->autoExclusive())
        b->setChecked(false);
}
void restorePosition(QComboBox* list, int16_t p) {
    if (p < -1 || p >= list->count())
        vb::raise(vb::InvalidPropertyValue);
    list->setCurrentIndex(p);
}

} // namespace

void frmOption::GetOptionInfo() {
    settings::SettingsRecord& r = mdlIniIo::Record();
    r.FareFolder = Text2[0]->text();
    r.TapeFolder = Text2[1]->text();

    r.AutoSeiriNum = check(Check1);
    r.SeiriColorOff = static_cast<int32_t>(Command5[0]->BackColor());
    r.SeiriColorOn1 = static_cast<int32_t>(Command5[1]->BackColor());
    r.SeiriColorOn2 = static_cast<int32_t>(Command5[2]->BackColor());
    r.SwitchInterval = static_cast<int16_t>(HScroll1->value());
    r.SeiriNumStyle = position(Combo2);
    r.SeiriZeroPad = check(Check2);
    r.PanelAuto = flag(Option3[0]);
    r.PanelEach = flag(Option3[1]);
    r.OffBuiltIn = flag(Option3[7]);
    r.OffUser = flag(Option3[6]);
    r.On1BuiltIn = flag(Option3[3]);
    r.On1User = flag(Option3[2]);
    r.On2BuiltIn = flag(Option3[4]);
    r.On2User = flag(Option3[5]);
    r.OffPanelPath = txtSelectPanel[0]->text();
    r.On1PanelPath = txtSelectPanel[1]->text();
    r.On2PanelPath = txtSelectPanel[2]->text();

    r.DegitBackColor = static_cast<int32_t>(Command8[0]->BackColor());
    r.DegitBaseColor = static_cast<int32_t>(Command8[1]->BackColor());
    r.DegitLitColor = static_cast<int32_t>(Command8[2]->BackColor());
    r.ShowStopOrder = check(Check3[0]);
    r.StopOrderCell = position(Combo4[0]);
    r.StopOrderFromZero = check(Check3[4]);
    r.ShowSeiriNum = check(Check3[1]);
    r.SeiriNumCell = position(Combo4[1]);
    r.ShowRouteNum = check(Check3[2]);
    r.RouteNumCell = position(Combo4[2]);
    r.ShowColumn = check(Check3[3]);
    r.ColumnIndex = position(Combo4[4]);
    r.ColumnCell = position(Combo4[3]);

    r.ChimeiBackColor = static_cast<int32_t>(Command9[0]->BackColor());
    r.ChimeiForeColor = static_cast<int32_t>(Command9[1]->BackColor());
    r.ChimeiFontMode = position(Combo3);
    r.ChimeiBold = check(Check4);

    r.RouteSetSound = txtSelectSound[0]->text();
    r.ResetSound = txtSelectSound[1]->text();
    r.StepSoundAlways = flag(Option2[0]);
    r.StepSoundByColumn = flag(Option2[1]);
    r.StepSoundSync = flag(Option6[0]);
    r.StepSoundAsync = flag(Option6[1]);
    r.StepSound = txtSelectSound[7]->text();
    r.StepSoundColumn = position(Combo1);
    r.StepSound1 = txtSelectSound[8]->text();
    r.StepSound2 = txtSelectSound[9]->text();
    r.StepSound3 = txtSelectSound[10]->text();
    r.PreSoundAlways = flag(Option2[2]);
    r.PreSoundByFlag = flag(Option2[3]);
    r.PreSoundSync = flag(Option7[0]);
    r.PreSoundAsync = flag(Option7[1]);
    r.PreSound = txtSelectSound[3]->text();
    r.PreSound1 = txtSelectSound[4]->text();
    r.PreSound2 = txtSelectSound[5]->text();
    r.PreSound3 = txtSelectSound[6]->text();

    r.UseSeiriPrev = check(chkUseSeiriPrev);
    r.PluginPath = txtSeiriPlgDir->text();
    r.DateEachPrint = flag(Option4[0]);
    r.DateAtRouteSet = flag(Option4[1]);
    r.DateFixed = flag(Option4[2]);
    r.FixedDate = Label10->text();

    r.CustomColors = CustomColors;
}

void frmOption::SetOptionInfo() {
    const settings::SettingsRecord& r = mdlIniIo::Record();
    CustomColors = r.CustomColors;

    Text2[0]->setText(r.FareFolder);
    Text2[1]->setText(r.TapeFolder);

    if (r.SwitchInterval < HScroll1->minimum() || r.SwitchInterval > HScroll1->maximum())
        vb::raise(vb::InvalidPropertyValue);
    HScroll1->setValue(r.SwitchInterval);
    forms::Form1().Timer2.setInterval(r.SwitchInterval);

    restoreCheck(Check1, r.AutoSeiriNum);
    Command5[0]->setBackColor(static_cast<quint32>(r.SeiriColorOff));
    Command5[1]->setBackColor(static_cast<quint32>(r.SeiriColorOn1));
    Command5[2]->setBackColor(static_cast<quint32>(r.SeiriColorOn2));
    restorePosition(Combo2, r.SeiriNumStyle);
    restoreCheck(Check2, r.SeiriZeroPad);

    restoreOption(Option3[0], r.PanelAuto);
    restoreOption(Option3[1], r.PanelEach);
    restoreOption(Option3[7], r.OffBuiltIn);
    restoreOption(Option3[6], r.OffUser);
    restoreOption(Option3[3], r.On1BuiltIn);
    restoreOption(Option3[2], r.On1User);
    restoreOption(Option3[4], r.On2BuiltIn);
    restoreOption(Option3[5], r.On2User);
    txtSelectPanel[0]->setText(r.OffPanelPath);
    txtSelectPanel[1]->setText(r.On1PanelPath);
    txtSelectPanel[2]->setText(r.On2PanelPath);

    ::frmCtl& panel = forms::frmCtl();
    panel.Option4_Click(panel.BacklightIndex());

    Command8[0]->setBackColor(static_cast<quint32>(r.DegitBackColor));
    Command8[1]->setBackColor(static_cast<quint32>(r.DegitBaseColor));
    Command8[2]->setBackColor(static_cast<quint32>(r.DegitLitColor));
    restoreCheck(Check3[0], r.ShowStopOrder);
    restorePosition(Combo4[0], r.StopOrderCell);
    restoreCheck(Check3[4], r.StopOrderFromZero);
    restoreCheck(Check3[1], r.ShowSeiriNum);
    restorePosition(Combo4[1], r.SeiriNumCell);
    restoreCheck(Check3[2], r.ShowRouteNum);
    restorePosition(Combo4[2], r.RouteNumCell);
    restoreCheck(Check3[3], r.ShowColumn);
    restorePosition(Combo4[4], r.ColumnIndex);
    restorePosition(Combo4[3], r.ColumnCell);
    K_Degit1->setBackColor(Command8[0]->BackColor());
    K_Degit1->setBaseForeColor(Command8[1]->BackColor());
    K_Degit1->setDegitForeColor(Command8[2]->BackColor());

    Command9[0]->setBackColor(static_cast<quint32>(r.ChimeiBackColor));
    Command9[1]->setBackColor(static_cast<quint32>(r.ChimeiForeColor));
    restorePosition(Combo3, r.ChimeiFontMode);
    restoreCheck(Check4, r.ChimeiBold);

    txtSelectSound[0]->setText(r.RouteSetSound);
    txtSelectSound[1]->setText(r.ResetSound);
    restoreOption(Option6[0], r.StepSoundSync);
    restoreOption(Option6[1], r.StepSoundAsync);
    restoreOption(Option2[0], r.StepSoundAlways);
    restoreOption(Option2[1], r.StepSoundByColumn);
    txtSelectSound[7]->setText(r.StepSound);
    restorePosition(Combo1, r.StepSoundColumn);
    txtSelectSound[8]->setText(r.StepSound1);
    txtSelectSound[9]->setText(r.StepSound2);
    txtSelectSound[10]->setText(r.StepSound3);
    restoreOption(Option7[0], r.PreSoundSync);
    restoreOption(Option7[1], r.PreSoundAsync);
    restoreOption(Option2[2], r.PreSoundAlways);
    restoreOption(Option2[3], r.PreSoundByFlag);
    txtSelectSound[3]->setText(r.PreSound);
    txtSelectSound[4]->setText(r.PreSound1);
    txtSelectSound[5]->setText(r.PreSound2);
    txtSelectSound[6]->setText(r.PreSound3);

    restoreCheck(chkUseSeiriPrev, r.UseSeiriPrev);
    txtSeiriPlgDir->setText(r.PluginPath);
    restoreOption(Option4[0], r.DateEachPrint);
    restoreOption(Option4[1], r.DateAtRouteSet);
    restoreOption(Option4[2], r.DateFixed);
    Label10->setText(r.FixedDate);

    SetPlgin(txtSeiriPlgDir->text());
}
