#include "panel/digit_list.h"

#include "panel/h_scroll_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Narrow arrows, so that a list a few pixels wide still shows its digit whole.
class SmallArrows final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;
    QSize sizeHint() const override { return {12, QScrollBar::sizeHint().height()}; }
};

// What assistive tools are told of a list: a list whose value is the chosen digit.
class DigitListAccessible final : public QAccessibleWidget {
public:
    explicit DigitListAccessible(DigitList* list) : QAccessibleWidget(list, QAccessible::List) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return static_cast<const DigitList*>(widget())->SelectedText();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (className == QLatin1String("DigitList"))
        if (auto* list = qobject_cast<DigitList*>(object))
            return new DigitListAccessible(list);
    return nullptr;
}

} // namespace

DigitList::DigitList(QWidget* parent) : QFrame(parent), arrows_(new SmallArrows(Qt::Vertical, this)) {
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    static const bool accessible = (QAccessible::installFactory(accessibleFor), true);
    Q_UNUSED(accessible);

    // One digit in view: the arrows' value is the digit shown, a page is one digit.
    arrows_->setRange(0, kCount - 1);
    arrows_->setPageStep(1);
    useLightScrollBarLook(arrows_);
    arrows_->installEventFilter(this);
    // An arrow or a click beside it scrolls the one row: the digit that comes into view is chosen.
    connect(arrows_, &QScrollBar::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderNoAction)
            selectByUser(arrows_->sliderPosition());
    });
    connect(arrows_, &QScrollBar::valueChanged, this, [this] { update(field()); });

    // A white field with the chosen digit marked, also while another control has the focus.
    QPalette p = palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Base, Qt::white);
        p.setColor(g, QPalette::Text, Qt::black);
        p.setColor(g, QPalette::Highlight, QColor(0, 0, 128));
        p.setColor(g, QPalette::HighlightedText, Qt::white);
        p.setColor(g, QPalette::WindowText, QColor(128, 128, 128));
    }
    setPalette(p);
}

int DigitList::TopIndex() const {
    return arrows_->value();
}

void DigitList::setListIndex(int index) {
    if (index < 0 || index >= kCount) {
        selected_ = -1;
        current_ = -1;
        update(field());
        return;
    }
    choose(index);
}

QString DigitList::SelectedText() const {
    return selected_ < 0 ? QString() : QString::number(selected_);
}

QRect DigitList::field() const {
    const int f = frameWidth();
    return {f, f, width() - 2 * f - arrows_->width(), height() - 2 * f};
}

void DigitList::choose(int index) {
    selected_ = index;
    current_ = index;
    arrows_->setValue(index);
    update(field());
}

void DigitList::selectByUser(int index) {
    const int before = selected_;
    setListIndex(std::clamp(index, 0, kCount - 1));
    if (selected_ != before)
        emit Click();
}

void DigitList::stepBy(int steps) {
    // From the digit shown when none is chosen yet.
    selectByUser((selected_ >= 0 ? selected_ : TopIndex()) + steps);
}

int DigitList::moveTarget(int key) const {
    if (current_ < 0)
        return 0;
    switch (key) {
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return kCount - 1;
    case Qt::Key_PageUp:
        return std::max(current_ - 1, 0);
    default:
        return std::min(current_ + 1, kCount - 1);
    }
}

