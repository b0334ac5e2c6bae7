#include "platform/clock.h"

namespace platform {
namespace {
SystemClock systemClock;
Clock* current = &systemClock;
} // namespace

Clock& clock() {
    return *current;
}
void setClock(Clock* c) {
    current = c ? c : &systemClock;
}

} // namespace platform
