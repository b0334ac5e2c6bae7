#pragma once
// The Fusion style draws every group box frame from a small picture in Qt's resources. Read the
// usual way, the first reading of any picture has Qt's image reader load and ask every image-format
// plug-in on the system whether it reads PNG, which costs more than drawing the whole panel's
// frames. Read here once as the PNG it is, the picture goes into Qt's pixmap cache under the key
// the style looks it up by, so the style's first frame finds it there.
#include <QString>

namespace platform {

// Called once after the application object exists; does nothing under another style.
void preloadStylePictures();

namespace detail {
// The key under which QPixmap(path) finds a picture file in the pixmap cache.
QString pixmapCacheKey(const QString& path);
// The group box frame picture of the Fusion style.
extern const QString kFusionGroupBoxPicture;
} // namespace detail

} // namespace platform
