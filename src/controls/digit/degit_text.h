#pragma once
// What a digit cell lights: its value after the zero rule, the zero fill and the shift.
#include <QString>
#include <QVariant>

namespace degit {

// The text whose last Keta characters a cell draws lit. The zero rule by zeroMode: 0 blanks zero
// and the empty text; 1 shows both as 0; 2 shows -1 as 0 and blanks zero; 3 shows zero, -1 and the
// empty text as 0; a negative mode changes nothing. A text counts as zero or -1 when it reads as
// that number. A numeric result is then padded to fillZero digits (a minus sign kept in front), and
// shift blanks are appended.
QString DisplayText(const QVariant& value, qint16 zeroMode, qint16 fillZero, qint16 shift);

} // namespace degit
