#include "platform/board_timer.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <sys/timerfd.h>
#include <unistd.h>

namespace platform {

BoardTimer::BoardTimer(QObject* parent) : QObject(parent) {
    fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0)
        throw std::runtime_error("cannot create the board timer");
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    // Watched only while it ticks: every timer the event loop watches is polled at every wake-up
    // of the thread, the scroll steps' included.
    notifier_->setEnabled(false);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &BoardTimer::onExpired);
}

BoardTimer::~BoardTimer() {
    notifier_.reset();
    ::close(fd_);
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
    ticking_ = enabled_ && interval_ > 0;
    itimerspec period{};
    if (ticking_) {
        // Whole steps of 15,625,000 ns: the period is exact in nanoseconds.
        const auto steps = static_cast<int64_t>(std::llround(effectivePeriodMs(interval_) / kStepMs));
        const int64_t ns = steps * 15'625'000;
        period.it_interval.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
        period.it_interval.tv_nsec = static_cast<long>(ns % 1'000'000'000);
        period.it_value = period.it_interval;
    }
    // Arming or disarming also forgets expirations not yet read.
    ::timerfd_settime(fd_, 0, &period, nullptr);
    notifier_->setEnabled(ticking_);
}

void BoardTimer::onExpired() {
    uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations))
        return; // nothing pending (re-armed since the notice)
    if (ticking_)
        emit Timer();
}

} // namespace platform
