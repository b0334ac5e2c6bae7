#pragma once
// A horizontal scroll bar whose two ends carry any two values: Min at the left end, Max at the
// right, and Min may be the larger one (the panel's speed slider runs from 2000 at its left end to
// 1 at its right). Every way of moving it (its arrows, a click in the trough, dragging the thumb,
// the keys and the wheel) moves the thumb towards the end the arrow or key points to, and the value
// with it. It is drawn as a light scroll bar with a raised thumb, which stands out on a black panel.
#include <QWidget>

class QScrollBar;

class HScrollBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE setValue NOTIFY Change)

public:
    explicit HScrollBar(QWidget* parent = nullptr);

    int Min() const { return min_; }
    int Max() const { return max_; }
    // The values of the left and the right end; the value is kept within them.
    void setEnds(int min, int max);

    int Value() const;
    // Raises 380 (invalid property value) for a value outside the ends.
    void setValue(int value);

    // Steps of an arrow and of a click in the trough.
    void setSmallChange(int step);
    void setLargeChange(int step);

    // The bar as drawn, its value counted from the left end.
    QScrollBar* bar() const { return bar_; }

signals:
    // The value changed, by the user or by setValue.
    void Change();

private:
    int direction() const { return max_ >= min_ ? 1 : -1; }

    QScrollBar* bar_;
    int min_ = 0;
    int max_ = 0;
};

// Gives a scroll bar the look of a standard light one, whatever the colours of the panel it is on.
void useLightScrollBarLook(QScrollBar* bar);
