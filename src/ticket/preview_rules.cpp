#include "ticket/preview_rules.h"

#include <cmath>
#include <limits>

namespace ticket {

QString CurrentDateText(const QDateTime& now) {
    return now.date().toString(QStringLiteral("MM-dd-yyyy"));
}

QString CurrentTimeText(const QDateTime& now) {
    return now.time().toString(QStringLiteral("HH:mm:ss"));
}

QString PreviewDate(DateOption option, const QString& routeSetDate, const QString& fixedDate,
                    const QDateTime& now) {
    switch (option) {
    case DateOption::EachPrint:
        return CurrentDateText(now);
    case DateOption::AtRouteSet:
        return routeSetDate;
    case DateOption::Fixed:
        return fixedDate;
    }
    return CurrentDateText(now);
}

int32_t RouteNumberValue(const QString& routeText) {
    qsizetype i = 0;
    while (i < routeText.size() && (routeText[i] == u' ' || routeText[i] == u'\t'))
        ++i;
    const qsizetype begin = i;
    if (i < routeText.size() && (routeText[i] == u'+' || routeText[i] == u'-'))
        ++i;
    bool digits = false;
    while (i < routeText.size() && routeText[i].isDigit() && routeText[i].unicode() < 0x80) {
        ++i;
        digits = true;
    }
    if (i < routeText.size() && routeText[i] == u'.') {
        ++i;
        while (i < routeText.size() && routeText[i].isDigit() && routeText[i].unicode() < 0x80) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    const double v = std::nearbyint(routeText.mid(begin, i - begin).toDouble());
    if (!(v >= std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

TicketArguments PreviewArguments(const PreviewInputs& in) {
    TicketArguments a;
    a.stopName = in.stopName;
    a.dateText = PreviewDate(in.dateOption, in.routeSetDate, in.fixedDate, in.now);
    a.timeText = CurrentTimeText(in.now);
    a.route = RouteNumberValue(in.routeNumberText);
    a.ticketNumber = in.ticketNumber;
    a.row = in.row;
    a.companyIndex = static_cast<int16_t>(in.companyListIndex < 0 ? -1 : in.companyListIndex);
    return a;
}

} // namespace ticket
