#include "controls/digit/k_degit.h"

#include "controls/digit/degit_text.h"

#include "platform/colors.h"
#include "platform/twips.h"
#include "reslib/reslib.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

int faceKey(qint16 style, qint16 size, bool bold) {
    return (style == 1 || style == 2 ? style : 0) * 100 + size * 10 + (bold ? 1 : 0);
}

struct Face {
    QFont font;
    qreal baseline; // y of the baseline inside one digit position
};

QFont faceAskedFor(qint16 style, qint16 size, bool bold) {
    QFont f(K_Degit::FaceFamily(style));
    f.setPixelSize(K_Degit::DigitCell(size).height() - 2);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The three digit faces draw their "8" about 0.816 of the pixel size wide.
constexpr qreal kEightPerPixel = 0.816;

// The stretch that narrows a face whose "8" is advance pixels wide to a position width pixels wide.
int stretchFor(qreal advance, int width) {
    return advance > width ? static_cast<int>(std::floor(width * 100.0 / advance)) : 100;
}

// A face is narrowed by handing FreeType a narrower size: the size in 1/64 pixels times the stretch,
// in whole units. An unhinted advance follows that size to within its 1/64 pixel rounding, so one
// measurement of the narrowed font tells the stretch that measuring it at full width would have
// given, unless that lies within the rounding of a step.
bool stretchHolds(qreal narrowedAdvance, int pixelSize, int stretch, int width) {
    const int narrowed = pixelSize * 64 * stretch / 100;
    if (narrowed <= 0)
        return false;
    const qreal full = narrowedAdvance * pixelSize * 64 / narrowed;
    const qreal slack = 2.0 / 64;
    return stretchFor(full - slack, width) == stretch && stretchFor(full + slack, width) == stretch;
}

// The faces stand in for the three digit fonts the board was drawn with. The glyphs are sized to
// fill one digit position of the size table with a pixel to spare on each side, and squeezed to
// the position's width: digits, "8", "-" and the blank "!" share one advance in these faces, so
// every character lands on the same whole-pixel grid as the unlit "8"s.
// Each font loaded costs a font-configuration match, so the stretch is worked out from the faces'
// known width and checked on the narrowed font the cell draws with; only a face that measures
// otherwise is measured again at full width.
const Face& faceFor(qint16 style, qint16 size, bool bold) {
    static QHash<int, Face> cache;
    const int key = faceKey(style, size, bold);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    const QSize cell = K_Degit::DigitCell(size);
    QFont f = faceAskedFor(style, size, bold);
    const int pixelSize = f.pixelSize();
    const int guess = stretchFor(kEightPerPixel * pixelSize, cell.width());
    QFont narrowed = f;
    if (guess != 100)
        narrowed.setStretch(guess);
    const qreal advance = QFontMetricsF(narrowed).horizontalAdvance(QLatin1Char('8'));
    if (guess == 100 ? advance > cell.width() : !stretchHolds(advance, pixelSize, guess, cell.width())) {
        const int stretch = stretchFor(QFontMetricsF(f).horizontalAdvance(QLatin1Char('8')), cell.width());
        if (stretch != 100)
            f.setStretch(stretch);
    } else {
        f = narrowed;
    }
    const QFontMetricsF m(f);
    Face face{f, 1 + m.ascent()};
    return *cache.insert(key, face);
}

} // namespace

K_Degit::K_Degit(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resizeToDigits();
    // Until a property is set the image is the background only (pending_ starts as Blank).
}

void K_Degit::redraw() {
    // The modes that change without a redraw are taken as they are now.
    drawnModes_ = {zeroMode_, fillZero_, shift_};
    pending_ = Pending::Drawing;
    update();
}

const QImage& K_Degit::image() const {
    auto* self = const_cast<K_Degit*>(this);
    switch (pending_) {
    case Pending::None:
        break;
    case Pending::Blank: {
        // The first drawing of a new cell: no digits yet, it only clears.
        const qint16 keta = keta_;
        self->keta_ = 0;
        self->Draw(QStringLiteral("0"), 0, 0);
        self->keta_ = keta;
        break;
    }
    case Pending::Drawing:
        self->Draw(value_, baseForeColor_, degitForeColor_);
        break;
    }
    pending_ = Pending::None;
    return image_;
}

