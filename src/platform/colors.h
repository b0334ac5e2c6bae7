#pragma once
// Colours are kept as 0x00BBGGRR (red in the low byte), as the board's files and options store them.
#include <QColor>
#include <cstdint>

namespace colors {

constexpr uint32_t RGB(int r, int g, int b) {
    return static_cast<uint32_t>(r & 0xFF) | (static_cast<uint32_t>(g & 0xFF) << 8) |
           (static_cast<uint32_t>(b & 0xFF) << 16);
}
inline QColor toQColor(uint32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
inline uint32_t fromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

} // namespace colors
