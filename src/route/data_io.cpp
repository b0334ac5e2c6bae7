#include "route/data_io.h"

#include "platform/vb_error.h"

#include <cmath>

namespace DataIo {
namespace {

int16_t toInt16(const QVariant& value) {
    double v = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short: {
        const int i = value.toInt();
        if (i < -32768 || i > 32767)
            vb::raise(vb::Overflow);
        return static_cast<int16_t>(i);
    }
    case QMetaType::QString: {
        bool ok = false;
        v = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            vb::raise(vb::TypeMismatch);
        break;
    }
    case QMetaType::Bool:
        v = value.toBool() ? -1 : 0;
        break;
    default: {
        bool ok = false;
        v = value.toDouble(&ok);
        if (!ok)
            vb::raise(vb::TypeMismatch);
    }
    }
    // Banker's rounding, as the 16-bit conversion does.
    v = std::nearbyint(v);
    if (!(v >= -32768.0 && v <= 32767.0))
        vb::raise(vb::Overflow);
    return static_cast<int16_t>(v);
}

} // namespace

void StoreField(route::RouteTable& table, int row, int field, const QVariant& value) {
    route::StopRecord& rec = table(row);
    if (field == 1)
        rec.Name = value.toString();
    else if (field == 2)
        rec.TicketNumber = toInt16(value);
    else if (field >= 3 && field <= 2 + route::kFareCount)
        rec.Fares(field - 2) = toInt16(value);
    else
        vb::raise(vb::SubscriptOutOfRange);
}

void StoreField(route::RouteTable& table, int row, int field, int value) {
    route::StopRecord& rec = table(row);
    if (field == 1) {
        rec.Name = QString::number(value);
        return;
    }
    if (field < 2 || field > 2 + route::kFareCount)
        vb::raise(vb::SubscriptOutOfRange);
    if (value < -32768 || value > 32767)
        vb::raise(vb::Overflow);
    if (field == 2)
        rec.TicketNumber = static_cast<int16_t>(value);
    else
        rec.Fares(field - 2) = static_cast<int16_t>(value);
}

void ClearRouteTable(route::RouteTable& table) {
    for (int r = 1; r <= route::kRouteRows; ++r) {
        route::StopRecord& rec = table(r);
        rec.Name.clear();
        rec.TicketNumber = 0;
        rec.Fares.fill(0);
    }
}

} // namespace DataIo