QSize K_Degit::DigitCell(qint16 degitSize) {
    switch (degitSize) {
    case 1:
        return twips::size(255, 390);
    case 2:
        return twips::size(285, 435);
    case 3:
        return twips::size(165, 225);
    default:
        return twips::size(195, 300);
    }
}

QFont K_Degit::DigitFont(qint16 degitStyle, qint16 degitSize, bool bold) {
    return faceFor(degitStyle, degitSize, bold).font;
}

QFont K_Degit::FaceAskedFor() const {
    return faceAskedFor(degitStyle_, degitSize_, digitBold_);
}

QString K_Degit::FaceFamily(qint16 degitStyle) {
    switch (degitStyle) {
    case 1:
        return QStringLiteral("DSEG7 Modern");
    case 2:
        return QStringLiteral("DSEG7 Classic"); // the board's cells: square, wide segments
    default:
        return QStringLiteral("DSEG7 Classic Mini");
    }
}

void K_Degit::resizeToDigits() {
    const QSize cell = DigitCell(degitSize_);
    resize(cell.width() * keta_, cell.height());
}

void K_Degit::setBaseForeColor(quint32 c) {
    baseForeColor_ = c;
    redraw();
}

void K_Degit::setDegitForeColor(quint32 c) {
    degitForeColor_ = c;
    redraw();
}

void K_Degit::setDegitStyle(qint16 s) {
    degitStyle_ = s;
    redraw();
}

void K_Degit::setValue(const QVariant& v) {
    value_ = v;
    redraw();
}

void K_Degit::setBackColor(quint32 c) {
    backColor_ = c;
    redraw();
}

void K_Degit::setColors(quint32 back, quint32 unlit, quint32 lit) {
    backColor_ = back;
    baseForeColor_ = unlit;
    degitForeColor_ = lit;
    redraw();
}

void K_Degit::setFillZero(qint16 f) {
    fillZero_ = f > keta_ ? keta_ : f;
}

void K_Degit::setZeroMode(qint16 m) {
    zeroMode_ = m >= 4 ? 0 : m;
}

void K_Degit::setShift(qint16 s) {
    if (s > keta_ - 1)
        s = static_cast<qint16>(keta_ - 1);
    shift_ = s < 0 ? 0 : s;
}

void K_Degit::setKeta(qint16 k) {
    keta_ = (k <= 0 || k >= 16) ? 4 : k;
    resizeToDigits();
    redraw();
}

void K_Degit::setDegitSize(qint16 s) {
    degitSize_ = (s == 1 || s == 2 || s == 3) ? s : 0;
    resizeToDigits();
    redraw();
}

void K_Degit::ResetDegit(bool nMode) {
    const qint16 shift = shift_, zeroMode = zeroMode_, fillZero = fillZero_;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(nMode ? QVariant(QString(keta_, QLatin1Char('8'))) : QVariant(QString()));
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

int32_t K_Degit::ShowSetDlg() {
    int16_t zeroMode = zeroMode_, shift = shift_, fillZero = fillZero_;
    const int32_t result = reslib::Call_dlg100(this, keta_, zeroMode, shift, fillZero);
    // Stored as handed back, without the setters' checks.
    zeroMode_ = zeroMode;
    shift_ = shift;
    fillZero_ = fillZero;
    redraw();
    return result;
}

namespace {

// Rendering the digits is most of a redraw, and a board redraws forty cells at a time with few
// distinct looks, so the unlit row and each lit glyph are rendered once and then only copied.
// Drawing a glyph image over the row composes exactly as drawing the text there would.
struct RowKey {
    int face;
    int keta;
    quint32 back, unlit;
    bool operator==(const RowKey&) const = default;
};
size_t qHash(const RowKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.face, k.keta, k.back, k.unlit);
}

struct GlyphKey {
    int face;
    char16_t c;
    quint32 lit;
    bool operator==(const GlyphKey&) const = default;
};
size_t qHash(const GlyphKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.face, k.c, k.lit);
}

