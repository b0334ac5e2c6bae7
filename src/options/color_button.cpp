#include "options/color_button.h"

#include "platform/colors.h"

#include <QPainter>
#include <QStyleOptionButton>

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent) {
    setText(QString());
}

void ColorButton::setBackColor(quint32 c) {
    if (c == color_)
        return;
    color_ = c;
    update();
    emit BackColorChanged(c);
}

void ColorButton::paintEvent(QPaintEvent* e) {
    QPushButton::paintEvent(e);
    QPainter p(this);
    p.fillRect(rect().adjusted(3, 3, -3, -3), colors::toQColor(color_));
}
