#pragma once
// Layouts are given in twips (1/1440 inch); at 96 dpi one pixel is 15 twips. Every conversion goes
// through here so the numbers of the layout tables can stay in the code as they are.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>
#include <cstdint>
#include <limits>

namespace twips {

inline constexpr int kPerPixel = 15;

// Nearest pixel, halves away from zero. Worked in 64 bits: positions come from the settings file,
// which may hold any 32-bit value.
constexpr int toPx(int tw) {
    const int64_t t = tw;
    return static_cast<int>(t >= 0 ? (t + kPerPixel / 2) / kPerPixel : -((-t + kPerPixel / 2) / kPerPixel));
}
// Clamped to the 32-bit range the settings file stores.
constexpr int fromPx(int px) {
    const int64_t t = int64_t{px} * kPerPixel;
    if (t > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (t < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(t);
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