void DigitList::keyPressEvent(QKeyEvent* e) {
    const int before = selected_;
    if (e->matches(QKeySequence::Copy) && current_ >= 0)
        QGuiApplication::clipboard()->setText(QString::number(current_));
    switch (e->key()) {
    case Qt::Key_Up:
        stepBy(-1);
        return;
    case Qt::Key_Down:
        stepBy(1);
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // A key that would not move leaves the key to the panel.
        if (const int to = moveTarget(e->key()); to != current_)
            choose(to);
        else
            e->ignore();
        break;
    case Qt::Key_Space:
    case Qt::Key_Select:
        // Selects the current digit, even when another one is shown; Ctrl unselects it.
        if (current_ >= 0 && (e->modifiers() & Qt::ControlModifier) && selected_ == current_)
            selected_ = -1;
        else
            selected_ = current_;
        update(field());
        if (e->key() == Qt::Key_Space)
            typeSearch(e->text());
        break;
    // The route keys, and those a list does not take, go on to the panel.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_F2:
        e->ignore();
        return;
    default:
        if (e->matches(QKeySequence::SelectAll))
            break; // one digit is all there is
        if (!e->text().isEmpty() &&
            !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            typeSearch(e->text());
        else
            e->ignore();
        break;
    }
    if (selected_ != before)
        emit Click();
}

void DigitList::typeSearch(const QString& text) {
    const bool timed = typedAt_.isValid();
    const qint64 since = timed ? typedAt_.restart() : 0;
    if (!timed)
        typedAt_.start();
    if (text.isEmpty() || !timed || since > QApplication::keyboardInputInterval())
        typed_ = text;
    else
        typed_ += text;
    // Each entry is one character: a text of more than one names none.
    if (typed_.size() != 1 || typed_[0] < u'0' || typed_[0] > u'9')
        return;
    currentTyped_ = true;
    choose(typed_[0].unicode() - u'0');
}

void DigitList::wheelEvent(QWheelEvent* e) {
    // One digit per notch, up towards 0.
    wheelAngle_ += e->angleDelta().y();
    const int notches = wheelAngle_ / 120;
    wheelAngle_ -= notches * 120;
    if (notches != 0)
        stepBy(-notches);
    e->accept();
}

void DigitList::press(const QMouseEvent* e) {
    const int at = TopIndex();
    pressed_ = at;
    current_ = at;
    selected_ = (e->modifiers() & Qt::ControlModifier) && selected_ == at ? -1 : at;
    update(field());
}

// The mouse works on the digit; on the frame round it, it is the panel's.
void DigitList::mousePressEvent(QMouseEvent* e) {
    if (!field().contains(e->position().toPoint())) {
        pressed_ = -1;
        e->ignore();
        return;
    }
    press(e);
}

void DigitList::mouseReleaseEvent(QMouseEvent* e) {
    const bool endsDoubleClick = releaseEndsDoubleClick_;
    releaseEndsDoubleClick_ = false;
    if (!field().contains(e->position().toPoint())) {
        if (pressed_ < 0)
            e->ignore();
        return;
    }
    if (pressed_ == TopIndex() && !endsDoubleClick && e->button() == Qt::LeftButton)
        emit Click();
}

void DigitList::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!field().contains(e->position().toPoint())) {
        e->ignore();
        return;
    }
    // The second press of a double click on the same digit changes nothing more, nor does its
    // release click again.
    if (pressed_ != TopIndex())
        press(e);
    else
        releaseEndsDoubleClick_ = true;
}

void DigitList::focusInEvent(QFocusEvent* e) {
    // Tabbing in marks the first digit as the one the keys start from.
    if (current_ < 0 && !currentTyped_ && e->reason() != Qt::MouseFocusReason)
        current_ = 0;
    QFrame::focusInEvent(e);
    update(field());
}

void DigitList::focusOutEvent(QFocusEvent* e) {
    QFrame::focusOutEvent(e);
    update(field());
}

bool DigitList::eventFilter(QObject* watched, QEvent* e) {
    if (watched == arrows_ && e->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(e));
        return true;
    }
    return QFrame::eventFilter(watched, e);
}

void DigitList::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    const int f = frameWidth();
    const int w = arrows_->sizeHint().width();
    arrows_->setGeometry(width() - f - w, f, w, height() - 2 * f);
}

void DigitList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    const QRect digit = field();
    p.fillRect(digit, palette().brush(QPalette::Base));

    // The digit in view, drawn as a list draws its item.
    const int shown = TopIndex();
    QStyleOptionViewItem o;
    o.initFrom(this);
    o.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (!hasFocus())
        o.state &= ~QStyle::State_Active;
    if (shown == selected_)
        o.state |= QStyle::State_Selected;
    if (hasFocus() && shown == current_)
        o.state |= QStyle::State_HasFocus;
    if (isEnabled())
        o.palette.setCurrentColorGroup(QPalette::Normal);
    o.font = font();
    const int icon = style()->pixelMetric(QStyle::PM_ListViewIconSize, nullptr, this);
    o.decorationSize = QSize(icon, icon);
    o.decorationPosition = QStyleOptionViewItem::Left;
    o.decorationAlignment = Qt::AlignCenter;
    o.displayAlignment = Qt::AlignCenter;
    o.textElideMode = Qt::ElideNone;
    o.showDecorationSelected = style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, this);
    o.locale = locale();
    o.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    o.widget = this;
    o.styleObject = nullptr;
    o.features = QStyleOptionViewItem::HasDisplay;
    o.text = QString::number(shown);
    o.rect = QRect(QPoint(0, 0), digit.size());
    p.translate(digit.topLeft());
    style()->drawControl(QStyle::CE_ItemViewItem, &o, &p, this);
}
