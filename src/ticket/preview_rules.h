#pragma once
// The rules of the ticket preview step: which date a ticket carries, how the route text becomes a
// number, and the arguments the board hands to the drawing call at each stop.
#include "ticket/ticket_text.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace ticket {

// The date option of the options dialog.
enum class DateOption {
    EachPrint,  // today's date at each ticket
    AtRouteSet, // the date fixed when the route was set
    Fixed,      // the date the user wrote
};

// Today as a ticket's date: mm-dd-yyyy.
QString CurrentDateText(const QDateTime& now);
// The time of day as a ticket's time: hh:mm:ss, 24-hour clock.
QString CurrentTimeText(const QDateTime& now);

// The date a ticket carries under the chosen option; routeSetDate is the one route setting kept.
QString PreviewDate(DateOption option, const QString& routeSetDate, const QString& fixedDate,
                    const QDateTime& now);

// The route text read as a number: leading blanks skipped, digits (with an optional sign and decimal
// part) up to the first other character, rounded half to even and held within 32 bits; 0 when there
// are none ("00012" is 12, "" is 0).
int32_t RouteNumberValue(const QString& routeText);

// What the board knows at a stop, and the ticket it asks for.
struct PreviewInputs {
    QString stopName;
    int16_t ticketNumber = 0;
    int16_t row = 0;
    QString routeNumberText;
    int companyListIndex = -1; // -1: nothing chosen
    DateOption dateOption = DateOption::EachPrint;
    QString routeSetDate;
    QString fixedDate;
    QDateTime now;
};
TicketArguments PreviewArguments(const PreviewInputs& in);

} // namespace ticket
