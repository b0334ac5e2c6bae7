#include "app/forms.h"
#include "board/form1.h"
#include "options/frm_option.h"

#include <QScrollBar>

// Applying the options to the board. The page-switch interval is copied here; the colours, fonts,
// labels and pictures are applied by the same routine as they are built.
void frmOption::SetProp() {
    forms::Form1().Timer2.setInterval(HScroll1->value());
}
