#pragma once
// A colour option: a button without text whose back colour is the option's value (0x00BBGGRR).
#include <QPushButton>

class ColorButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor NOTIFY BackColorChanged)

public:
    explicit ColorButton(QWidget* parent = nullptr);
    quint32 BackColor() const { return color_; }
    void setBackColor(quint32 c);

signals:
    // Also when the colour is set by code (the settings restore), so whatever shows it follows.
    void BackColorChanged(quint32 color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    quint32 color_ = 0xC0C0C0;
};
