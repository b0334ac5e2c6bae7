#include "panel/digit_list.h"

#include "panel/h_scroll_bar.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Narrow arrows, so that a list a few pixels wide still shows its digit whole.
class SmallArrows final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;
    QSize sizeHint() const override { return {12, QScrollBar::sizeHint().height()}; }
};

} // namespace

DigitList::DigitList(QWidget* parent) : QListWidget(parent) {
    for (int d = 0; d <= 9; ++d) {
        auto* item = new QListWidgetItem(QString::number(d), this);
        item->setTextAlignment(Qt::AlignCenter);
    }
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    setFrameShape(QFrame::Box);
    setLineWidth(1);

    auto* arrows = new SmallArrows(Qt::Vertical, this);
    setVerticalScrollBar(arrows);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    useLightScrollBarLook(arrows);
    arrows->installEventFilter(this);
    // An arrow or a click beside it scrolls the one row: the digit that comes into view is chosen.
    connect(arrows, &QScrollBar::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderNoAction)
            selectByUser(verticalScrollBar()->sliderPosition());
    });
    connect(this, &QListWidget::itemClicked, this, [this] { emit Click(); });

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

int DigitList::ListIndex() const {
    const QList<QListWidgetItem*> chosen = selectedItems();
    return chosen.isEmpty() ? -1 : row(chosen.first());
}

void DigitList::setListIndex(int index) {
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentItem(nullptr);
        return;
    }
    setCurrentRow(index);
    scrollToItem(item(index), QAbstractItemView::PositionAtTop);
}

QString DigitList::SelectedText() const {
    const int i = ListIndex();
    return i < 0 ? QString() : item(i)->text();
}

void DigitList::selectByUser(int index) {
    const int before = ListIndex();
    setListIndex(std::clamp(index, 0, count() - 1));
    if (ListIndex() != before)
        emit Click();
}

void DigitList::stepBy(int steps) {
    // From the digit shown when none is chosen yet.
    const int from = ListIndex() >= 0 ? ListIndex() : verticalScrollBar()->value();
    selectByUser(from + steps);
}

void DigitList::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        e->ignore();
        return;
    case Qt::Key_Up:
        stepBy(-1);
        return;
    case Qt::Key_Down:
        stepBy(1);
        return;
    default:
        break;
    }
    // Home, End, the page keys and typing a digit.
    const int before = ListIndex();
    QListWidget::keyPressEvent(e);
    if (ListIndex() != before)
        emit Click();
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

bool DigitList::eventFilter(QObject* watched, QEvent* e) {
    if (watched == verticalScrollBar() && e->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(e));
        return true;
    }
    return QListWidget::eventFilter(watched, e);
}

void DigitList::resizeEvent(QResizeEvent* e) {
    QListWidget::resizeEvent(e);
    fitRowsToView();
}

void DigitList::fitRowsToView() {
    // One row fills the view, so the digit shown is always whole.
    const QSize row(viewport()->width(), viewport()->height());
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(row);
}
