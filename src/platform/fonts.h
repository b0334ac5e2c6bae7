#pragma once
// The faces the board's controls name are not on this system; this maps them onto the ones that
// are, in one place (fontconfig would map the Japanese system faces to a Latin face).
#include <QFont>
#include <QString>

namespace fonts {

// Registers the substitutes with Qt and makes the designed window face, 9-point "ＭＳ Ｐゴシック",
// the application's font; called once at start.
void installSubstitutions();

// The installed family that stands in for a designed face name.
QString family(const QString& designedFace);

// A font in the designed face at a size in points (converted at 96 dpi to pixels, so the layout does
// not depend on the screen's dpi setting).
QFont make(const QString& designedFace, double points, bool bold = false);

inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kMincho = QStringLiteral("ＭＳ 明朝");
inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kNum5 = QStringLiteral("K_Num5");

} // namespace fonts
