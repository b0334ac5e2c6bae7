// The fills Qt hands to its thread pool, drawn where the painting is. The tests run in the board's
// own application object, whose painting runs in PaintingHere.
#include "platform/paint_tasks.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A translucent fill over 200 rows: Qt blends it in pieces on its thread pool.
void paintSplitFill(QPaintDevice& device) {
    QPainter p(&device);
    p.fillRect(QRect(0, 0, 120, 200), QColor(20, 120, 200, 90));
    p.setPen(QColor(200, 30, 30, 128));
    for (int y = 0; y < 200; y += 3)
        p.drawLine(0, y, 119, y / 2);
}

QImage blank() {
    QImage image(120, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 240, 10));
    return image;
}

} // namespace

TEST(PaintingHere, QtsSplitFillIsDrawnOnThePaintingThreadWithTheSamePixels) {
    QImage pooled = blank();
    const int before = platform::PoolTasksRunHere();
    paintSplitFill(pooled);
    ASSERT_EQ(platform::PoolTasksRunHere(), before) << "no painting here: Qt's pool fills";

    QImage here = blank();
    {
        const platform::PaintingHere painting;
        paintSplitFill(here);
    }
    EXPECT_GE(platform::PoolTasksRunHere() - before, 2) << "the fill's pieces went to the pool";
    EXPECT_EQ(here, pooled);
}

TEST(PaintingHere, TasksStartedWhereNothingPaintsGoToThePool) {
    const platform::PaintingHere painting; // on this thread only
    const int before = platform::PoolTasksRunHere();
    std::atomic<bool> onStarter{true};
    std::thread starter([&] {
        const QThread* self = QThread::currentThread();
        QThreadPool::globalInstance()->start([&, self] { onStarter = QThread::currentThread() == self; });
        QThreadPool::globalInstance()->waitForDone();
    });
    starter.join();
    EXPECT_FALSE(onStarter);
    EXPECT_EQ(platform::PoolTasksRunHere(), before);
}

TEST(PaintingHere, TheApplicationPaintsItsWidgetsSo) {
    class SplitFill : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override { paintSplitFill(*this); }
    } widget;
    widget.resize(120, 200);
    const int before = platform::PoolTasksRunHere();
    widget.show();
    for (int i = 0; i < 100 && platform::PoolTasksRunHere() == before; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GE(platform::PoolTasksRunHere() - before, 2);
}
