// The strip's opening on X: when a step keeps what is shown, copies from the band on the server,
// or sends a new band first.
#include "board/strip_band.h"

#include <gtest/gtest.h>

namespace {

using board::PlanStripStep;
using board::StripBand;
using board::StripStep;

TEST(StripBand, EachStepKeepsCopiesOrSendsABandFirst) {
    // The opening shows view rows 0..184 of a 40,000-row picture, too long to be held whole.
    constexpr int kView = 185, kImage = 40000;
    const std::optional<StripBand> none;
    const StripBand band{0, kView + board::kStripBandMargin}; // rows 0..696 on the server
    struct Case {
        const char* what;
        int factor, top;
        std::optional<int> drawnTop;
        std::optional<StripBand> onServer;
        bool keep;
        std::optional<StripBand> upload;
        int copyFromRow;
    };
    const Case cases[] = {
        {"first draw: a band from the first row shown", 1, 0, std::nullopt, none, false, band, 0},
        {"picture entering from below: the band starts above the image", 1, 100, std::nullopt, none, false,
         StripBand{-100, 697}, 0},
        {"a step inside the band copies from further down", 1, -10, 0, band, false, std::nullopt, 10},
        {"the last step the band holds", 1, -512, -511, band, false, std::nullopt, 512},
        {"one row past the band's end: a new band from there", 1, -513, -512, band, false,
         StripBand{513, 697}, 0},
        {"a step back above the band's start", 1, 1, 0, band, false, StripBand{-1, 697}, 0},
        {"enlarged: copy rows count enlarged rows", 3, -10, 0, band, false, std::nullopt, 30},
        {"a factor so large the band is cut to the pixmap's 16-bit height", 64, 0, std::nullopt, none, false,
         StripBand{0, 32767 / 64}, 0},
        {"gone above before and after: nothing is sent", 1, -40500, -40400, band, true, std::nullopt, 0},
        {"below the opening before and after: nothing is sent", 1, 300, 200, band, true, std::nullopt, 0},
        {"blank now but nothing drawn yet: the back colour is sent and drawn", 1, -40500, std::nullopt, band,
         false, StripBand{40500, 697}, 0},
        {"blank before, shown now: drawn", 1, -1000, -40400, StripBand{1000, 697}, false, std::nullopt, 0},
        {"blank both times but the band is gone: sent again", 1, -40500, -40400, none, false,
         StripBand{40500, 697}, 0},
    };
    for (const Case& c : cases) {
        const StripStep s = PlanStripStep(0, kView, kImage, c.factor, c.top, c.drawnTop, c.onServer);
        EXPECT_EQ(s.keep, c.keep) << c.what;
        EXPECT_EQ(s.upload, c.upload) << c.what;
        if (!c.keep) {
            EXPECT_EQ(s.copyFromRow, c.copyFromRow) << c.what;
        }
    }
}

TEST(StripBand, AViewStartingLowerShiftsTheRowsShown) {
    // The opening shows view rows 20..204: the first image row shown is 20 - top.
    const StripStep s = PlanStripStep(20, 185, 40000, 2, 5, std::nullopt, std::nullopt);
    ASSERT_TRUE(s.upload);
    EXPECT_EQ(s.upload->first, 15);
    EXPECT_EQ(s.copyFromRow, 0);
}

TEST(StripBand, APictureHeldWholeIsSentOnceForEveryStepOfItsWay) {
    // A 20-cell name (640 rows) through a 192-row opening, at the board's sizes: from just below
    // the opening up until it has gone at the top and one opening further, then again from below,
    // as the scroll steps move it.
    constexpr int kView = 192, kImage = 640;
    for (int factor : {1, 2, 4}) {
        const std::optional<StripBand> whole = board::WholeStripBand(kView, kImage, factor);
        ASSERT_EQ(whole, (StripBand{-kView, kImage + 2 * kView})) << factor;
        std::optional<StripBand> onServer;
        std::optional<int> drawnTop;
        int uploads = 0, copies = 0;
        for (int n = 0, top = kView; n < 2 * (kImage + 2 * kView); ++n) {
            const StripStep s = PlanStripStep(0, kView, kImage, factor, top, drawnTop, onServer);
            if (s.upload) {
                ++uploads;
                onServer = s.upload;
            }
            if (!s.keep) {
                ++copies;
                // Rows the opening shows, on the pixmap: inside it, and the picture's own rows
                // where it shows them (row 0 of the pixmap is back colour).
                ASSERT_GE(s.copyFromRow, 0) << factor << " " << top;
                ASSERT_LE(s.copyFromRow + kView * factor, whole->rows * factor) << factor << " " << top;
                const bool shown = top < kView && top + kImage > 0;
                if (shown) {
                    ASSERT_EQ(s.copyFromRow, (kView - top) * factor) << factor << " " << top;
                }
            }
            drawnTop = top;
            top = top - 1 + kImage <= -kView ? kView : top - 1;
        }
        EXPECT_EQ(uploads, 1) << factor;
        // Every step the picture shows, and the one after it has gone, copies; the rest keep.
        EXPECT_EQ(copies, 2 * (kImage + kView) + 1) << factor;
    }
}

TEST(StripBand, OnlyAPictureWithinTheBudgetIsHeldWhole) {
    struct Case {
        int image, factor;
        bool whole;
    };
    for (const Case& c : {Case{640, 1, true}, Case{640, 4, true}, Case{30000, 1, true}, Case{32767, 1, false},
                          Case{2048 - 384, 4, true}, Case{2048 - 383, 4, false}, Case{640, 9, false}}) {
        EXPECT_EQ(board::WholeStripBand(192, c.image, c.factor).has_value(), c.whole)
            << c.image << " x" << c.factor;
    }
}

} // namespace
