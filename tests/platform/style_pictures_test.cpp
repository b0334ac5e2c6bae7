// The style picture read ahead: Qt must find it under the key it is stored by, and it must be the
// picture Qt reads itself.
#include "platform/style_pictures.h"

#include <QApplication>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

TEST(StylePictures, TheStyleFindsTheFramePictureReadAheadAndItIsTheSamePicture) {
    if (QApplication::style()->name() != QLatin1String("fusion"))
        GTEST_SKIP() << "the frame picture belongs to the Fusion style";
    const QString& path = platform::detail::kFusionGroupBoxPicture;
    QPixmapCache::clear();
    platform::preloadStylePictures();
    QPixmap readAhead;
    ASSERT_TRUE(QPixmapCache::find(platform::detail::pixmapCacheKey(path), &readAhead));

    // Were the key not Qt's own, Qt would read the file again and return another pixmap.
    const QPixmap asTheStyleLoadsIt(path);
    EXPECT_EQ(asTheStyleLoadsIt.cacheKey(), readAhead.cacheKey());

    QPixmapCache::clear();
    const QImage byQt = QPixmap(path).toImage();
    ASSERT_FALSE(byQt.isNull());
    EXPECT_EQ(readAhead.toImage(), byQt);
}

} // namespace
