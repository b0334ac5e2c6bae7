#pragma once
// A one-row list of the digits "0".."9" with its own small up and down arrows: it shows one digit
// whole, and the selected digit is the one shown. The arrows, the wheel and the keys step the
// selection through the digits; each change the user makes, and each click on the digit, is a
// Click. A list starts with no selection, which route entry reads as no digit.
//
// It shows a single row, so it is drawn and driven here rather than by a full item view: the field
// is painted as an item view paints its item (the style's item, highlight and focus frame), and the
// keys and the mouse do what they do in a one-column list of single selection.
#include <QElapsedTimer>
#include <QFrame>

class QScrollBar;

class DigitList : public QFrame {
    Q_OBJECT

public:
    explicit DigitList(QWidget* parent = nullptr);

    static constexpr int kCount = 10;

    // The selected position, -1 for none.
    int ListIndex() const { return selected_; }
    // Selects a position and shows it; anything outside the list clears the selection.
    void setListIndex(int index);
    // The selected digit, "" for none.
    QString SelectedText() const;
    // The position shown, chosen or not.
    int TopIndex() const;

    // The arrows beside the digit; their value is the position shown.
    QScrollBar* verticalScrollBar() const { return arrows_; }

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* e) override;
    // The route keys the panel takes (Enter, the arrows left and right, Backspace, Delete) are left
    // to it.
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The field the digit is drawn in, left of the arrows.
    QRect field() const;
    // Moves the selection by steps digits, staying within the list; a change is a Click.
    void stepBy(int steps);
    void selectByUser(int index);
    // Makes index the current and the selected position and shows it.
    void choose(int index);
    // A press on the digit: it becomes current, and is selected (or, with Ctrl on the selected
    // digit, unselected).
    void press(const QMouseEvent* e);
    // Chooses the digit typed; keys typed in quick succession are read as one text, as in any list.
    void typeSearch(const QString& text);
    // Home, End and the page keys: the position they move the current one to.
    int moveTarget(int key) const;

    QScrollBar* arrows_;
    int selected_ = -1;
    // The position the keys move from and the focus frame marks; it may differ from the selection
    // (it is set when the list first takes the focus from the keyboard, and stays when Ctrl+click
    // unselects).
    int current_ = -1;
    // Once a digit has been typed, taking the focus no longer sets a current position.
    bool currentTyped_ = false;
    int pressed_ = -1;
    bool releaseEndsDoubleClick_ = false;
    int wheelAngle_ = 0;
    QString typed_;
    QElapsedTimer typedAt_;
};
