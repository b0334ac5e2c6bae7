#pragma once
// The one clock the program reads the date and time from, so tests can set it.
#include <QDateTime>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

Clock& clock();
// Installs another clock (tests); nullptr puts the system clock back. The caller keeps ownership.
void setClock(Clock* c);

} // namespace platform
