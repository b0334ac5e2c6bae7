#include "platform/board_timer.h"

#include <cmath>

namespace platform {

BoardTimer::BoardTimer(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &BoardTimer::onTimeout);
}

void BoardTimer::setEnabled(bool on) {
    if (on == enabled_)
        return;
    enabled_ = on;
    reschedule();
}

void BoardTimer::setInterval(int milliseconds) {
    interval_ = milliseconds < 0 ? 0 : milliseconds;
    reschedule();
}

double BoardTimer::effectivePeriodMs(int interval) {
    if (interval <= 0)
        return 0.0;
    return std::ceil(interval / kStepMs - 1e-9) * kStepMs;
}

double BoardTimer::effectivePeriodMs() const {
    return enabled_ ? effectivePeriodMs(interval_) : 0.0;
}

void BoardTimer::reschedule() {
    timer_.stop();
    ticks_ = 0;
    if (!enabled_ || interval_ <= 0)
        return;
    since_.start();
    timer_.start(static_cast<int>(std::lround(effectivePeriodMs(interval_))));
}

void BoardTimer::onTimeout() {
    ++ticks_;
    // Next deadline on the fractional grid, so that the average period is exact.
    const double period = effectivePeriodMs(interval_);
    emit Timer();
    if (!enabled_ || interval_ <= 0 || !since_.isValid())
        return;
    if (timer_.isActive())
        return; // the handler changed the timer and it was rescheduled
    const double elapsed = static_cast<double>(since_.elapsed());
    // Ticks missed while the thread was blocked are dropped, not caught up in a burst.
    if ((ticks_ + 1) * period < elapsed)
        ticks_ = static_cast<qint64>(elapsed / period);
    const double wait = (ticks_ + 1) * period - elapsed;
    timer_.start(wait > 0 ? static_cast<int>(std::lround(wait)) : 0);
}

} // namespace platform
