#pragma once
// The stop-name strip. This first form keeps the name it is given and stands it upright, one
// character under the other; the dot-matrix glyphs and the scrolling come with the scroller work.
#include <QString>
#include <QWidget>

class ChimeiCtl_BT : public QWidget {
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)

public:
    explicit ChimeiCtl_BT(QWidget* parent = nullptr);

    void SetChimei(const QString& name);
    const QString& chimei() const { return name_; }

    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 c);
    quint32 ForeColor() const { return foreColor_; }
    void setForeColor(quint32 c);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString name_;
    quint32 backColor_ = 0x808080;
    quint32 foreColor_ = 0x00FFFF;
};
