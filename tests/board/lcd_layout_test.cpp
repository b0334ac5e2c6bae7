#include "board/lcd_layout.h"

#include <QRegion>
#include <gtest/gtest.h>

namespace {

using board::Page;
using namespace board::lcd;

const QRect kFace(QPoint(0, 0), kFaceSize);

TEST(LcdLayout, BandsStackInsideTheFaceWithoutOverlap) {
    const Layout l = LayOut(1, 40);
    EXPECT_EQ(kFaceSize.width() * 9, kFaceSize.height() * 16) << "16:9";
    for (const QRect& r : {l.header, l.routeNumber, l.destination, l.clock, l.nextLabel, l.name, l.grid,
                           l.footer, l.notice, l.pageInfo})
        EXPECT_TRUE(kFace.contains(r)) << r.x() << "," << r.y();
    EXPECT_LE(l.header.bottom(), l.grid.top());
    EXPECT_LE(l.grid.bottom(), l.footer.top());
    // The header's parts lie in the header, apart.
    QRegion used;
    for (const QRect& r : {l.routeNumber, l.destination, l.clock, l.nextLabel, l.name}) {
        EXPECT_TRUE(l.header.contains(r));
        EXPECT_FALSE(used.intersects(r));
        used += r;
    }
    EXPECT_TRUE(l.footer.contains(l.notice) && l.footer.contains(l.pageInfo));
    EXPECT_FALSE(l.notice.intersects(l.pageInfo));
    EXPECT_GE(l.name.width(), kFaceSize.width() * 3 / 4) << "the name takes most of the width";
}

TEST(LcdLayout, CellsFillTheGridInReadingOrder) {
    struct Case {
        int first, count;
        size_t cells;
        int lastTicket;
    };
    for (const Case& c : {Case{1, 40, 40, 40}, Case{1, 7, 7, 7}, Case{41, 20, 20, 60}, Case{1, 0, 0, 0},
                          Case{1, 55, 40, 40}}) {
        const Layout l = LayOut(c.first, c.count);
        ASSERT_EQ(l.cells.size(), c.cells) << c.count;
        if (l.cells.empty())
            continue;
        EXPECT_EQ(l.cells.front().ticket, c.first);
        EXPECT_EQ(l.cells.back().ticket, c.lastTicket);
        QRegion used;
        for (size_t i = 0; i < l.cells.size(); ++i) {
            const Cell& cell = l.cells[i];
            EXPECT_TRUE(l.grid.contains(cell.box)) << cell.ticket;
            EXPECT_FALSE(used.intersects(cell.box)) << cell.ticket;
            used += cell.box;
            EXPECT_TRUE(cell.box.contains(cell.number) && cell.box.contains(cell.fare));
            EXPECT_LE(cell.number.bottom(), cell.fare.top());
            if (i % kColumns != 0) {
                EXPECT_GT(cell.box.left(), l.cells[i - 1].box.right()) << "left to right";
            }
            if (i >= static_cast<size_t>(kColumns)) {
                EXPECT_GT(cell.box.top(), l.cells[i - kColumns].box.bottom()) << "then the next row";
            }
        }
    }
    // Readable from the back of the bus: the fares at least 30 px at 1x, and they fit their band.
    const Layout l = LayOut(1, 40);
    EXPECT_GE(l.farePx, 30);
    EXPECT_LE(l.farePx, l.cells[0].fare.height());
    EXPECT_GE(l.numberPx, 14);
    EXPECT_LE(l.numberPx, l.cells[0].number.height());
}

TEST(LcdLayout, TextsShrinkToTheirMinimumThenScroll) {
    struct Case {
        const char* what;
        double widthPerPx;
        int box, maxPx, minPx;
        Fit expected;
    };
    const Case cases[] = {
        {"short: the largest size", 3.0, 800, 96, 48, {96, false}},
        {"exactly fits at the largest", 8.0, 768, 96, 48, {96, false}},
        {"shrinks to fit", 10.0, 800, 96, 48, {80, false}},
        {"just at the minimum", 16.0, 768, 96, 48, {48, false}},
        {"below the minimum it scrolls", 20.0, 800, 96, 48, {48, true}},
        {"an empty text", 0.0, 800, 96, 48, {96, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitText(c.widthPerPx, c.box, c.maxPx, c.minPx), c.expected) << c.what;
}

TEST(LcdLayout, AScrollingTextHoldsMovesToItsEndHoldsAndStartsAgain) {
    const int overflow = 100, hold = 30;
    struct Case {
        int step, offset;
    };
    for (const Case& c : {Case{0, 0}, Case{29, 0}, Case{30, 0}, Case{31, -1}, Case{130, -100},
                          Case{159, -100}, Case{160, 0}, Case{191, -1}})
        EXPECT_EQ(ScrollOffset(c.step, overflow, hold), c.offset) << c.step;
    EXPECT_EQ(ScrollPeriod(overflow, hold), 160);
    EXPECT_EQ(ScrollOffset(57, 0, hold), 0) << "a text that fits stands still";
    EXPECT_EQ(ScrollOffset(5, 10, 0), -5) << "no hold";
}

route::StopRecord stop(int ticket, std::initializer_list<std::pair<int, int16_t>> fares) {
    route::StopRecord s;
    s.TicketNumber = static_cast<int16_t>(ticket);
    for (auto [i, f] : fares)
        s.Fares(i) = f;
    return s;
}

TEST(LcdLayout, APageShowsTheTicketsUpToTheLastFare) {
    struct Case {
        const char* what;
        route::StopRecord stop;
        Page page;
        PageTickets expected;
    };
    const Case cases[] = {
        {"first stop", stop(1, {{1, 170}}), Page::Tickets1To40, {1, 1}},
        {"fares up to 27", stop(27, {{1, 400}, {27, 170}}), Page::Tickets1To40, {1, 27}},
        {"the ticket of the stop without a fare yet", stop(5, {{1, 200}}), Page::Tickets1To40, {1, 5}},
        {"a marker counts", stop(3, {{1, 200}, {12, -1}}), Page::Tickets1To40, {1, 12}},
        {"41-60 data: the first page is full", stop(45, {{45, 170}}), Page::Tickets1To40, {1, 40}},
        {"and the second holds the rest", stop(45, {{45, 170}}), Page::Tickets41To60, {41, 5}},
        {"no second page before 41", stop(30, {{30, 170}}), Page::Tickets41To60, {41, 0}},
        {"columns beyond 60 are no tickets", stop(49, {{49, 170}, {61, 2}}), Page::Tickets41To60, {41, 9}},
        {"a ticket number beyond 60", stop(70, {{2, 170}}), Page::Tickets1To40, {1, 2}},
        {"nothing at all", stop(0, {}), Page::Tickets1To40, {1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TicketsOnPage(c.stop, c.page), c.expected) << c.what;
}

TEST(LcdLayout, FareTextsFollowTheLateNightAndZeroRules) {
    struct Case {
        int16_t fare;
        bool lateNight;
        qint16 zeroMode;
        const char* text;
    };
    for (const Case& c : {Case{230, false, 0, "230"}, Case{230, true, 0, "460"}, Case{-1, true, 0, "-1"},
                          Case{0, false, 0, ""}, Case{0, true, 1, "0"}, Case{9990, true, 0, "19980"}})
        EXPECT_EQ(FareText(c.fare, c.lateNight, c.zeroMode), QString::fromLatin1(c.text))
            << c.fare << " " << c.lateNight;
}

} // namespace
