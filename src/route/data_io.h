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

// Every row: empty name, ticket number 0, all fares 0.
void ClearRouteTable(route::RouteTable& table);

} // namespace DataIo
