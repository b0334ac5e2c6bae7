#pragma once
// A seven-segment fare cell. This first form holds the value and the settings and draws the value
// plainly, right-aligned; the segment faces and the zero rules come with the digit-cell work.
#include <QImage>
#include <QVariant>
#include <QWidget>

class K_Degit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ Value WRITE setValue)
    Q_PROPERTY(qint16 DegitStyle READ DegitStyle WRITE setDegitStyle)
    Q_PROPERTY(qint16 Keta READ Keta WRITE setKeta)
    Q_PROPERTY(qint16 ZeroMode READ ZeroMode WRITE setZeroMode)
    Q_PROPERTY(qint16 Shift READ Shift WRITE setShift)
    Q_PROPERTY(qint16 FillZero READ FillZero WRITE setFillZero)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 BaseForeColor READ BaseForeColor WRITE setBaseForeColor)
    Q_PROPERTY(quint32 DegitForeColor READ DegitForeColor WRITE setDegitForeColor)
    Q_PROPERTY(bool UserSet READ UserSet WRITE setUserSet)

public:
    explicit K_Degit(QWidget* parent = nullptr);

    QVariant Value() const { return value_; }
    void setValue(const QVariant& v);
    qint16 DegitStyle() const { return style_; }
    void setDegitStyle(qint16 s);
    qint16 Keta() const { return keta_; }
    void setKeta(qint16 k);
    qint16 ZeroMode() const { return zeroMode_; }
    void setZeroMode(qint16 m);
    qint16 Shift() const { return shift_; }
    void setShift(qint16 s);
    qint16 FillZero() const { return fillZero_; }
    void setFillZero(qint16 f);
    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 c);
    quint32 BaseForeColor() const { return baseForeColor_; }
    void setBaseForeColor(quint32 c);
    quint32 DegitForeColor() const { return degitForeColor_; }
    void setDegitForeColor(quint32 c);
    bool UserSet() const { return userSet_; }
    void setUserSet(bool u) { userSet_ = u; }

    // true lights every segment of every position (lamp test); false blanks the cell.
    void ResetDegit(bool nMode);

    // The persistent image the cell repaints from.
    const QImage& image() const { return image_; }

signals:
    void DblClick();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    void redraw();

    QVariant value_ = QVariant(0);
    qint16 style_ = 0;
    qint16 keta_ = 4;
    qint16 zeroMode_ = 0;
    qint16 shift_ = 0;
    qint16 fillZero_ = 0;
    quint32 backColor_ = 0x808080;
    quint32 baseForeColor_ = 0x969696;
    quint32 degitForeColor_ = 0x72D2F8;
    bool userSet_ = true;
    QImage image_;
};
