#pragma once
// The board's timer control: it ticks only while enabled *and* its interval is above 0 (interval 0
// means "no ticks", unlike a QTimer, which would spin), on a 1/64 s clock: a period is rounded up to
// whole 15.625 ms steps, so interval 1 ticks every 15.625 ms and interval 1000 exactly once a
// second. Ticks missed while the thread is busy are dropped, not caught up in a burst; the grid
// stays where it was. The scroller's speeds keep their pace on that clock: at speed 1 a long stop name
// climbs 64 pixels a second, not a thousand.
#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace platform {

class BoardTimer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(int Interval READ Interval WRITE setInterval)

public:
    static constexpr double kStepMs = 1000.0 / 64.0;

    explicit BoardTimer(QObject* parent = nullptr);
    ~BoardTimer() override;

    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    int Interval() const { return interval_; }
    // Changing the interval restarts the period from now, so a new interval counts from the moment
    // it is set rather than from the last tick.
    void setInterval(int milliseconds);

    // The average period actually ticked, in milliseconds; 0 when the timer cannot tick.
    double effectivePeriodMs() const;
    static double effectivePeriodMs(int interval);
    // True while ticks are scheduled (enabled and interval above 0).
    bool isTicking() const { return ticking_; }

signals:
    void Timer();

private:
    void reschedule();
    void onExpired();

    bool enabled_ = false;
    int interval_ = 0;
    bool ticking_ = false;
    // A kernel interval timer keeps the fractional 1/64 s grid to the nanosecond; a millisecond
    // timer re-armed after every tick would wander by up to a millisecond a step.
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace platform
