#pragma once
// Where the board window puts its fare cells, number lamps, ticket-number labels and stop-name
// strip, in twips. The window places its controls from this table and the built-in panel picture
// keeps its print clear of the same places, so the two cannot drift apart.
#include "platform/twips.h"

#include <QRect>
#include <array>

namespace board::layout {

struct Twips {
    int left, top, width, height;
};

inline constexpr int kCellCount = 40;
inline constexpr int kLampCount = 20;

// Fare cells 1..40: four rows of ten.
inline constexpr std::array<int, 10> kCellLefts{1635, 2523, 3411, 4299, 5187, 6075, 6963, 7851, 8739, 9630};
inline constexpr std::array<int, 4> kCellTops{540, 1290, 2055, 2805};
inline constexpr int kCellWidth = 780;
inline constexpr int kCellHeight = 300;

// Number lamps 1..20: two rows of ten, at the top-right of their cells.
inline constexpr std::array<int, 10> kLampLefts{2310, 3195, 4095, 4995, 5880, 6765, 7635, 8535, 9435, 10305};
inline constexpr std::array<int, 2> kLampTops{300, 1050};
inline constexpr int kLampSize = 120;

// Ticket-number labels 1..40: the cells' grid, shifted beyond the window's right edge.
inline constexpr std::array<int, 10> kLabelLefts{10545, 11415, 12300, 13200, 14085,
                                                 14970, 15855, 16740, 17640, 18525};
inline constexpr std::array<int, 4> kLabelTops{225, 960, 1725, 2490};
inline constexpr int kLabelWidth = 780;
inline constexpr int kLabelHeight = 240;

inline constexpr Twips kStrip{510, 270, 525, 2880};

// The hidden spares: cell 0 and lamp 0.
inline constexpr Twips kSpareCell{2100, -105, 780, 300};
inline constexpr Twips kSpareLamp{810, 30, 120, 120};

// Fare cell i, 1..40.
constexpr Twips Cell(int i) {
    return {kCellLefts[(i - 1) % 10], kCellTops[(i - 1) / 10], kCellWidth, kCellHeight};
}

// Number lamp i, 1..20.
constexpr Twips Lamp(int i) {
    return {kLampLefts[(i - 1) % 10], kLampTops[(i - 1) / 10], kLampSize, kLampSize};
}

// Ticket-number label i, 1..40: the first label of the lower rows and label 2 sit a little apart.
constexpr Twips Label(int i) {
    const int row = (i - 1) / 10, col = (i - 1) % 10;
    const int left = (row > 0 && col == 0) ? 10530 : kLabelLefts[col];
    const int top = i == 2 ? 210 : kLabelTops[row];
    return {left, top, kLabelWidth, kLabelHeight};
}

// The same place in window pixels.
inline QRect Pixels(const Twips& t) {
    return twips::rect(t.left, t.top, t.width, t.height);
}

} // namespace board::layout
