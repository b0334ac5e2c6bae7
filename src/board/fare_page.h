#pragma once
// What one stop puts on the board: the forty fare cells, the twenty number lamps and the
// information digits. Plain values, so the board window and the control panel only write them into
// their controls.
#include "route/stop_record.h"

#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace board {

// Lamp of a cell that shows ticket numbers 1..20, and of one that shows 41..60.
inline constexpr uint32_t kLampDark = 0x0400A4;   // RGB(164, 0, 4)
inline constexpr uint32_t kLampBright = 0x0000FF; // RGB(255, 0, 0)

enum class Page {
    Tickets1To40,  // ticket numbers 1..40 in cells 1..40
    Tickets41To60, // ticket numbers 41..60 in cells 1..20, cells 21..40 at 0
};

// Cells and lamps indexed from 1; an empty entry is left as it is on the board.
struct FarePage {
    std::array<std::optional<int>, 41> cells{};
    std::array<std::optional<uint32_t>, 21> lamps{};
};

// The fares of a stop on one page under the late-night rule. Cells (and their lamps) below
// startSection are left as they are, so the first showing of a stop keeps the sections the route
// does not serve; the page switch passes 1 and fills every cell.
FarePage FillPage(const route::StopRecord& stop, Page page, int startSection, bool lateNight);

// The information-digit options, as the options dialog holds them.
struct InformationDigitOptions {
    std::array<bool, 4> show{}; // stop number, ticket number, route number, data column
    bool countFromZero = false; // the stop number counts the first row as 0
    // List positions (-1 = no selection): the target cells of the four digits, then the column.
    std::array<int, 4> cellList{};
    int columnList = -1;
};

struct CellValue {
    int cell; // 0 is the hidden spare cell, where a list without a selection points
    QVariant value;
    bool operator==(const CellValue&) const = default;
};

// The information digits of row n, in the order they are written over the fares (a later one wins
// its cell). They are never doubled late at night. A column list without a selection has no column
// to read, and that digit is blank.
std::vector<CellValue> InformationDigits(const InformationDigitOptions& options,
                                         const route::StopRecord& stop, int row,
                                         const QString& routeNumberText);

} // namespace board
