#include "app/mdl604_000.h"

#include "app/forms.h"
#include "board/form1.h"
#include "options/color_button.h"
#include "options/frm_option.h"
#include "platform/colors.h"

#include <QCheckBox>
#include <QLabel>

namespace mdl604_000 {

void SetDefaults() {
    ::frmOption& option = forms::frmOption();
    option.Check1->setChecked(true);
    for (ColorButton* b : option.Command5)
        b->setBackColor(colors::RGB(205, 209, 134));
    ::Form1& board = forms::Form1();
    const QPixmap builtin = board.imgRes[0]->pixmap();
    board.setPicture(builtin.toImage());
    board.imgRes[1]->setPixmap(builtin);
    board.imgRes[2]->setPixmap(builtin);
}

} // namespace mdl604_000
