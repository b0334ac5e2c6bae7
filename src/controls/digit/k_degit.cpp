#include "controls/digit/k_degit.h"

#include "platform/colors.h"
#include "platform/twips.h"

#include <QPainter>

K_Degit::K_Degit(QWidget* parent) : QWidget(parent) {
    // Four digits of the smallest size class, 195 x 300 twips each.
    resize(twips::size(195 * keta_, 300));
}

void K_Degit::setValue(const QVariant& v) {
    value_ = v;
    redraw();
}

void K_Degit::setDegitStyle(qint16 s) {
    style_ = s;
    redraw();
}

void K_Degit::setKeta(qint16 k) {
    keta_ = (k <= 0 || k >= 16) ? 4 : k;
    resize(twips::size(195 * keta_, 300));
    redraw();
}

void K_Degit::setZeroMode(qint16 m) {
    zeroMode_ = m >= 4 ? 0 : m;
}

void K_Degit::setShift(qint16 s) {
    if (s > keta_ - 1)
        s = static_cast<qint16>(keta_ - 1);
    shift_ = s < 0 ? 0 : s;
}

void K_Degit::setFillZero(qint16 f) {
    fillZero_ = f > keta_ ? keta_ : f;
}

void K_Degit::setBackColor(quint32 c) {
    backColor_ = c;
    redraw();
}

void K_Degit::setBaseForeColor(quint32 c) {
    baseForeColor_ = c;
    redraw();
}

void K_Degit::setDegitForeColor(quint32 c) {
    degitForeColor_ = c;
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

void K_Degit::redraw() {
    if (image_.size() != size())
        image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(colors::toQColor(backColor_));
    QString text = value_.toString();
    if (zeroMode_ == 0 && (text == QLatin1String("0") || text.isEmpty()))
        text.clear();
    text = text.right(keta_);
    QPainter p(&image_);
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(std::max(8, height() - 4));
    f.setBold(true);
    p.setFont(f);
    p.setPen(colors::toQColor(degitForeColor_));
    p.drawText(image_.rect().adjusted(0, 0, -1, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    p.end();
    update();
}

void K_Degit::paintEvent(QPaintEvent*) {
    if (image_.size() != size())
        redraw();
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void K_Degit::mouseDoubleClickEvent(QMouseEvent*) {
    emit DblClick();
}
