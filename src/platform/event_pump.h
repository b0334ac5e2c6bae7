#pragma once
// Letting pending events run part-way through a handler, blocking the thread for a while, and ending
// the process at once. Tests replace all three with recorders.
namespace platform {

class EventPump {
public:
    virtual ~EventPump() = default;
    // Runs every pending event, paints and timer ticks included, then returns.
    virtual void doEvents() = 0;
    // Blocks the calling thread: nothing repaints, no input, no ticks.
    virtual void sleep(int milliseconds) = 0;
    // Ends the process without running any further window handler.
    virtual void endProcess(int exitCode) = 0;
};

class QtEventPump final : public EventPump {
public:
    void doEvents() override;
    void sleep(int milliseconds) override;
    void endProcess(int exitCode) override;
};

EventPump& events();
// Installs another pump (tests); nullptr puts the Qt one back. The caller keeps ownership.
void setEvents(EventPump* pump);

} // namespace platform

// The names the board's routines are written with.
inline void DoEvents() {
    platform::events().doEvents();
}
inline void Sleep(int milliseconds) {
    platform::events().sleep(milliseconds);
}
