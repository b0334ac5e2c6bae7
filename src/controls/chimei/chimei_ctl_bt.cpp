#include "controls/chimei/chimei_ctl_bt.h"

#include "platform/colors.h"

#include <QPainter>

ChimeiCtl_BT::ChimeiCtl_BT(QWidget* parent) : QWidget(parent) {}

void ChimeiCtl_BT::SetChimei(const QString& name) {
    name_ = name;
    update();
}

void ChimeiCtl_BT::setBackColor(quint32 c) {
    backColor_ = c;
    update();
}

void ChimeiCtl_BT::setForeColor(quint32 c) {
    foreColor_ = c;
    update();
}

void ChimeiCtl_BT::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), colors::toQColor(backColor_));
    QFont f(QStringLiteral("IPAGothic"));
    f.setPixelSize(std::max(8, width() - 6));
    p.setFont(f);
    p.setPen(colors::toQColor(foreColor_));
    const int step = f.pixelSize() + 2;
    int y = 2;
    for (const QChar c : name_) {
        if (y + step > height())
            break;
        p.drawText(QRect(0, y, width(), step), Qt::AlignHCenter | Qt::AlignVCenter, QString(c));
        y += step;
    }
}
