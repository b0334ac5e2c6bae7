// The board enlarged and full screen: drawn at whole factors, clicks reaching the 1x controls,
// the size remembered in the board's own file and never in the settings file.
#include "board/form1.h"
#include "controls/digit/k_degit.h"
#include "panel/frm_ctl.h"
#include "platform/colors.h"
#include "settings/mdl_ini_io.h"
#include "settings/settings_location.h"
#include "settings/settings_record.h"
#include "support/session_fixture.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

class BoardZoom : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        startProgram();
    }
    void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QCoreApplication::sendEvent(w, &press);
    }
    QString zoomFile() const { return dir.filePath(QStringLiteral("config/604/board.ini")); }
};

TEST_F(BoardZoom, ThePictureIsDrawnOverGreyAndTheRestOfTheFaceIsGrey) {
    // A corner of the face away from every control: (2, 2) lies on the picture, (2, 224) below a
    // picture 220 pixels high.
    const QRgb grey = qRgb(128, 128, 128);
    struct Case {
        QImage::Format format;
        QColor fill;
        QRgb onPicture;
    };
    // A translucent picture shows the grey through it.
    for (const Case& c : {Case{QImage::Format_RGB32, QColor(0, 0, 255), qRgb(0, 0, 255)},
                          Case{QImage::Format_ARGB32, QColor(0, 0, 0, 0), grey}}) {
        QImage picture(711, 220, c.format);
        picture.fill(c.fill);
        board().setPicture(picture);
        for (int f = 1; f <= 2; ++f) {
            board().setZoom(f);
            const QImage shown = board().grab().toImage();
            EXPECT_EQ(shown.pixel(2 * f, 2 * f), c.onPicture) << f;
            EXPECT_EQ(shown.pixel(2 * f, 224 * f), grey) << f;
        }
        board().setZoom(1);
    }
}

TEST_F(BoardZoom, APictureInAnyImageFormatShowsTheSamePixelsAsItsFullColourCopy) {
    // A translucent, patterned picture; each format's own version of it is the reference, as a
    // plain 32-bit picture. Changes of two cells far apart repaint the face in several rectangles.
    QImage pattern(711, 226, QImage::Format_ARGB32);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, qRgba(x % 256, y, (x * y) % 256, 55 + (x + y) % 200));
    auto shown = [&](const QImage& picture) {
        board().setPicture(picture);
        board().Degit[1]->setValue(8);
        board().Degit[40]->setValue(5);
        QCoreApplication::processEvents();
        const QImage whole = board().grab().toImage().convertToFormat(QImage::Format_RGB32);
        board().Degit[1]->setValue(12);
        board().Degit[40]->setValue(7);
        QCoreApplication::processEvents();
        return std::pair{whole, board().grab().toImage().convertToFormat(QImage::Format_RGB32)};
    };
    for (const QImage::Format format : {QImage::Format_RGB888, QImage::Format_Indexed8,
                                        QImage::Format_Grayscale8, QImage::Format_ARGB4444_Premultiplied,
                                        QImage::Format_RGBA8888, QImage::Format_ARGB32_Premultiplied}) {
        const QImage picture = pattern.convertToFormat(format);
        const auto expected = shown(picture.convertToFormat(
            picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32));
        const auto got = shown(picture);
        EXPECT_EQ(got.first, expected.first) << format;
        EXPECT_EQ(got.second, expected.second) << format << ", after two cells changed";
        // And what the two changes repainted is what the whole face drawn afresh shows.
        QImage fresh(711, 227, QImage::Format_RGB32);
        QPainter p(&fresh);
        board().face()->render(&p, QPoint(), QRegion(),
                               QWidget::DrawWindowBackground | QWidget::DrawChildren);
        p.end();
        EXPECT_EQ(got.second, fresh) << format;
    }
}

