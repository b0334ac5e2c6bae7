#include "board/builtin_panel.h"

#include "platform/twips.h"

#include <QColor>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <QResource>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

// The places the window covers with its own controls, as its layout gives them.
constexpr std::array<int, 4> kRowTopTw{540, 1290, 2055, 2805};
constexpr std::array<int, 10> kColumnLeftTw{1635, 2523, 3411, 4299, 5187, 6075, 6963, 7851, 8739, 9630};
constexpr std::array<int, 2> kLampRowTopTw{300, 1050};
constexpr std::array<int, 10> kLampLeftTw{2310, 3195, 4095, 4995, 5880, 6765, 7635, 8535, 9435, 10305};

QRect cellRect(int ticket) { // ticket 1..40
    const int i = ticket - 1;
    return twips::rect(kColumnLeftTw[i % 10], kRowTopTw[i / 10], 780, 300);
}
QRect lampRect(int lamp) { // lamp 1..20
    const int i = lamp - 1;
    return twips::rect(kLampLeftTw[i % 10], kLampRowTopTw[i / 10], 120, 120);
}
QRect stripRect() {
    return twips::rect(510, 270, 525, 2880);
}

// Print is cream (bright, neutral) or red (lamp numbers); the face itself never gets near either.
bool isLightPrint(QColor c) {
    return c.lightness() > 150 && qAbs(c.red() - c.blue()) < 60;
}
bool isRedPrint(QColor c) {
    return c.red() > 140 && c.red() > c.green() + 60;
}

int countPixels(const QImage& img, const QRect& area, const std::function<bool(QColor)>& match) {
    int n = 0;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            n += match(img.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return n;
}

class BuiltinPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance() == nullptr) {
            // Text needs a GUI application's font database; offscreen so no display is needed.
            // Never deleted: tearing it down and making another in one process is not supported.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "builtin_panel_test";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);
        }
    }

    void SetUp() override {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
            GTEST_SKIP() << "another test made a non-GUI application; fonts are unavailable";
        }
        picture_ = board::BuiltinPanelPicture();
    }

    QImage picture_;
};

TEST_F(BuiltinPanelTest, HasTheBoardSizeAndIsTheSameEveryCall) {
    ASSERT_FALSE(picture_.isNull());
    EXPECT_EQ(picture_.size(), QSize(711, 226));
    EXPECT_EQ(board::BuiltinPanelPicture(), picture_);
}

TEST_F(BuiltinPanelTest, TheCarriedPictureIsTheFaceDrawnNow) {
    // The build draws the face once; a picture that no longer matches the drawing is stale.
    EXPECT_EQ(QResource(QStringLiteral(":/board/builtin_panel.rgb32")).size(), 711 * 226 * 4);
    EXPECT_EQ(picture_, board::RenderBuiltinPanel());
}

TEST_F(BuiltinPanelTest, FontsOfThePrintAreInstalled) {
    // Without them the print falls back to whatever the system has and the face is not reproducible.
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(QStringLiteral("IPAGothic")));
    EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans")));
}

// Anything printed under a control would peek out from its edges; so each covered place must be the
// plain face: dark, and every pixel row one colour (the face only shades from top to bottom).
TEST_F(BuiltinPanelTest, NothingIsPrintedWhereTheControlsSit) {
    struct Place {
        QString name;
        QRect rect;
    };
    std::vector<Place> places{{QStringLiteral("strip"), stripRect()}};
    for (int t = 1; t <= 40; ++t) {
        places.push_back({QStringLiteral("cell %1").arg(t), cellRect(t)});
    }
    for (int l = 1; l <= 20; ++l) {
        places.push_back({QStringLiteral("lamp %1").arg(l), lampRect(l)});
    }
    for (const Place& place : places) {
        SCOPED_TRACE(place.name.toStdString());
        const QRect& r = place.rect;
        ASSERT_TRUE(picture_.rect().contains(r));
        int stray = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QRgb rowColour = picture_.pixel(r.left(), y);
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb c = picture_.pixel(x, y);
                const bool dark = qRed(c) <= 0x40 && qGreen(c) <= 0x40 && qBlue(c) <= 0x40;
                stray += (c != rowColour || !dark) ? 1 : 0;
            }
        }
        EXPECT_EQ(stray, 0);
    }
}

// Each ticket number sits in the band between its cell and the row above (or the top edge),
// within the cell's width.
TEST_F(BuiltinPanelTest, EveryTicketNumberIsPrintedAboveItsCell) {
    for (int t = 1; t <= 40; ++t) {
        SCOPED_TRACE(t);
        const QRect cell = cellRect(t);
        const int bandTop = t <= 10 ? 0 : cellRect(t - 10).bottom() + 1;
        const QRect band(QPoint(cell.left(), bandTop), QPoint(cell.right(), cell.top() - 1));
        EXPECT_GT(countPixels(picture_, band, isLightPrint), 10);
    }
}

// Numbers 41-60 are printed just left of lamps 1-20, level with the lamp; red appears nowhere else
// in the grid, so the rows without lamps carry none.
TEST_F(BuiltinPanelTest, LampNumbersStandBesideTheirLampsOnly) {
    for (int l = 1; l <= 20; ++l) {
        SCOPED_TRACE(l);
        const QRect lamp = lampRect(l);
        const QRect beside(lamp.left() - 14, lamp.top() - 2, 14, lamp.height() + 4);
        EXPECT_GT(countPixels(picture_, beside, isRedPrint), 5);
    }
    const QRect lowerRows(QPoint(0, cellRect(20).bottom() + 1), QPoint(710, 225));
    EXPECT_EQ(countPixels(picture_, lowerRows, isRedPrint), 0);
}

TEST_F(BuiltinPanelTest, StripSitsInADarkField) {
    const QRect strip = stripRect();
    const QRect field = strip.adjusted(-3, -3, 3, 3);
    int brightest = 0;
    for (int y = field.top(); y <= field.bottom(); ++y) {
        for (int x = field.left(); x <= field.right(); ++x) {
            brightest = qMax(brightest, picture_.pixelColor(x, y).lightness());
        }
    }
    EXPECT_LE(brightest, 0x10);
    // And visibly darker than the face beside it, or it would not read as a field at all.
    const int face = picture_.pixelColor(strip.left() - 12, strip.center().y()).lightness();
    EXPECT_GE(face, brightest + 8);
}

// The vertical legends fill the column between the strip's field and the first column of cells,
// one beside the upper rows and one beside the lower.
TEST_F(BuiltinPanelTest, LegendsArePrintedBetweenStripAndCells) {
    const int left = stripRect().right() + 5;
    const int right = cellRect(1).left() - 1;
    const QRect upper(QPoint(left, 0), QPoint(right, cellRect(11).bottom()));
    const QRect lower(QPoint(left, cellRect(21).top()), QPoint(right, 225));
    EXPECT_GT(countPixels(picture_, upper, isLightPrint), 100);
    EXPECT_GT(countPixels(picture_, lower, isLightPrint), 40);
}

} // namespace
