#pragma once
// Byte-wise text helpers of the resource library: lengths and slices counted in code page 932
// bytes, as fare files and the stop-name layout count them.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace reslib {

// Length of the text in code page 932 bytes.
int32_t LenB_ASCII(const QString& text);

// count bytes from the 1-based byte position start, as text. Empty past the end or for a count of
// 0 or less. A slice that ends inside a double-byte character converts what it holds, and the lone
// lead byte becomes "・" (U+30FB), the code page's stand-in for a broken character; a slice that
// starts on a trail byte reads that byte as the single-byte character it is.
QString MidB_ASCII(const QString& text, int32_t start, int32_t count);

// The same slice of text already converted to code page 932 (cp932::fromUnicode), so that a caller
// cutting one text into many slices converts it once: the cost is then that of the slice alone.
QString MidB_ASCII(const QByteArray& bytes, int32_t start, int32_t count);

namespace detail {
// Text as it comes back from a round trip through code page 932: the boundary every text of the
// library crosses.
QString throughCodePage(const QString& text);
} // namespace detail

} // namespace reslib
