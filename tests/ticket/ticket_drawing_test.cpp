#include "reslib/plugin_host.h"
#include "ticket/plugin_file.h"
#include "ticket/ticket_drawing.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>
#include <ZXing/TextUtfEncoding.h>

namespace {

ticket::Plugin parse(const QByteArray& items, int width = 240, int height = 100) {
    const QByteArray text = "format = 1\ncompanies = [\"みなと交通\", \"山の手バス\"]\n[ticket]\nwidth = " +
                            QByteArray::number(width) + "\nheight = " + QByteArray::number(height) + "\n" +
                            items;
    ticket::Plugin p;
    ticket::PluginError e;
    EXPECT_TRUE(ticket::ParsePlugin(text, p, e)) << e.toString().toStdString();
    return p;
}

ticket::TicketArguments args() {
    ticket::TicketArguments a;
    a.stopName = QStringLiteral("中央駅前");
    a.dateText = QStringLiteral("01-14-2008");
    a.timeText = QStringLiteral("08:30:05");
    a.route = 12;
    a.ticketNumber = 27;
    a.row = 4;
    a.companyIndex = 1;
    return a;
}

QImage draw(const ticket::Plugin& p, const ticket::TicketArguments& a = args()) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ticket::DrawTicket(painter, p, a);
    return image;
}

// The bounding box of the pixels darker than mid grey.
QRect inkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(DrawTicket, TextLandsInsideItsBoxAligned) {
    struct Case {
        const char* what;
        const char* options;
        int left, right; // where the ink must start or end, -1 = anywhere
    };
    for (const Case& c :
         {Case{"left", "align = \"left\"", 20, -1}, Case{"right", "align = \"right\"", -1, 219},
          Case{"centre", "align = \"center\"", -1, -1}}) {
        const ticket::Plugin p =
            parse(QByteArray("[[item]]\nkind = \"text\"\ntext = \"{ticket:03}\"\nbox = [20, 30, 200, 40]\n"
                             "size = 32\nvalign = \"middle\"\n") +
                  c.options + "\n");
        const QRect ink = inkBox(draw(p));
        ASSERT_FALSE(ink.isEmpty()) << c.what;
        EXPECT_TRUE(QRect(20, 30, 200, 40).contains(ink)) << c.what;
        if (c.left >= 0) {
            EXPECT_LE(ink.left() - c.left, 4) << c.what;
        }
        if (c.right >= 0) {
            EXPECT_LE(c.right - ink.right(), 4) << c.what;
        }
        if (c.left < 0 && c.right < 0) {
            EXPECT_LE(std::abs((ink.left() - 20) - (219 - ink.right())), 4) << c.what;
        }
        EXPECT_LE(std::abs((ink.top() - 30) - (69 - ink.bottom())), 8) << c.what;
    }
}

TEST(DrawTicket, ALongTextIsSqueezedIntoItsBoxAndVerticalTextRunsDown) {
    ticket::Plugin p = parse("[[item]]\nkind = \"text\"\ntext = \"{stop}{stop}{stop}{stop}\"\n"
                             "box = [10, 10, 100, 20]\nsize = 16\n");
    QRect ink = inkBox(draw(p));
    EXPECT_TRUE(QRect(10, 10, 100, 20).contains(ink)) << ink.x() << "," << ink.width();
    EXPECT_GT(ink.width(), 80); // squeezed, not cut
    p.items[0].fit = false;
    ink = inkBox(draw(p));
    EXPECT_TRUE(QRect(10, 10, 100, 20).contains(ink)); // cut at the box

    p = parse(
        "[[item]]\nkind = \"text\"\ntext = \"{stop}\"\nbox = [10, 5, 20, 90]\nsize = 16\nvertical = true\n");
    ink = inkBox(draw(p));
    EXPECT_TRUE(QRect(10, 5, 20, 90).contains(ink));
    EXPECT_GT(ink.height(), 50);
    EXPECT_LT(ink.width(), 20);
}

TEST(DrawTicket, LinesRectanglesAndFramesArePixelExact) {
    const ticket::Plugin p = parse("[[item]]\nkind = \"frame\"\nbox = [0, 0, 240, 100]\nwidth = 2\n"
                                   "[[item]]\nkind = \"rect\"\nbox = [50, 50, 10, 10]\ncolor = \"#FF0000\"\n"
                                   "[[item]]\nkind = \"line\"\nfrom = [100, 20]\nto = [200, 20]\n");
    const QImage image = draw(p);
    EXPECT_EQ(image.pixel(0, 50), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 50), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(2, 50), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(239, 99), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(59, 59), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(60, 59), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(150, 20), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(150, 21), qRgb(255, 255, 255));
}

std::string decode(const QImage& rgb, ZXing::BarcodeFormat format) {
    const QImage grey = rgb.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    const ZXing::Result r =
        ZXing::ReadBarcode({grey.bits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                            static_cast<int>(grey.bytesPerLine())},
                           hints);
    return r.isValid() ? ZXing::TextUtfEncoding::ToUtf8(r.text()) : std::string("(unreadable)");
}

TEST(DrawTicket, EveryBarcodeKindReadsBackAsItsTemplateSays) {
    struct Case {
        const char* symbology;
        const char* text;
        ZXing::BarcodeFormat format;
        std::string reads;
    };
    for (const Case& c : {
             Case{"itf", "{route:03}{ticket:03}{row:02}", ZXing::BarcodeFormat::ITF, "01202704"},
             Case{"nw7", "{route}-{ticket:03}", ZXing::BarcodeFormat::Codabar, "12-027"},
             Case{"code39", "R{route:03}T{ticket}", ZXing::BarcodeFormat::Code39, "R012T27"},
             Case{"code128", "R{route:03}/{year}{month:02}{day:02}/{company_index}",
                  ZXing::BarcodeFormat::Code128, "R012/20080114/1"},
         }) {
        // A quiet zone is the white around the box.
        const ticket::Plugin p =
            parse(QByteArray("[[item]]\nkind = \"barcode\"\nsymbology = \"") + c.symbology + "\"\ntext = \"" +
                  c.text + "\"\nbox = [20, 20, 200, 60]\n");
        EXPECT_EQ(decode(draw(p), c.format), c.reads) << c.symbology;
    }
}

