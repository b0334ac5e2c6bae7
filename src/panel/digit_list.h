#pragma once
// A one-row list of the digits "0".."9" with its own small up and down arrows: it shows one digit
// whole, and the selected digit is the one shown. The arrows, the wheel and the keys step the
// selection through the digits; each change the user makes, and each click on the digit, is a
// Click. A list starts with no selection, which route entry reads as no digit.
#include <QListWidget>

class DigitList : public QListWidget {
    Q_OBJECT

public:
    explicit DigitList(QWidget* parent = nullptr);

    // The selected position, -1 for none.
    int ListIndex() const;
    // Selects a position and shows it; anything outside the list clears the selection.
    void setListIndex(int index);
    // The selected digit, "" for none.
    QString SelectedText() const;

signals:
    void Click();

protected:
    // The route keys the panel takes (Enter, the arrows left and right, Backspace, Delete) are left
    // to it.
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Moves the selection by steps digits, staying within the list; a change is a Click.
    void stepBy(int steps);
    void selectByUser(int index);
    void fitRowsToView();

    int wheelAngle_ = 0;
};
