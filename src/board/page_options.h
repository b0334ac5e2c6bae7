#pragma once
// What showing a stop's page reads from the windows at the moment of use: the panel's late-night
// switch and the options dialog's information-digit settings.
#include "board/fare_page.h"

namespace board {

struct PageOptions {
    bool lateNight = false;
    InformationDigitOptions digits;
};

PageOptions CurrentPageOptions();

} // namespace board
