#pragma once
// The board's backlight states OFF, ON1 and ON2: each shows a panel picture behind the board and
// gives the ticket-number labels their colour.
#include <QImage>
#include <QString>

namespace backlight {

// Loads a user's panel picture (BMP, GIF, JPEG, PNG). Raises 53/76/75 when the file cannot be
// opened, 57/68 for device trouble and 481 when its content is not a picture.
QImage LoadPanelPicture(const QString& path);

// The message shown when applying a state fails.
QString FailureMessage(int errorNumber);

// Applies state s (0 OFF, 1 ON1, 2 ON2) from the options: the picture and the labels' colour.
void Apply(int s);

} // namespace backlight
