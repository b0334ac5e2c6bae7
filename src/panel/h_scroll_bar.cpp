#include "panel/h_scroll_bar.h"

#include "platform/vb_error.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cstdlib>
#include <qdrawutil.h>

namespace {

// Qt's scroll bar turns its keys round (left adds), as its wheel needs; the keys here go the way
// they point, as the arrows do. The thumb is drawn as a raised button on a light trough, so that it
// is found at a glance.
class PointingKeysBar final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* e) override {
        QScrollBar::paintEvent(e);
        QStyleOptionSlider o;
        initStyleOption(&o);
        const auto part = [&](QStyle::SubControl sc) {
            return style()->subControlRect(QStyle::CC_ScrollBar, &o, sc, this);
        };
        QPainter p(this);
        const QColor trough(232, 232, 232);
        p.fillRect(part(QStyle::SC_ScrollBarAddPage), trough);
        p.fillRect(part(QStyle::SC_ScrollBarSubPage), trough);
        const QRect thumb = part(QStyle::SC_ScrollBarSlider);
        if (thumb.isValid() && isEnabled()) {
            const QBrush face(QColor(176, 176, 176));
            qDrawWinPanel(&p, thumb, palette(), false, &face);
        }
    }

    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Left:
            triggerAction(SliderSingleStepSub);
            break;
        case Qt::Key_Right:
            triggerAction(SliderSingleStepAdd);
            break;
        case Qt::Key_Home:
            triggerAction(SliderToMinimum);
            break;
        case Qt::Key_End:
            triggerAction(SliderToMaximum);
            break;
        default:
            QScrollBar::keyPressEvent(e);
            return;
        }
        e->accept();
    }
};

} // namespace

void useLightScrollBarLook(QScrollBar* bar) {
    // The panel's own colours (black, white text) would draw the thumb black on black. Made once
    // per style: the panel's ten bars all take the same colours.
    static QString madeFor;
    static QPalette light;
    if (madeFor.isEmpty() || madeFor != bar->style()->name()) {
        madeFor = bar->style()->name();
        light = bar->style()->standardPalette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            // A light trough, a darker raised thumb and arrow buttons.
            light.setColor(g, QPalette::Window, QColor(236, 236, 236));
            light.setColor(g, QPalette::Button, QColor(176, 176, 176));
            light.setColor(g, QPalette::ButtonText, QColor(0, 0, 0));
            light.setColor(g, QPalette::WindowText, QColor(0, 0, 0));
        }
    }
    bar->setPalette(light);
    bar->setAutoFillBackground(true);
}

HScrollBar::HScrollBar(QWidget* parent) : QWidget(parent), bar_(new PointingKeysBar(Qt::Horizontal, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar_);
    // The drawn bar counts from its left end in the usual direction, so that arrows, trough, thumb,
    // keys and wheel all keep their usual sense; the value is mapped onto the ends here.
    useLightScrollBarLook(bar_);
    connect(bar_, &QScrollBar::valueChanged, this, &HScrollBar::Change);
}

void HScrollBar::setEnds(int min, int max) {
    const int kept = std::clamp(Value(), std::min(min, max), std::max(min, max));
    min_ = min;
    max_ = max;
    const QSignalBlocker quiet(bar_);
    bar_->setRange(0, std::abs(max - min));
    bar_->setValue(std::abs(kept - min));
}

int HScrollBar::Value() const {
    return min_ + direction() * bar_->value();
}

void HScrollBar::setValue(int value) {
    if (value < std::min(min_, max_) || value > std::max(min_, max_))
        vb::raise(vb::InvalidPropertyValue);
    bar_->setValue(std::abs(value - min_));
}

void HScrollBar::setSmallChange(int step) {
    bar_->setSingleStep(step);
}

void HScrollBar::setLargeChange(int step) {
    bar_->setPageStep(step);
}
