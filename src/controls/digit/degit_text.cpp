#include "controls/digit/degit_text.h"

#include <cmath>

namespace degit {
namespace {

bool isNumberType(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// A number, or a text that reads as one.
bool readsAsNumber(const QVariant& v, double* out) {
    if (isNumberType(v)) {
        *out = v.toDouble();
        return true;
    }
    if (v.typeId() != QMetaType::QString)
        return false;
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    *out = t.toDouble(&ok);
    return ok;
}

QString plainText(const QVariant& v) {
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

} // namespace

QString DisplayText(const QVariant& value, qint16 zeroMode, qint16 fillZero, qint16 shift) {
    QVariant v = value.isValid() ? value : QVariant(QString());
    double number = 0;
    const bool numeric = readsAsNumber(v, &number);
    const bool zero = numeric && number == 0;
    const bool minusOne = numeric && number == -1;
    const bool empty = v.typeId() == QMetaType::QString && v.toString().isEmpty();
    switch (zeroMode) {
    case 0:
        if (empty || zero)
            v = QString();
        break;
    case 1:
        if (empty || zero)
            v = 0;
        break;
    case 2:
        if (minusOne)
            v = 0;
        else if (zero)
            v = QString();
        break;
    case 3:
        if (empty || zero || minusOne)
            v = 0;
        break;
    default:
        break; // negative modes leave the value alone
    }

    QString text;
    double n = 0;
    if (fillZero > 0 && readsAsNumber(v, &n)) {
        const qint64 whole = std::llround(n);
        const QString digits =
            QString::number(whole < 0 ? -whole : whole).rightJustified(fillZero, QLatin1Char('0'));
        text = whole < 0 ? QLatin1Char('-') + digits : digits;
    } else {
        text = plainText(v);
    }
    if (shift >= 1)
        text += QString(shift, QLatin1Char(' '));
    return text;
}

} // namespace degit
