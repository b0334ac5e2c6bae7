#pragma once
// The only writers of the route table.
#include "route/stop_record.h"

#include <QVariant>

namespace DataIo {

// field 1: Name (as text); field 2: TicketNumber; fields 3..152: Fares(field - 2), each as a 16-bit
// integer. A row outside 1..301 or a field outside 1..152 raises 9; a number that does not fit in
// 16 bits raises 6 and a text that is no number raises 13.
void StoreField(route::RouteTable& table, int row, int field, const QVariant& value);
// The same for a number, without the detour through a variant (the fare-file load stores 45,000 of them).
void StoreField(route::RouteTable& table, int row, int field, int value);

// Replaces the whole table: rows 1..count (at most 301) each get every field from fill(row, record),
// which must set Name, TicketNumber and all 150 fares; the rows after them are emptied. The result
// is the table that ClearRouteTable and StoreField for fields 1..152 of each row would leave, without
// 45,000 checked stores.
template <typename Fill> void StoreRows(route::RouteTable& table, int count, Fill&& fill) {
    if (count > route::kRouteRows)
        vb::raise(9); // subscript out of range, before anything is stored
    for (int r = 1; r <= count; ++r)
        fill(r, table(r));
    for (int r = count + 1; r <= route::kRouteRows; ++r) {
        route::StopRecord& rec = table(r);
        rec.Name.clear();
        rec.TicketNumber = 0;
        rec.Fares.fill(0);
    }
}

// Every row: empty name, ticket number 0, all fares 0.
void ClearRouteTable(route::RouteTable& table);

} // namespace DataIo
