#include "platform/style_pictures.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>
#include <cstring>

namespace platform {
namespace {

// A number as the picture cache's keys spell it: its bytes in memory order, each as its low and
// then its high hexadecimal digit.
template <typename T> QString keyDigits(T value) {
    static const char digits[] = "0123456789abcdef";
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    QString s;
    s.reserve(2 * static_cast<int>(sizeof(T)));
    for (unsigned char b : bytes) {
        s += QLatin1Char(digits[b & 0xf]);
        s += QLatin1Char(digits[(b >> 4) & 0xf]);
    }
    return s;
}

// The key QPixmap(path) looks the file up under: its path, time and size, and the kind of pixmap.
QString cacheKey(const QFileInfo& info) {
    const uint kPixmapType = 0;
    return QStringLiteral("qt_pixmap") + info.absoluteFilePath() +
           keyDigits(static_cast<uint>(info.lastModified().toSecsSinceEpoch())) +
           keyDigits(static_cast<quint64>(info.size())) + keyDigits(kPixmapType);
}

} // namespace

QPixmap CacheStylePicture(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    QImageReader reader(path, "png");
    // Only the reader for the format named, not a round of every plug-in.
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    const QPixmap picture = QPixmap::fromImage(image);
    QPixmapCache::insert(cacheKey(info), picture);
    return picture;
}

void CacheStylePictures() {
    CacheStylePicture(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
}

} // namespace platform