const QImage& unlitRow(qint16 style, qint16 size, bool bold, int keta, quint32 back, quint32 unlit) {
    static QHash<RowKey, QImage> cache;
    const RowKey key{faceKey(style, size, bold), keta, back, unlit};
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() > 256)
        cache.clear();
    const QSize cell = K_Degit::DigitCell(size);
    QImage row(cell.width() * keta, cell.height(), QImage::Format_RGB32);
    row.fill(colors::toQColor(back));
    const Face& face = faceFor(style, size, bold);
    QPainter p(&row);
    p.setFont(face.font);
    p.setPen(colors::toQColor(unlit));
    const QString eight = QStringLiteral("8");
    for (int i = 0; i < keta; ++i)
        p.drawText(QPointF(i * cell.width(), face.baseline), eight);
    p.end();
    return *cache.insert(key, row);
}

const QImage& litGlyph(qint16 style, qint16 size, bool bold, QChar c, quint32 lit) {
    static QHash<GlyphKey, QImage> cache;
    const GlyphKey key{faceKey(style, size, bold), c.unicode(), lit};
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() > 1024)
        cache.clear();
    const QSize cell = K_Degit::DigitCell(size);
    // One digit position wide: a glyph that reaches past it is cut, as the next position's is.
    QImage glyph(cell, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    const Face& face = faceFor(style, size, bold);
    QPainter p(&glyph);
    p.setFont(face.font);
    p.setPen(colors::toQColor(lit));
    p.drawText(QPointF(0, face.baseline), QString(c));
    p.end();
    return *cache.insert(key, glyph);
}

// The same drawing as the cached images compose, straight onto a painter that enlarges it (a zoomed
// board, a high-density screen), so the segments are drawn at the larger size instead of blown up.
void paintDigits(QPainter& p, qint16 style, qint16 size, bool bold, int keta, const QString& text, int right,
                 quint32 unlit, quint32 lit) {
    const QSize cell = K_Degit::DigitCell(size);
    const Face& face = faceFor(style, size, bold);
    p.setFont(face.font);
    p.setPen(colors::toQColor(unlit));
    const QString eight = QStringLiteral("8");
    for (int i = 0; i < keta; ++i)
        p.drawText(QPointF(i * cell.width(), face.baseline), eight);
    p.setPen(colors::toQColor(lit));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('!'))
            continue;
        const int x = right - static_cast<int>(n - i) * cell.width();
        p.save();
        p.setClipRect(QRect(QPoint(x, 0), cell), Qt::IntersectClip);
        p.drawText(QPointF(x, face.baseline), QString(c));
        p.restore();
    }
}

} // namespace

void K_Degit::Draw(const QVariant& value, quint32 unlit, quint32 lit) {
    if (image_.size() != size())
        image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(colors::toQColor(backColor_));
    drawnText_.clear();
    drawnUnlit_ = unlit;
    drawnLit_ = lit;
    if (keta_ > 0) {
        const QString text =
            degit::DisplayText(value, drawnModes_.zeroMode, drawnModes_.fillZero, drawnModes_.shift)
                .right(keta_);
        drawnText_ = text;
        const int w = DigitCell(degitSize_).width();
        QPainter p(&image_);
        p.drawImage(0, 0, unlitRow(degitStyle_, degitSize_, digitBold_, keta_, backColor_, unlit));
        // Right-aligned to the cell's inner width, one character per digit position; a blank is
        // the full-width all-off glyph, so nothing is drawn for it.
        const int right = image_.width();
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = text[i];
            if (c == QLatin1Char(' ') || c == QLatin1Char('!'))
                continue;
            p.drawImage(right - static_cast<int>(n - i) * w, 0,
                        litGlyph(degitStyle_, degitSize_, digitBold_, c, lit));
        }
    }
}

void K_Degit::paintEvent(QPaintEvent*) {
    image();
    QPainter p(this);
    // Drawn from the persistent image only; a larger cell than the image shows its background.
    if (image_.size() != size())
        p.fillRect(rect(), colors::toQColor(backColor_));
    if (p.deviceTransform().m11() > 1.0 && keta_ > 0) {
        p.fillRect(QRect(QPoint(0, 0), image_.size()), colors::toQColor(backColor_));
        paintDigits(p, degitStyle_, degitSize_, digitBold_, keta_, drawnText_, image_.width(), drawnUnlit_,
                    drawnLit_);
        return;
    }
    p.drawImage(0, 0, image_);
}

void K_Degit::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    emit DblClick();
}

void K_Degit::mousePressEvent(QMouseEvent* e) {
    // The cell takes the click, so pressing it does not drag the board.
    e->accept();
}
