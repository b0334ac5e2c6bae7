#include "options/wrapping_button.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <type_traits>

namespace opt {
namespace {

// A check or option button whose caption wraps onto further lines when its row is too narrow, so
// that a long caption stays whole and on the control itself.
template <typename Base> class WrappingButton : public Base {
public:
    WrappingButton(const QString& text, QWidget* parent) : Base(text, parent) {
        QSizePolicy p = this->sizePolicy();
        // Free to grow vertically, or the layout would hold it to one line.
        p.setHorizontalPolicy(QSizePolicy::Preferred);
        p.setVerticalPolicy(QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        this->setSizePolicy(p);
    }

    QSize sizeHint() const override {
        return QSize(textLeft() + this->fontMetrics().horizontalAdvance(this->text()) + 4, oneLine());
    }
    QSize minimumSizeHint() const override {
        const int narrowest = textLeft() + 6 * this->fontMetrics().height();
        return QSize(std::min(sizeHint().width(), narrowest), oneLine());
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        const int room = std::max(1, w - textLeft());
        const QRect r = this->fontMetrics().boundingRect(QRect(0, 0, room, 1 << 16),
                                                         Qt::AlignLeft | Qt::TextWordWrap, this->text());
        return std::max(oneLine(), r.height() + oneLine() - this->fontMetrics().height());
    }

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }

    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        // Centred in whatever height the row gives it, like the plain buttons.
        const int top = std::max(0, (this->height() - heightForWidth(this->width())) / 2);
        const int lineTop = top + (oneLine() - this->fontMetrics().height()) / 2;
        const int side = indicator().height();
        QStyleOptionButton box = opt;
        box.rect = QRect(0, top + (oneLine() - side) / 2, indicator().width(), side);
        p.drawPrimitive(kRadio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, box);
        const QRect textRect(textLeft(), lineTop, this->width() - textLeft(), this->height() - lineTop);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        this->style()->drawItemText(&p, textRect, flags, opt.palette, this->isEnabled(), this->text(),
                                    QPalette::WindowText);
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect =
                this->fontMetrics().boundingRect(textRect, flags, this->text()).adjusted(-1, 0, 1, 1);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

private:
    static constexpr bool kRadio = std::is_same_v<Base, QRadioButton>;

    QSize indicator() const {
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        const QStyle* s = this->style();
        return kRadio ? QSize(s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, this),
                              s->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &opt, this))
                      : QSize(s->pixelMetric(QStyle::PM_IndicatorWidth, &opt, this),
                              s->pixelMetric(QStyle::PM_IndicatorHeight, &opt, this));
    }
    int textLeft() const {
        const QStyle::PixelMetric spacing =
            kRadio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing;
        return indicator().width() + this->style()->pixelMetric(spacing, nullptr, this);
    }
    int oneLine() const { return std::max(indicator().height(), this->fontMetrics().height()) + 2; }
};

// A push button whose caption breaks at its runs of full-width blanks.
class WrappingPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.text.clear();
        p.drawControl(QStyle::CE_PushButton, opt);
        const QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
        // A run of full-width blanks marks where the caption breaks; each line is centred on its own.
        static const QRegularExpression blanks(QStringLiteral("\u3000+"));
        const QString shown = text().trimmed().replace(blanks, QStringLiteral("\n"));
        style()->drawItemText(&p, r, Qt::AlignCenter | Qt::TextWordWrap, opt.palette, isEnabled(), shown,
                              QPalette::ButtonText);
    }
};

} // namespace

QRadioButton* newWrappingRadioButton(const QString& text, QWidget* parent) {
    return new WrappingButton<QRadioButton>(text, parent);
}

QCheckBox* newWrappingCheckBox(const QString& text, QWidget* parent) {
    return new WrappingButton<QCheckBox>(text, parent);
}

QPushButton* newWrappingPushButton(const QString& text, QWidget* parent) {
    return new WrappingPushButton(text, parent);
}

} // namespace opt
