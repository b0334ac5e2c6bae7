#pragma once
#include <QImage>

namespace board {

// The board face shipped with the program: 711 x 226 px, drawn in code so it is reproducible.
// The window lays its fare cells, lamps and stop-name strip over it; the picture only carries what
// is printed on the face around them. Needs a QGuiApplication (the fonts come from its database).
// The build draws it once (builtin_panel_bake) and the program carries the result, so a start-up
// loads the picture instead of laying out its print; the drawing is used when that is missing.
QImage BuiltinPanelPicture();

// Draws the face now, as the build does.
QImage RenderBuiltinPanel();

} // namespace board
