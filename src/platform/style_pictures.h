#pragma once
// The pictures the widget style draws frames from, read once into the picture cache where the
// style looks for them. The style reads them by file name, and a PNG read that way first loads
// every image-format plug-in installed, each asked whether it reads PNG, before the built-in
// reader takes it: at start-up three libraries, for one 32 x 32 frame picture.
#include <QPixmap>
#include <QString>

namespace platform {

// Reads the picture at `path` with the built-in PNG reader and puts it in the cache under the key
// QPixmap(path) looks up. Returns the cached picture; a null one when there is nothing to read.
QPixmap CacheStylePicture(const QString& path);

// The group box frame of the style the program draws with. Called once the application object
// exists.
void CacheStylePictures();

} // namespace platform
