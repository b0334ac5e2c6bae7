#include "board/fare_page.h"

#include "board/fare_rules.h"

#include <algorithm>

namespace board {

FarePage FillPage(const route::StopRecord& stop, Page page, int startSection, bool lateNight) {
    FarePage out;
    const bool second = page == Page::Tickets41To60;
    const int offset = second ? 40 : 0;
    for (int cell = std::max(startSection, 1); cell <= 40; ++cell) {
        const int ticket = cell + offset;
        if (cell <= 20)
            out.lamps[static_cast<size_t>(cell)] = second ? kLampBright : kLampDark;
        // The second page has no tickets 61..80: those cells show 0.
        out.cells[static_cast<size_t>(cell)] = ticket > 60 ? 0 : LateNightFare(stop.Fares(ticket), lateNight);
    }
    return out;
}

std::vector<CellValue> InformationDigits(const InformationDigitOptions& o, const route::StopRecord& stop,
                                         int row, const QString& routeNumberText) {
    std::vector<CellValue> out;
    auto cell = [&](int digit) { return o.cellList[static_cast<size_t>(digit)] + 1; };
    if (o.show[0])
        out.push_back({cell(0), o.countFromZero ? row - 1 : row});
    if (o.show[1])
        out.push_back({cell(1), static_cast<int>(stop.TicketNumber)});
    if (o.show[2])
        out.push_back({cell(2), routeNumberText});
    if (o.show[3]) {
        const int column = o.columnList + 1;
        out.push_back(
            {cell(3), column >= 1 ? QVariant(static_cast<int>(stop.Fares(column))) : QVariant(QString())});
    }
    return out;
}

} // namespace board
