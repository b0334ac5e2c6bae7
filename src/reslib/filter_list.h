#pragma once
// Private to the resource library: the file dialog's filter list in the routines' form turned into
// Qt's name filters.
#include <QString>
#include <QStringList>

namespace reslib::detail {

// filter: label NUL pattern NUL label NUL pattern NUL NUL; a pattern holds one or more wildcards
// joined by ";". Each pair becomes "label (p1 p2)"; a label that already ends in its own patterns in
// parentheses keeps its wording, with the patterns written the way Qt reads them. The list ends at the
// first empty field (the closing double NUL) or at the end of the text; a label without its pattern
// is dropped.
QStringList nameFiltersFromList(const QString& filter);

} // namespace reslib::detail
