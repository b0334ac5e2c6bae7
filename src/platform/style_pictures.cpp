#include "platform/style_pictures.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>

namespace platform {
namespace detail {

const QString kFusionGroupBoxPicture =
    QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

namespace {

// Each byte of the value as it lies in memory, low digit first, as Qt writes numbers into the key.
template <typename T> QString keyDigits(T value) {
    static const char digits[] = "0123456789abcdef";
    QString s;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        s += QLatin1Char(digits[bytes[i] & 0xF]);
        s += QLatin1Char(digits[bytes[i] >> 4]);
    }
    return s;
}

} // namespace

QString pixmapCacheKey(const QString& path) {
    const QFileInfo info(path);
    constexpr unsigned kPixmapType = 0; // a pixmap, not a bitmap
    return QStringLiteral("qt_pixmap") + info.absoluteFilePath() +
           keyDigits(static_cast<unsigned>(info.lastModified().toSecsSinceEpoch())) +
           keyDigits(static_cast<quint64>(info.size())) + keyDigits(kPixmapType);
}

} // namespace detail

void preloadStylePictures() {
    if (QApplication::style()->name() != QLatin1String("fusion"))
        return;
    const QString& path = detail::kFusionGroupBoxPicture;
    const QString key = detail::pixmapCacheKey(path);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return;
    QImageReader reader(path, "png");
    // Only the built-in PNG reader: no plug-in is asked.
    reader.setAutoDetectImageFormat(false);
    QImage picture = reader.read();
    if (!picture.isNull())
        QPixmapCache::insert(key, QPixmap::fromImage(std::move(picture)));
}

} // namespace platform