TEST(DrawTicket, ABarcodeItsKindCannotCarryIsLeftOut) {
    ticket::Plugin p = parse("[[item]]\nkind = \"barcode\"\nsymbology = \"itf\"\ntext = \"{ticket:02}\"\n"
                             "box = [20, 20, 200, 60]\n");
    ticket::TicketArguments a = args();
    a.ticketNumber = 150; // three digits: an odd ITF length
    EXPECT_TRUE(ticket::BarcodeContents(p.items[0], a, p.companies).isEmpty());
    EXPECT_TRUE(inkBox(draw(p, a)).isEmpty());
    a.ticketNumber = -1;
    EXPECT_TRUE(inkBox(draw(p, a)).isEmpty());
    a.ticketNumber = 5;
    EXPECT_EQ(ticket::BarcodeContents(p.items[0], a, p.companies), QStringLiteral("05"));
}

TEST(DrawTicket, TheDemoBarcodeTicketReadsBack) {
    ticket::Plugin p;
    ticket::PluginError e;
    ASSERT_TRUE(ticket::LoadPlugin(QStringLiteral(FAREBOARD_DEMO_DIR "/plugins/barcode.4SP"), p, e))
        << e.toString().toStdString();
    const QImage image = draw(p);
    EXPECT_EQ(decode(image.copy(2, 61, 154, 27), ZXing::BarcodeFormat::ITF), "012027");
    EXPECT_EQ(decode(image.copy(2, 88, 154, 22), ZXing::BarcodeFormat::Codabar), "004");
}

class PluginHostTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
};

TEST_F(PluginHostTest, GetPlgInfoFillsTheRecordOfAUsablePlugin) {
    const QString path = QStringLiteral(FAREBOARD_DEMO_DIR "/plugins/barcode.4SP");
    ticket::PluginRecord record{};
    ASSERT_EQ(reslib::ZX4_GetPlgInfo(path, record), 1);
    const ticket::PluginRecord want = {0, 0, 0, 0, 224, 0, 0, 0, 112, 0, 0,    0, 1, 0, 0, 0, 1, 0,    0,
                                       0, 1, 0, 0, 0,   1, 0, 0, 0,   1, 0,    0, 0, 2, 0, 0, 0, 0xE7, 3,
                                       0, 0, 1, 0, 0,   0, 1, 0, 0,   0, 0x2D, 1, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(record, want);

    ticket::PluginRecord untouched{};
    untouched[0] = 0x55;
    for (const QString& bad :
         {QString(), dir.filePath("none.4SP"), write("bad.4SP", "format = 1\n"), dir.path()}) {
        ticket::PluginRecord r = untouched;
        EXPECT_EQ(reslib::ZX4_GetPlgInfo(bad, r), 0) << bad.toStdString();
        EXPECT_EQ(r, untouched);
    }
}

TEST_F(PluginHostTest, APictureMustReadAsAPicture) {
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::black);
    ASSERT_TRUE(logo.save(dir.filePath("logo.png")));
    write("fake.png", "not a picture");
    const QByteArray head = "format = 1\n[ticket]\nwidth = 40\nheight = 20\n[[item]]\nkind = \"picture\"\n";
    const QString good = write("good.4SP", head + "file = \"logo.png\"\nbox = [10, 5, 16, 10]\n");
    const QString fake = write("fake.4SP", head + "file = \"fake.png\"\nbox = [10, 5, 16, 10]\n");
    ticket::PluginRecord r{};
    EXPECT_EQ(reslib::ZX4_GetPlgInfo(good, r), 1);
    EXPECT_EQ(reslib::ZX4_GetPlgInfo(fake, r), 0);

    QImage dc(40, 20, QImage::Format_RGB32);
    dc.fill(Qt::white);
    EXPECT_EQ(reslib::ZX4_DrawSeiriken(good, &dc, QString(), QString(), QString(), 0, 0, 0, -1), 1);
    EXPECT_EQ(inkBox(dc), QRect(10, 5, 16, 10));
}

TEST_F(PluginHostTest, DrawSeirikenLeavesThePictureAloneForAnUnusablePlugin) {
    QImage dc(50, 30, QImage::Format_RGB32);
    dc.fill(qRgb(1, 2, 3));
    const QImage before = dc;
    for (const QString& bad : {QString(), write("bad.4SP", "not toml")})
        EXPECT_EQ(
            reslib::ZX4_DrawSeiriken(bad, &dc, QStringLiteral("本町"), QString(), QString(), 1, 1, 1, -1), 0);
    EXPECT_EQ(dc, before);
    // A usable one draws over what the picture held.
    const QString path = write("stop.4SP", "format = 1\n[ticket]\nwidth = 50\nheight = 30\n[[item]]\n"
                                           "kind = \"barcode\"\nsymbology = \"code128\"\ntext = \"{route}\"\n"
                                           "box = [0, 0, 50, 30]\n");
    EXPECT_EQ(reslib::ZX4_DrawSeiriken(path, &dc, QString(), QString(), QString(), 7, 1, 1, -1), 1);
    EXPECT_NE(dc, before);
}

} // namespace
