// Showing a stop on the board: fare cells and lamps, the information digits, the stop name and the
// 1-40 / 41-60 page switching.
#include "app/forms.h"
#include "app/route_state.h"
#include "board/fare_rules.h"
#include "board/form1.h"
#include "board/lamp_shape.h"
#include "controls/chimei/chimei_ctl_bt.h"
#include "controls/digit/k_degit.h"
#include "options/frm_option.h"
#include "options/option_flags.h"
#include "panel/frm_ctl.h"
#include "platform/colors.h"
#include "platform/event_pump.h"

#include <QCheckBox>
#include <QComboBox>

bool frmCtl::lateNight() const {
    return opt::IsTicked(Check2);
}

void frmCtl::DispData(int n) {
    app::RouteState& st = app::routeState();
    ::Form1& board = forms::Form1();
    st.Show41To60Next = false;
    st.PagedStopRow = static_cast<int16_t>(n);

    const route::StopRecord& stop = app::RouteTable()(n);
    const bool night = lateNight();
    // Cells below the start section are left as they are.
    for (int i = std::max<int>(st.StartSection, 1); i <= 40; ++i) {
        if (i <= 20)
            board.shpNumLamp[i]->setBackColor(colors::RGB(164, 0, 4));
        board.Degit[i]->setValue(board::LateNightFare(stop.Fares(i), night));
    }
    ShowInformationDigits(n);
    RefreshTicketPreview(n);
    DoEvents();
    // A tick run by DoEvents can only have shown row n, and the name is taken fresh here.
    board.ChimeiCtl->SetChimei(app::RouteTable()(n).Name);
    board.Timer2.setEnabled(board.Is41To60Data(n));
    DoEvents();
}

void frmCtl::ShowInformationDigits(int n) {
    ::frmOption& o = forms::frmOption();
    ::Form1& board = forms::Form1();
    const app::RouteState& st = app::routeState();
    const route::StopRecord& stop = app::RouteTable()(n);
    // A list without a selection points at cell 0, the hidden spare cell.
    auto cell = [&](int list) {
        return board.Degit[static_cast<size_t>(opt::ListIndex(o.Combo4[list]) + 1)];
    };

    if (opt::IsTicked(o.Check3[0]))
        cell(0)->setValue(opt::IsTicked(o.Check3[4]) ? n - 1 : n);
    if (opt::IsTicked(o.Check3[1]))
        cell(1)->setValue(stop.TicketNumber);
    if (opt::IsTicked(o.Check3[2]))
        cell(2)->setValue(st.RouteNumberText);
    if (opt::IsTicked(o.Check3[3])) {
        const int column = opt::ListIndex(o.Combo4[4]) + 1;
        // No column chosen: there is no column 0 to read, so the cell is left blank.
        cell(3)->setValue(column >= 1 ? QVariant(stop.Fares(column)) : QVariant(QString()));
    }
}

void frmCtl::RefreshTicketPreview(int) {
    // The ticket preview draws here once a ticket plug-in can be chosen.
}
