#pragma once
// A round number lamp: an opaque disc in its back colour with a grey outline.
#include <QWidget>

class LampShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)

public:
    explicit LampShape(QWidget* parent = nullptr);

    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 c);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    quint32 backColor_ = 0;
};