TEST_F(BoardZoom, EnlargedBoardDrawsSegmentsLargerAndThePictureInWholeBlocks) {
    const QRgb lit = colors::toQColor(0x72D2F8).rgb();
    board().Degit[1]->setValue(8);
    const QImage one = board().grab().toImage();
    ASSERT_EQ(one.size(), QSize(711, 227));
    // A lit 2 x 2 square of a segment of cell 1: its centre is inside the segment at every size.
    const QRect cell = board().Degit[1]->geometry();
    auto litAround = [&](int x, int y) {
        return one.pixel(x, y) == lit && one.pixel(x + 1, y) == lit && one.pixel(x, y + 1) == lit &&
               one.pixel(x + 1, y + 1) == lit;
    };
    QPoint seg(-1, -1);
    for (int y = cell.top() + 1; y < cell.bottom() && seg.x() < 0; ++y)
        for (int x = cell.left() + 1; x < cell.right(); ++x)
            if (litAround(x, y)) {
                seg = QPoint(x, y);
                break;
            }
    ASSERT_GE(seg.x(), 0) << "cell 1 lights a segment";
    // The printed ticket number above cell 1: picture pixels with sharp edges.
    const QRect print(cell.left(), cell.top() - 14, 40, 12);
    for (int f = 2; f <= 4; ++f) {
        board().setZoom(f);
        EXPECT_EQ(board().size(), QSize(711, 227) * f);
        const QImage big = board().grab().toImage();
        ASSERT_EQ(big.size(), QSize(711, 227) * f) << f;
        EXPECT_EQ(big.pixel((seg.x() + 1) * f, (seg.y() + 1) * f), lit) << "x" << f;
        // Every picture pixel becomes a whole f x f block of its own colour: nothing smoothed.
        int wrong = 0;
        for (int y = print.top(); y <= print.bottom(); ++y)
            for (int x = print.left(); x <= print.right(); ++x)
                for (int d = 0; d < f * f; ++d)
                    wrong += big.pixel(x * f + d % f, y * f + d / f) != one.pixel(x, y);
        EXPECT_EQ(wrong, 0) << "x" << f;
    }
    // A later change on the face reaches the enlarged window.
    board().Degit[1]->setValue(QStringLiteral(" "));
    EXPECT_NE(board().grab().toImage().pixel((seg.x() + 1) * 4, (seg.y() + 1) * 4), lit);
}

// At its own size the board shows the face window's own pixels: every change of the face reaches
// them, those made while the board was enlarged included, and they are the face drawn afresh.
TEST_F(BoardZoom, AtItsOwnSizeTheBoardShowsEveryChangeOfTheFace) {
    auto drawnAfresh = [&] {
        QImage face(711, 227, QImage::Format_RGB32);
        face.fill(Qt::black);
        QPainter p(&face);
        board().face()->render(&p, QPoint(), QRegion(),
                               QWidget::DrawWindowBackground | QWidget::DrawChildren);
        return face;
    };
    auto shown = [&] {
        QCoreApplication::processEvents();
        return board().grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    board().Degit[1]->setValue(8);
    EXPECT_EQ(shown(), drawnAfresh()) << "a change at x1";
    board().setZoom(2);
    board().Degit[1]->setValue(123);
    board().Degit[40]->setValue(5);
    shown();
    board().setZoom(1);
    EXPECT_EQ(shown(), drawnAfresh()) << "changes made at x2, back at x1";
    board().Degit[40]->setValue(QStringLiteral(" "));
    EXPECT_EQ(shown(), drawnAfresh()) << "and a change after them";
}

TEST_F(BoardZoom, ClicksReachTheCellUnderThemAtEverySize) {
    int dialogs_shown = 0;
    dialogs.onModal = [&](QDialog*) {
        ++dialogs_shown;
        return 0;
    };
    board().setZoom(3);
    QSignalSpy cell13(board().Degit[13], &K_Degit::DblClick);
    QSignalSpy cell14(board().Degit[14], &K_Degit::DblClick);
    // The last window pixel of cell 13's enlarged right edge is still cell 13.
    const QRect c = board().Degit[13]->geometry();
    QTest::mouseDClick(&board(), Qt::LeftButton, {}, QPoint(c.right() * 3 + 2, c.center().y() * 3));
    EXPECT_EQ(cell13.count(), 1);
    EXPECT_EQ(cell14.count(), 0);
    EXPECT_EQ(dialogs_shown, 1) << "the cell's settings dialog opened";
    // A press on a cell does not drag; a press on the face between the cells does.
    board().move(40, 30);
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), board().mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&board(), &e);
    };
    send(QEvent::MouseButtonPress, c.center() * 3, Qt::LeftButton);
    send(QEvent::MouseMove, c.center() * 3 + QPoint(50, 50), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, c.center() * 3 + QPoint(50, 50), Qt::NoButton);
    EXPECT_EQ(board().pos(), QPoint(40, 30));
    send(QEvent::MouseButtonPress, QPoint(900, 360), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(950, 380), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(950, 380), Qt::NoButton);
    EXPECT_EQ(board().pos(), QPoint(90, 50));
}

