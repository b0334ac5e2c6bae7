#pragma once
// Layouts are given in twips (1/1440 inch); at 96 dpi one pixel is 15 twips. Every conversion goes
// through here so the numbers of the layout tables can stay in the code as they are.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

namespace twips {

inline constexpr int kPerPixel = 15;

// Nearest pixel, halves away from zero.
constexpr int toPx(int tw) {
    return tw >= 0 ? (tw + kPerPixel / 2) / kPerPixel : -((-tw + kPerPixel / 2) / kPerPixel);
}
constexpr int fromPx(int px) {
    return px * kPerPixel;
}

inline QRect rect(int left, int top, int width, int height) {
    return QRect(toPx(left), toPx(top), toPx(width), toPx(height));
}
inline QSize size(int width, int height) {
    return QSize(toPx(width), toPx(height));
}
inline QPoint point(int left, int top) {
    return QPoint(toPx(left), toPx(top));
}

// Font sizes are given in points; at 96 dpi one point is 4/3 pixel.
inline int pointsToPixels(double points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

} // namespace twips
