#include "board/fare_page.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using board::Page;

// Fares 1..80 hold 1000 + ticket, except a few that show the late-night rule.
route::StopRecord pagedStop() {
    route::StopRecord stop;
    stop.TicketNumber = 7;
    for (int i = 1; i <= 80; ++i)
        stop.Fares(i) = static_cast<int16_t>(1000 + i);
    stop.Fares(1) = 230;
    stop.Fares(2) = -1;
    stop.Fares(3) = 0;
    stop.Fares(41) = 180;
    stop.Fares(42) = -1;
    stop.Fares(99) = 555;
    return stop;
}

TEST(FillPage, CellsAndLampsOfEachPage) {
    struct Case {
        const char* what;
        Page page;
        int startSection;
        bool lateNight;
        std::map<int, std::optional<int>> cells;      // cell -> value, empty = left as it is
        std::map<int, std::optional<uint32_t>> lamps; // lamp -> colour
    };
    const std::optional<int> untouched;
    const std::optional<uint32_t> unlit;
    // clang-format off
    const Case cases[] = {
        {"first page", Page::Tickets1To40, 1, false,
         {{1, 230}, {2, -1}, {3, 0}, {20, 1020}, {21, 1021}, {40, 1040}},
         {{1, board::kLampDark}, {20, board::kLampDark}}},
        {"late night doubles all but the marker", Page::Tickets1To40, 1, true,
         {{1, 460}, {2, -1}, {3, 0}, {40, 2080}},
         {{1, board::kLampDark}}},
        {"start section 5 leaves cells and lamps 1-4", Page::Tickets1To40, 5, false,
         {{1, untouched}, {4, untouched}, {5, 1005}, {40, 1040}},
         {{1, unlit}, {4, unlit}, {5, board::kLampDark}}},
        {"start section above 40 touches nothing", Page::Tickets1To40, 41, false,
         {{1, untouched}, {40, untouched}},
         {{1, unlit}, {20, unlit}}},
        {"start section 0 counts as 1", Page::Tickets1To40, 0, false,
         {{1, 230}},
         {{1, board::kLampDark}}},
        {"second page: 41-60 in cells 1-20, 0 after", Page::Tickets41To60, 1, false,
         {{1, 180}, {2, -1}, {3, 1043}, {20, 1060}, {21, 0}, {40, 0}},
         {{1, board::kLampBright}, {20, board::kLampBright}}},
        {"second page late at night, 0 stays 0", Page::Tickets41To60, 1, true,
         {{1, 360}, {2, -1}, {20, 2120}, {21, 0}},
         {{1, board::kLampBright}}},
    };
    // clang-format on
    const route::StopRecord stop = pagedStop();
    for (const Case& c : cases) {
        const board::FarePage page = board::FillPage(stop, c.page, c.startSection, c.lateNight);
        for (const auto& [cell, value] : c.cells)
            EXPECT_EQ(page.cells[static_cast<size_t>(cell)], value) << c.what << ", cell " << cell;
        for (const auto& [lamp, colour] : c.lamps)
            EXPECT_EQ(page.lamps[static_cast<size_t>(lamp)], colour) << c.what << ", lamp " << lamp;
        EXPECT_FALSE(page.cells[0].has_value()) << c.what << ": the spare cell is never filled";
    }
}

TEST(InformationDigits, EachSwitchWritesItsCellInOrder) {
    using board::CellValue;
    struct Case {
        const char* what;
        board::InformationDigitOptions options;
        int row;
        std::vector<CellValue> written;
    };
    const auto opts = [](std::array<bool, 4> show, bool fromZero, std::array<int, 4> cells, int column) {
        return board::InformationDigitOptions{show, fromZero, cells, column};
    };
    const Case cases[] = {
        {"all off", opts({}, false, {0, 1, 2, 3}, 98), 2, {}},
        {"all on, in the table's order",
         opts({true, true, true, true}, false, {0, 1, 2, 3}, 98),
         2,
         {{1, 2}, {2, 7}, {3, QStringLiteral("0012")}, {4, 555}}},
        {"stop number counted from 0",
         opts({true, false, false, false}, true, {9, 0, 0, 0}, 0),
         1,
         {{10, 0}}},
        {"no cell chosen: the spare cell",
         opts({false, true, false, false}, false, {0, -1, 0, 0}, 0),
         2,
         {{0, 7}}},
        {"no column chosen: blank",
         opts({false, false, false, true}, false, {0, 0, 0, 4}, -1),
         2,
         {{5, QString()}}},
        {"two digits in one cell: the later one wins",
         opts({true, true, false, false}, false, {5, 5, 0, 0}, 0),
         3,
         {{6, 3}, {6, 7}}},
    };
    const route::StopRecord stop = pagedStop();
    for (const Case& c : cases)
        EXPECT_EQ(board::InformationDigits(c.options, stop, c.row, QStringLiteral("0012")), c.written)
            << c.what;
}

} // namespace
