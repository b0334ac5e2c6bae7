#include "app/first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace app {
namespace {

class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(std::vector<QWidget*> windows, std::function<void()> then)
        : QObject(QCoreApplication::instance()), then_(std::move(then)) {
        for (QWidget* w : windows) {
            waiting_.push_back(w);
            w->installEventFilter(this);
        }
        QTimer::singleShot(1000, this, [this] { run(); });
        if (waiting_.empty())
            QTimer::singleShot(0, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto it = std::find(waiting_.begin(), waiting_.end(), watched);
            if (it != waiting_.end()) {
                watched->removeEventFilter(this);
                waiting_.erase(it);
                // After this paint pass has been drawn and flushed.
                if (waiting_.empty())
                    QTimer::singleShot(0, this, [this] { run(); });
            }
        }
        return false;
    }

private:
    void run() {
        if (!then_)
            return;
        auto then = std::move(then_);
        then_ = nullptr;
        for (const QPointer<QWidget>& w : waiting_)
            if (w)
                w->removeEventFilter(this);
        deleteLater();
        then();
    }

    std::function<void()> then_;
    std::vector<QPointer<QWidget>> waiting_;
};

} // namespace

void AfterFirstPaint(std::vector<QWidget*> windows, std::function<void()> then) {
    new FirstPaintWatch(std::move(windows), std::move(then));
}

} // namespace app
