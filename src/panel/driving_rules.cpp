#include "panel/driving_rules.h"

#include "route/fare_file.h"

namespace panel {

int16_t StartSection(const QString& sectionText) {
    qint64 start = route::LeadingNumber(sectionText);
    if (start == 0)
        start = 1;
    if (start >= 301)
        start = 300;
    return static_cast<int16_t>(start);
}

QString TicketDate(bool useSystemDate, const QDate& today, const QString& fixedDateCaption) {
    return useSystemDate ? today.toString(QStringLiteral("MM-dd-yyyy")) : fixedDateCaption;
}

std::optional<int> SteppingSound(bool alwaysTheSameSound, int columnListPosition,
                                 const route::StopRecord& stop) {
    if (alwaysTheSameSound)
        return 7;
    const int column = columnListPosition + 1;
    const int v = column >= 1 ? stop.Fares(column) : 0;
    if (v >= 1 && v <= 3)
        return 7 + v;
    return std::nullopt;
}

} // namespace panel
