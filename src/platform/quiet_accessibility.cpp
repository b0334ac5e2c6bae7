#include "platform/quiet_accessibility.h"

#include <QAccessible>
#include <atomic>
#include <dlfcn.h>

namespace {

std::atomic<bool> dropping{false};
std::atomic<int> dropped{0};

using UpdateFn = void (*)(QAccessibleEvent*);

// The toolkit's own, behind this file's.
UpdateFn qtUpdate() {
    static const auto f =
        reinterpret_cast<UpdateFn>(dlsym(RTLD_NEXT, "_ZN11QAccessible19updateAccessibilityEP16QAccessibleEvent"));
    return f;
}

} // namespace

void QAccessible::updateAccessibility(QAccessibleEvent* event) {
    if (dropping.load(std::memory_order_relaxed) && !QAccessible::isActive()) {
        dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    qtUpdate()(event);
}

namespace platform {

void DropAccessibilityNoticesWhileUnheard() {
    dropping = true;
}

int AccessibilityNoticesDropped() {
    return dropped.load(std::memory_order_relaxed);
}

} // namespace platform
