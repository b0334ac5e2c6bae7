#include "app/session.h"

#include "autodrive/drive_menu.h"
#include "board/form1.h"
#include "forms/forms.h"
#include "forms/route_state.h"
#include "options/frm_option.h"
#include "panel/frm_ctl.h"
#include "platform/font_list.h"
#include "tape/mdl_k_tape.h"

#include <stdexcept>

namespace app {
namespace {
Session* currentSession = nullptr;
} // namespace

Session::Session() {
    if (currentSession)
        throw std::logic_error("one session at a time");
    currentSession = this;
    forms::resetSharedState();
    forms::setWindows({[this]() -> forms::BoardWindow& { return form1(); },
                       [this]() -> forms::PanelWindow& { return ctl(); },
                       [this]() -> forms::OptionWindow& { return option(); },
                       [this] { return optionLoaded(); }});
}

Session::~Session() {
    // The panel and the board refer to the dialog; it goes last.
    ctl_.reset();
    form1_.reset();
    option_.reset();
    mdlK_Tape::Reset();
    forms::resetSharedState();
    forms::setWindows({});
    currentSession = nullptr;
}

void Session::start() {
    // Making the board and the panel measures no text, so it goes on while the system's font list is
    // still being read; the board's load is the first to measure.
    form1();
    ctl();
    platform::AwaitFontConfiguration();
    form1().Form_Load();
    form1().show();
}

::Form1& Session::form1() {
    if (!form1_)
        form1_ = std::make_unique<::Form1>();
    return *form1_;
}

::frmCtl& Session::ctl() {
    if (!ctl_) {
        ctl_ = std::make_unique<::frmCtl>();
        ctl_->addMenuItems(autodrive::AddPanelMenuItems);
    }
    return *ctl_;
}

::frmOption& Session::option() {
    if (!option_)
        option_ = std::make_unique<::frmOption>();
    return *option_;
}

Session& Session::current() {
    if (!currentSession)
        throw std::logic_error("no session");
    return *currentSession;
}

bool Session::exists() {
    return currentSession != nullptr;
}

} // namespace app
