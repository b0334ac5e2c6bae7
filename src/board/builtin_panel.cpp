#include "board/builtin_panel.h"

#include "board/board_layout.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRect>
#include <QResource>
#include <QString>
#include <QtGlobal>

namespace board {
namespace {

constexpr int kWidth = 711;
constexpr int kHeight = 226;

using layout::kCellCount;
using layout::kLampCount;
// A lit lamp beside cell n means the cell shows the fare of ticket n + 40.
constexpr int kLampTicketOffset = 40;

// The window's controls cover these places at run time (0-based here), so everything printed keeps
// clear of them: a glyph peeking out from under a cell would look like a misprint.
QRect cellRect(int index) {
    return layout::Pixels(layout::Cell(index + 1));
}
QRect lampRect(int index) {
    return layout::Pixels(layout::Lamp(index + 1));
}
QRect stripRect() {
    return layout::Pixels(layout::kStrip);
}

// Palette: a blackened steel face, a faintly lighter recessed tray for the fare grid, cream print
// like screen-printed enamel, and a signal red for the lamp numbers so they read as belonging to
// the lamps rather than to the grid.
const QColor kFaceTop(0x1d, 0x1e, 0x23);
const QColor kFaceBottom(0x10, 0x11, 0x14);
const QColor kTrayTop(0x25, 0x27, 0x2d);
const QColor kTrayBottom(0x19, 0x1a, 0x1f);
const QColor kBevelLight(0x44, 0x46, 0x4d);
const QColor kBevelDark(0x05, 0x05, 0x07);
const QColor kWell(0x04, 0x04, 0x05);
const QColor kPrint(0xf2, 0xec, 0xda);
const QColor kLampPrint(0xff, 0x5a, 0x46);

constexpr int kTicketNumberPx = 12;
constexpr int kLampNumberPx = 8;
// Ticket numbers sit a little left of the cell's middle, in every row alike, so a two-digit number
// keeps a clear gap before the lamp number printed at the cell's right end.
constexpr int kTicketNumberShift = -3;
constexpr int kLegendPx = 15;

QFont numeralFont(int pixelSize, bool condensed) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(true);
    if (condensed) {
        f.setStretch(QFont::Condensed);
    }
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont legendFont() {
    QFont f(QStringLiteral("IPAGothic"));
    f.setPixelSize(kLegendPx);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Draws text so that its ink (not its advance box) is centred on x; the baseline lands on a whole
// pixel so the stems stay sharp.
void drawCentred(QPainter& p, const QString& text, qreal centreX, int baseline) {
    const QRectF ink = QFontMetricsF(p.font()).tightBoundingRect(text);
    const qreal x = qRound(centreX - (ink.left() + ink.width() / 2));
    p.drawText(QPointF(x, baseline), text);
}

// Inset edge: dark along the top and left, light along the bottom and right, as if pressed in.
void drawRecess(QPainter& p, const QRect& r) {
    p.setPen(kBevelDark);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(kBevelLight);
    p.drawLine(r.bottomLeft() + QPoint(1, 0), r.bottomRight());
    p.drawLine(r.topRight() + QPoint(0, 1), r.bottomRight());
}

void drawRaise(QPainter& p, const QRect& r) {
    p.setPen(kBevelLight);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(kBevelDark);
    p.drawLine(r.bottomLeft() + QPoint(1, 0), r.bottomRight());
    p.drawLine(r.topRight() + QPoint(0, 1), r.bottomRight());
}

void drawFace(QPainter& p) {
    QLinearGradient g(0, 0, 0, kHeight);
    g.setColorAt(0.0, kFaceTop);
    g.setColorAt(1.0, kFaceBottom);
    p.fillRect(QRect(0, 0, kWidth, kHeight), g);
    drawRaise(p, QRect(0, 0, kWidth, kHeight).adjusted(0, 0, -1, -1));
}

// The strip is a lit display sitting in a black window cut into the face.
QRect wellRect() {
    return stripRect().adjusted(-4, -4, 4, 4);
}

// The tray spans the legends and the whole grid, so the labels visibly belong to it.
QRect trayRect() {
    const QRect grid = cellRect(0).united(cellRect(kCellCount - 1)).united(lampRect(0)).united(lampRect(9));
    return QRect(QPoint(wellRect().right() + 6, grid.top() - 12),
                 QPoint(grid.right() + 8, grid.bottom() + 8));
}

void drawTray(QPainter& p) {
    const QRect r = trayRect();
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0.0, kTrayTop);
    g.setColorAt(1.0, kTrayBottom);
    p.fillRect(r, g);
    drawRecess(p, r);
}

void drawStripWell(QPainter& p) {
    const QRect r = wellRect();
    p.fillRect(r, kWell);
    drawRecess(p, r.adjusted(-1, -1, 1, 1));
}

// One character under the other, each centred on the column; a space leaves its place empty.
void drawVertical(QPainter& p, const QString& text, qreal centreX, int middle, int pitch) {
    const int top = middle - pitch * static_cast<int>(text.size()) / 2;
    const QFontMetricsF fm(p.font());
    int baseline = top + qRound(fm.ascent());
    for (const QChar c : text) {
        if (!c.isSpace()) {
            drawCentred(p, QString(c), centreX, baseline);
        }
        baseline += pitch;
    }
}

void drawLegends(QPainter& p) {
    p.setFont(legendFont());
    p.setPen(kPrint);
    const qreal centreX = (trayRect().left() + cellRect(0).left()) / 2.0;
    const int pitch = kLegendPx + 2;

    // Each legend is centred on the rows it names: the ticket-number lines above, the fares below.
    const QString upper = QStringLiteral("整理券番号");
    const int upperMid = (lampRect(0).top() + cellRect(10).bottom()) / 2;
    drawVertical(p, upper, centreX, upperMid, pitch);

    const QString lower = QStringLiteral("運　賃");
    const int lowerMid = (cellRect(20).top() + cellRect(30).bottom()) / 2;
    drawVertical(p, lower, centreX, lowerMid, pitch);
}

void drawTicketNumbers(QPainter& p) {
    p.setFont(numeralFont(kTicketNumberPx, false));
    p.setPen(kPrint);
    for (int i = 0; i < kCellCount; ++i) {
        const QRect cell = cellRect(i);
        drawCentred(p, QString::number(i + 1), cell.left() + cell.width() / 2.0 + kTicketNumberShift,
                    cell.top() - 3);
    }
}

void drawLampNumbers(QPainter& p) {
    p.setFont(numeralFont(kLampNumberPx, true));
    p.setPen(kLampPrint);
    const QFontMetricsF fm(p.font());
    for (int i = 0; i < kLampCount; ++i) {
        const QRect lamp = lampRect(i);
        const QString text = QString::number(i + 1 + kLampTicketOffset);
        const QRectF ink = fm.tightBoundingRect(text);
        // Right-aligned against the lamp, digits vertically centred on it.
        const qreal x = qRound(lamp.left() - 1 - ink.right());
        const int baseline = qRound(lamp.top() + lamp.height() / 2.0 - (ink.top() + ink.height() / 2));
        p.drawText(QPointF(x, baseline), text);
    }
}

QImage render(bool withText) {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    drawFace(p);
    drawTray(p);
    drawStripWell(p);
    if (withText) {
        p.setRenderHint(QPainter::TextAntialiasing, true);
        drawLegends(p);
        drawTicketNumbers(p);
        drawLampNumbers(p);
    }
    p.end();
    return img;
}

} // namespace

QImage BuiltinPanelPicture() {
    // Fonts need the application's font database; without one, hand back the bare face rather than
    // crash, and do not cache it so a later call made under an application gets the full picture.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        qWarning("BuiltinPanelPicture: no QGuiApplication, drawing the face without print");
        return render(false);
    }
    static const QImage picture = [] {
        // Raw 32-bit pixels, row after row, stored uncompressed: nothing to decode.
        const QResource baked(QStringLiteral(":/board/builtin_panel.rgb32"));
        if (baked.isValid() && baked.compressionAlgorithm() == QResource::NoCompression &&
            baked.size() == qint64{kWidth} * kHeight * 4)
            return QImage(baked.data(), kWidth, kHeight, kWidth * 4, QImage::Format_RGB32);
        return render(true);
    }();
    return picture;
}

QImage RenderBuiltinPanel() {
    return render(true);
}

} // namespace board
