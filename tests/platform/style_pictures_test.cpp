#include "platform/style_pictures.h"

#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kGroupBoxFrame = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

// The style asks for the picture by file name; it must get the one read ahead, pixel for pixel
// what it would have read itself.
TEST(StylePictures, TheStyleGetsThePictureReadAheadWithTheSamePixels) {
    QPixmapCache::clear();
    const QPixmap cached = platform::CacheStylePicture(kGroupBoxFrame);
    ASSERT_FALSE(cached.isNull());
    const QPixmap asked(kGroupBoxFrame);
    EXPECT_EQ(asked.cacheKey(), cached.cacheKey()) << "read again instead of taken from the cache";
    QPixmapCache::clear();
    const QPixmap ownRead(kGroupBoxFrame);
    EXPECT_NE(ownRead.cacheKey(), cached.cacheKey());
    EXPECT_EQ(cached.toImage(), ownRead.toImage());
}

TEST(StylePictures, NothingIsCachedForAPictureThatIsNotThereOrNotAPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(platform::CacheStylePicture(dir.filePath(QStringLiteral("missing.png"))).isNull());
    const QString text = dir.filePath(QStringLiteral("text.png"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    EXPECT_TRUE(platform::CacheStylePicture(text).isNull());
}

} // namespace
