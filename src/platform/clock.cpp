#include "platform/clock.h"

#include "platform/replaceable.h"

namespace platform {
namespace {
Replaceable<Clock, SystemClock> current;
} // namespace

Clock& clock() {
    return current.get();
}
void setClock(Clock* c) {
    current.replace(c);
}

} // namespace platform
