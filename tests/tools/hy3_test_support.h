#pragma once
// Readable failure output and a short way to write stops in the hy3tool tests.
#include "route/stop_record.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << "bytes[" << b.size() << "] " << b.toHex(' ').left(96).toStdString();
}

namespace route {
inline void PrintTo(const StopRecord& r, std::ostream* os) {
    int last = kFareCount;
    while (last > 0 && r.Fares(last) == 0)
        --last;
    *os << '{' << r.Name.toStdString() << ", " << r.TicketNumber << ',';
    for (int i = 1; i <= last; ++i)
        *os << ' ' << r.Fares(i);
    *os << '}';
}
} // namespace route

// A stop with Fares(1), Fares(2), ... taken from the list in order.
inline route::StopRecord Stop(const QString& name, int16_t ticket,
                              std::initializer_list<int16_t> fares = {}) {
    route::StopRecord r;
    r.Name = name;
    r.TicketNumber = ticket;
    int i = 1;
    for (int16_t f : fares)
        r.Fares(i++) = f;
    return r;
}
