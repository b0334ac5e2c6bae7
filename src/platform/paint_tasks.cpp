#include "platform/paint_tasks.h"

#include <QThreadPool>
#include <atomic>
#include <dlfcn.h>
#include <utility>

namespace {

thread_local int painting = 0;
std::atomic<int> runHere{0};

// Qt's own, behind this file's: the same arguments as the member function's, `this` first.
using StartFn = void (*)(QThreadPool*, std::function<void()>, int);

StartFn qtStart() {
    static const auto f =
        reinterpret_cast<StartFn>(dlsym(RTLD_NEXT, "_ZN11QThreadPool5startESt8functionIFvvEEi"));
    return f;
}

} // namespace

void QThreadPool::start(std::function<void()> functionToRun, int priority) {
    if (painting > 0) {
        runHere.fetch_add(1, std::memory_order_relaxed);
        functionToRun();
        return;
    }
    qtStart()(this, std::move(functionToRun), priority);
}

namespace platform {

PaintingHere::PaintingHere() {
    ++painting;
}

PaintingHere::~PaintingHere() {
    --painting;
}

int PoolTasksRunHere() {
    return runHere.load(std::memory_order_relaxed);
}

} // namespace platform
