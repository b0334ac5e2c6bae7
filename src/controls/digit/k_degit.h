#pragma once
// A seven-segment fare cell: a row of Keta digit positions whose segments are always faintly
// visible (the glyph "8" in the unlit colour), with the value drawn over them in the lit colour,
// right-aligned. It knows nothing about fares; callers set Value and a few display rules.
#include <QImage>
#include <QVariant>
#include <QWidget>

class K_Degit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(quint32 BaseForeColor READ BaseForeColor WRITE setBaseForeColor)
    Q_PROPERTY(quint32 DegitForeColor READ DegitForeColor WRITE setDegitForeColor)
    Q_PROPERTY(qint16 FillZero READ FillZero WRITE setFillZero)
    Q_PROPERTY(qint16 ZeroMode READ ZeroMode WRITE setZeroMode)
    Q_PROPERTY(qint16 Shift READ Shift WRITE setShift)
    Q_PROPERTY(qint16 Keta READ Keta WRITE setKeta)
    Q_PROPERTY(qint16 DegitSize READ DegitSize WRITE setDegitSize)
    Q_PROPERTY(qint16 DegitStyle READ DegitStyle WRITE setDegitStyle)
    Q_PROPERTY(QVariant Value READ Value WRITE setValue)
    Q_PROPERTY(bool UserSet READ UserSet WRITE setUserSet)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)

public:
    // Defaults of a newly placed cell.
    static constexpr quint32 kDefaultBaseForeColor = 9868950;  // RGB(150, 150, 150)
    static constexpr quint32 kDefaultDegitForeColor = 7525112; // RGB(248, 210, 114)
    static constexpr quint32 kDefaultBackColor = 8421504;      // RGB(128, 128, 128)

    explicit K_Degit(QWidget* parent = nullptr);

    quint32 BaseForeColor() const { return baseForeColor_; }
    void setBaseForeColor(quint32 c);
    quint32 DegitForeColor() const { return degitForeColor_; }
    void setDegitForeColor(quint32 c);
    qint16 FillZero() const { return fillZero_; }
    void setFillZero(qint16 f);
    qint16 ZeroMode() const { return zeroMode_; }
    void setZeroMode(qint16 m);
    qint16 Shift() const { return shift_; }
    void setShift(qint16 s);
    qint16 Keta() const { return keta_; }
    void setKeta(qint16 k);
    qint16 DegitSize() const { return degitSize_; }
    void setDegitSize(qint16 s);
    qint16 DegitStyle() const { return degitStyle_; }
    void setDegitStyle(qint16 s);
    QVariant Value() const { return value_; }
    void setValue(const QVariant& v);
    bool UserSet() const { return userSet_; }
    void setUserSet(bool u) { userSet_ = u; }
    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 c);
    // Background, unlit and lit colour together with a single redraw: the board's cells take all
    // three whenever options are applied or restored.
    void setColors(quint32 back, quint32 unlit, quint32 lit);

    // true lights every segment of every position (lamp test); false blanks the cell.
    void ResetDegit(bool nMode);
    // The cell's settings dialog; the values it hands back are stored as they are. 1 = confirmed.
    int32_t ShowSetDlg();

    // Drawing fixed at creation: the current-systems branch (no extra spacing, bold digits).
    int32_t CharExtra() const { return charExtra_; }
    bool DigitBold() const { return digitBold_; }

    // The persistent image the cell repaints from, brought up to date first.
    const QImage& image() const;

    // Size class -> one digit position in pixels, and the face of a style.
    static QSize DigitCell(qint16 degitSize);
    static QString FaceFamily(qint16 degitStyle);
    // The font the digits of a style and size class are drawn in.
    static QFont DigitFont(qint16 degitStyle, qint16 degitSize, bool bold);
    // The face and size this cell will draw in, as asked for before any measuring (the drawn font
    // may be narrower).
    QFont FaceAskedFor() const;

signals:
    void DblClick();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void Draw(const QVariant& value, quint32 unlit, quint32 lit);
    // A change is drawn when the image is next needed (a paint or image()), so that the settings
    // a cell receives one after another at start-up cost one drawing, and a face the cell never
    // shows is never loaded.
    void redraw();
    enum class Pending { None, Blank, Drawing };
    void resizeToDigits();

    quint32 baseForeColor_ = kDefaultBaseForeColor;
    quint32 degitForeColor_ = kDefaultDegitForeColor;
    qint16 fillZero_ = 0;
    qint16 zeroMode_ = 0;
    qint16 shift_ = 0;
    qint16 keta_ = 4;
    qint16 degitSize_ = 0;
    qint16 degitStyle_ = 0;
    QVariant value_ = QVariant::fromValue<qint16>(0);
    bool userSet_ = true;
    quint32 backColor_ = kDefaultBackColor;

    int32_t charExtra_ = 0;
    bool digitBold_ = true;
    // Zero mode, zero fill and shift as they were at the last change that redraws.
    struct Modes {
        qint16 zeroMode = 0, fillZero = 0, shift = 0;
    } drawnModes_;
    mutable QImage image_;
    mutable Pending pending_ = Pending::Blank;
    // What the image shows, for drawing it again at a larger scale.
    QString drawnText_;
    quint32 drawnUnlit_ = 0, drawnLit_ = 0;
};
