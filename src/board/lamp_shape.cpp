#include "board/lamp_shape.h"

#include "platform/colors.h"

#include <QPainter>

LampShape::LampShape(QWidget* parent) : QWidget(parent) {
    // Clicks fall through to the board, which is dragged by its face.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LampShape::setBackColor(quint32 c) {
    if (c == backColor_)
        return;
    backColor_ = c;
    update();
}

void LampShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.setBrush(colors::toQColor(backColor_));
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
