#pragma once
// Work put off until the windows are on the screen, so that it does not slow their first paint.
#include <QWidget>
#include <functional>
#include <vector>

namespace app {

// Runs then once, on the user-interface thread, after each of the windows has had its first paint;
// or after a second, should one of them not be painted at all (started minimised, say).
void AfterFirstPaint(std::vector<QWidget*> windows, std::function<void()> then);

} // namespace app
