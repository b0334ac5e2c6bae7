#include "options/frm_option.h"

// Choosing a ticket plug-in: the plug-in host is not built yet, so no plug-in is usable and the
// preview stays off; the settings restore already hands the saved path over here.
int32_t frmOption::SetPlgin(const QString&) {
    return 0;
}
