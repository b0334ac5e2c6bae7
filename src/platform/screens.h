#pragma once
// Where a restored window may go: the screens attached now, which need not be those of the last run.
#include <QGuiApplication>
#include <QList>
#include <QRect>
#include <QScreen>

namespace platform {

// True when a window with this frame would show at least one pixel on one of the attached screens.
// With no screen known at all (no display yet) every place counts as reachable.
inline bool ReachableOnScreens(const QRect& frame) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return true;
    for (const QScreen* s : screens)
        if (s->geometry().intersects(frame))
            return true;
    return false;
}

} // namespace platform
