#include "platform/event_pump.h"

#include "platform/replaceable.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace platform {
namespace {
Replaceable<EventPump, QtEventPump> current;
} // namespace

void QtEventPump::doEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventPump::sleep(int milliseconds) {
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void QtEventPump::endProcess(int exitCode) {
    // Everything worth keeping has been written by now; leave without window handlers or destructors.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

EventPump& events() {
    return current.get();
}
void setEvents(EventPump* pump) {
    current.replace(pump);
}

} // namespace platform