TEST_F(BoardZoom, SizeIsRememberedInItsOwnFileNotInTheSettingsFile) {
    board().move(120, 45);
    mdlIniIo::WriteIniInfo();
    QFile in4(mdlIniIo::SettingsFilePath());
    ASSERT_TRUE(in4.open(QIODevice::ReadOnly));
    const QByteArray at1x = in4.readAll();
    in4.close();

    board().setZoom(4);
    EXPECT_TRUE(QFile::exists(zoomFile()));
    mdlIniIo::WriteIniInfo();
    ASSERT_TRUE(in4.open(QIODevice::ReadOnly));
    EXPECT_EQ(in4.readAll(), at1x) << "the same bytes at x4: the place stays in the board's own terms";
    in4.close();
    settings::SettingsRecord r;
    board().GetFormInfo(r);
    EXPECT_EQ(r.BoardLeft, 120 * 15);

    // The next start comes up at x4.
    session.reset();
    session = std::make_unique<app::Session>();
    startProgram();
    EXPECT_EQ(board().zoom(), 4);
    EXPECT_EQ(board().size(), QSize(2844, 908));
}

TEST_F(BoardZoom, FullScreenFromMenuAndKeysOfBothWindows) {
    board().move(70, 80);
    std::unique_ptr<QMenu> menu(board().viewMenu(nullptr));
    QAction* x2 = menu->findChild<QAction*>(QStringLiteral("mnuZoom(2)"));
    QAction* full = menu->findChild<QAction*>(QStringLiteral("mnuFullScreen"));
    ASSERT_TRUE(x2 && full);
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("mnuZoom(1)"))->isChecked());
    x2->trigger();
    EXPECT_EQ(board().zoom(), 2);

    full->trigger();
    ASSERT_TRUE(board().fullScreen());
    EXPECT_EQ(board().view(), board::FullScreenPlacement(board().size()));
    EXPECT_TRUE(board().mask().isEmpty()) << "no rounded corners on the full screen";
    settings::SettingsRecord r;
    board().GetFormInfo(r);
    EXPECT_EQ(QPoint(r.BoardLeft, r.BoardTop), QPoint(70, 80) * 15) << "the place it goes back to";
    // Escape leaves, on the board; F11 toggles, on the panel too; Ctrl+3 on the panel is a size,
    // not the keypad's 3.
    key(&board(), Qt::Key_Escape);
    EXPECT_FALSE(board().fullScreen());
    EXPECT_EQ(board().size(), QSize(1422, 454));
    EXPECT_EQ(board().pos(), QPoint(70, 80));
    key(&panel(), Qt::Key_F11);
    EXPECT_TRUE(board().fullScreen());
    key(&panel(), Qt::Key_F11);
    EXPECT_FALSE(board().fullScreen());
    const QString route = panel().Label2[0]->text();
    key(&panel(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(board().zoom(), 3);
    EXPECT_EQ(panel().Label2[0]->text(), route);
    key(&panel(), Qt::Key_Escape);
    EXPECT_EQ(board().size(), QSize(2133, 681)) << "Escape outside full screen changes nothing";
}

} // namespace
