#pragma once
#include <QImage>

namespace board {

// The board face shipped with the program: 711 x 226 px, drawn in code so it is reproducible.
// The window lays its fare cells, lamps and stop-name strip over it; the picture only carries what
// is printed on the face around them. Needs a QGuiApplication (the fonts come from its database).
QImage BuiltinPanelPicture();

} // namespace board
