#pragma once
// The rules behind the control panel's driving buttons, apart from the windows that read their
// inputs from the controls: the start section and ticket date fixed by route setting, and the sound
// a step plays.
#include "route/stop_record.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace panel {

// The first ticket number of a route from the section text: the number it reads as, 1 for an empty
// text or 0, and at most 300.
int16_t StartSection(const QString& sectionText);

// The ticket date route setting keeps: today as mm-dd-yyyy when the system date is used, otherwise
// the fixed date's caption (yyyy/mm/dd) as it stands.
QString TicketDate(bool useSystemDate, const QDate& today, const QString& fixedDateCaption);

// The stepping sound: the sound slot index (7..10 of the sound list) a step to this stop plays, or
// none. With the same sound always it is 7; otherwise the chosen column's value at the stop picks
// 8, 9 or 10 for 1, 2 or 3, and any other value, or no column chosen (list position -1), plays none.
std::optional<int> SteppingSound(bool alwaysTheSameSound, int columnListPosition,
                                 const route::StopRecord& stop);

} // namespace panel
