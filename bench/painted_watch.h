#pragma once
// Ends the event loop once every expected top-level window has received its first paint, so that
// a start-up can be timed from process start to both windows on the screen.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <set>

class PaintedWatch : public QObject {
public:
    PaintedWatch() { qApp->installEventFilter(this); }
    void expect(QWidget* window) { waiting_.insert(window); }
    bool allPainted() const { return waiting_.empty() && painted_ > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && waiting_.erase(static_cast<QWidget*>(watched)) > 0) {
            ++painted_;
            // Quit after this paint pass (children included) has been flushed.
            if (waiting_.empty())
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    std::set<QWidget*> waiting_;
    int painted_ = 0;
};
