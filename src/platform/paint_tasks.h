#pragma once
// Painting without the thread pool's round trips.
//
// Qt's raster engine hands a fill of a hundred spans or more to the global thread pool in pieces and
// waits for all of them: a scroll bar's groove or a button's frame, a few hundred pixels, goes to
// three or four threads and back. The pool's threads are started at the first such fill, and every
// later one wakes them and sleeps until they are done, which on a loaded machine costs more than
// the pixels. While a widget paints, the pieces are filled where the painting is instead.
//
// This file's QThreadPool::start(std::function) stands in front of Qt's, for the whole process. A
// task started on a thread that is painting (a PaintingHere lives on it) runs there at once, before
// start returns: Qt's fills wait for their pieces straight after starting them, so they are drawn
// the same, in the same order. A task started anywhere else goes to Qt's pool as before. A Qt whose
// pool no longer has this member fails to build here, rather than losing the gain unnoticed; one
// whose fills go through another pool loses it, which the tests then show.
namespace platform {

// While one lives on a thread, the thread pool's tasks started on that thread run on it.
class PaintingHere {
public:
    PaintingHere();
    ~PaintingHere();
    PaintingHere(const PaintingHere&) = delete;
    PaintingHere& operator=(const PaintingHere&) = delete;
};

// How many of the pool's tasks have run where they were started, since the process started.
int PoolTasksRunHere();

} // namespace platform
