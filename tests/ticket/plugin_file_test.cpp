#include "ticket/plugin_file.h"

#include "text/cp932.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ticket::Limits;

// A small usable plug-in; each malformed case changes one part of it.
const char* const kHead = "format = 1\n"
                          "[ticket]\n"
                          "width = 200\n"
                          "height = 80\n";
const char* const kText = "[[item]]\n"
                          "kind = \"text\"\n"
                          "text = \"{stop}\"\n"
                          "box = [0, 0, 200, 20]\n";

QByteArray plugin(const QByteArray& items = kText, const QByteArray& head = kHead) {
    return head + items;
}

QByteArray barcode(const char* symbology, const char* text) {
    return QByteArray("[[item]]\nkind = \"barcode\"\nsymbology = \"") + symbology + "\"\ntext = \"" + text +
           "\"\nbox = [0, 30, 200, 40]\n";
}

QByteArray repeated(const QByteArray& item, int times) {
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += item;
    return out;
}

TEST(ParsePlugin, ReadsTheTicketAndDerivesWhatItPrints) {
    const QByteArray text = "format = 1\n"
                            "notes = \"\"\"\n一行目\n二行目\"\"\"\n"
                            "companies = [\"みなと交通\", \"山の手バス\"]\n"
                            "[ticket]\nwidth = 220\nheight = 93\nmax_route = 250\n"
                            "route_scheme = \"route_and_direction\"\nstops = [3, 40]\n"
                            "[[item]]\nkind = \"text\"\ntext = \"{month:02}/{day:02} {route}系統\"\n"
                            "box = [1, 2, 100, 20]\nsize = 14\nbold = true\nalign = \"right\"\n"
                            "valign = \"middle\"\nvertical = true\nfont = \"mincho\"\ncolor = \"#FF0000\"\n"
                            "[[item]]\nkind = \"line\"\nfrom = [0, 50]\nto = [219, 50]\nwidth = 2\n" +
                            barcode("itf", "{ticket:04}") + barcode("nw7", "{row:03}");
    ticket::Plugin p;
    ticket::PluginError e;
    ASSERT_TRUE(ticket::ParsePlugin(text, p, e)) << e.toString().toStdString();
    EXPECT_EQ(p.notes, QStringLiteral("一行目\n二行目"));
    EXPECT_EQ(p.companies, QStringList({QStringLiteral("みなと交通"), QStringLiteral("山の手バス")}));
    ASSERT_EQ(p.items.size(), 4u);
    const ticket::Item& t = p.items[0];
    EXPECT_EQ(t.box, QRect(1, 2, 100, 20));
    EXPECT_EQ(t.font, QStringLiteral("ＭＳ 明朝"));
    EXPECT_TRUE(t.bold && t.vertical);
    EXPECT_EQ(t.align, ticket::HAlign::Right);
    EXPECT_EQ(t.valign, ticket::VAlign::Middle);
    EXPECT_EQ(t.color, 0xFFFF0000u);
    EXPECT_EQ(t.line, 12);
    EXPECT_EQ(p.items[1].lineWidth, 2);
    EXPECT_EQ(p.items[3].symbology, ticket::Symbology::Codabar);

    ticket::PluginInfo want;
    want.PreviewWidth = 220;
    want.PreviewHeight = 93;
    want.CanPrintDate = 1;
    want.CanPrintRoute = 1;
    want.CanPrintBarcode = 1;
    want.BarcodeCount = 2;
    want.MaxRoute = 250;
    want.BarcodeRouteScheme = 2;
    want.StopRangeFirst = 3;
    want.StopRangeLast = 40;
    want.CorpSwitch = 1;
    EXPECT_EQ(p.Info(), want);
}

TEST(ParsePlugin, DefaultsWhenTheTicketLeavesThemOut) {
    ticket::Plugin p;
    ticket::PluginError e;
    ASSERT_TRUE(ticket::ParsePlugin(plugin(), p, e)) << e.toString().toStdString();
    const ticket::PluginInfo i = p.Info();
    EXPECT_EQ(i.CanPrintStopName, 1);
    EXPECT_EQ(i.CanPrintDate + i.CanPrintTime + i.CanPrintRoute + i.CanPrintBarcode, 0);
    EXPECT_EQ(i.MaxRoute, 999);
    EXPECT_EQ(i.BarcodeRouteScheme, 1);
    EXPECT_EQ(i.StopRangeFirst, 1);
    EXPECT_EQ(i.StopRangeLast, 99);
    // One company name is no choice.
    p.companies = {QStringLiteral("みなと交通")};
    EXPECT_EQ(p.Info().CorpSwitch, 0);
    EXPECT_EQ(p.items[0].font, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(p.items[0].size, 12);
    EXPECT_TRUE(p.items[0].fit);
}

TEST(ParsePlugin, ReadsAFileSavedInCodePage932OrWithAByteOrderMark) {
    const QByteArray utf8 =
        "format = 1\nnotes = \"～市民病院前①\"\ncompanies = [\"みなと交通\"]\n" + plugin().mid(11);
    ticket::Plugin want, p;
    ticket::PluginError e;
    ASSERT_TRUE(ticket::ParsePlugin(utf8, want, e)) << e.toString().toStdString();
    for (const QByteArray& text : {cp932::fromUnicode(QString::fromUtf8(utf8)), "\xEF\xBB\xBF" + utf8}) {
        ASSERT_TRUE(ticket::ParsePlugin(text, p, e)) << e.toString().toStdString();
        EXPECT_EQ(p.notes, QStringLiteral("～市民病院前①"));
        EXPECT_EQ(p.companies, want.companies);
    }
}

TEST(ParsePlugin, RefusesMalformedFilesWithTheirPlace) {
    struct Case {
        const char* what;
        QByteArray text;
        int line; // 0: the file as a whole
        const char* says;
    };
    const QByteArray longText(Limits::kTextChars + 1, 'x');
    const QByteArray longNotes(Limits::kNotesChars + 1, 'x');
    const std::vector<Case> cases = {
        {"not TOML at all", "<ticket><width>200</width></ticket>", 1, "not a TOML text"},
        {"binary", QByteArray("\x00\xff\xfe", 3), 1, "not a TOML text"},
        {"wrong version", plugin(kText, QByteArray(kHead).replace("format = 1", "format = 2")), 1,
         "format = 1"},
        {"no version", plugin(kText, QByteArray(kHead).replace("format = 1\n", "")), 1, "\"format\""},
        {"no ticket table", "format = 1\n" + QByteArray(kText), 1, "needs \"ticket\""},
        {"width zero", plugin(kText, QByteArray(kHead).replace("width = 200", "width = 0")), 3,
         "from 1 to 1024"},
        {"height too large", plugin(kText, QByteArray(kHead).replace("height = 80", "height = 1025")), 4,
         "from 1 to 1024"},
        {"width a text", plugin(kText, QByteArray(kHead).replace("width = 200", "width = \"200\"")), 3,
         "whole number"},
        {"misspelt key", plugin(kText, QByteArray(kHead) + "heigth = 3\n"), 5, "unknown key \"heigth\""},
        {"stops backwards", plugin(kText, QByteArray(kHead) + "stops = [9, 3]\n"), 5, "first stop"},
        {"no items", kHead, 0, "needs \"item\""},
        {"too many items", plugin(repeated(kText, Limits::kMaxItems + 1)), 0, "from 1 to 200 items"},
        {"unknown kind", plugin("[[item]]\nkind = \"circle\"\n"), 6, "must be one of"},
        {"text without box", plugin("[[item]]\nkind = \"text\"\ntext = \"a\"\n"), 5, "needs \"box\""},
        {"box of three", plugin("[[item]]\nkind = \"rect\"\nbox = [1, 2, 3]\n"), 7, "[x, y, width, height]"},
        {"box too far", plugin("[[item]]\nkind = \"rect\"\nbox = [1, 2, 3, 5000]\n"), 7, "from 1 to 4096"},
        {"text too long",
         plugin("[[item]]\nkind = \"text\"\nbox = [0, 0, 9, 9]\ntext = \"" + longText + "\"\n"), 8,
         "longer than 256"},
        {"notes too long", plugin(kText, QByteArray(kHead) + "").prepend("notes = \"" + longNotes + "\"\n"),
         1, "longer than 4000"},
        {"too many companies",
         plugin().prepend("companies = [" + repeated("\"社\", ", Limits::kMaxCompanies + 1) + "]\n"), 1,
         "at most 16 companies"},
        {"company name too long",
         plugin().prepend("companies = [\"" + QByteArray(Limits::kCompanyChars + 1, 'x') + "\"]\n"), 1,
         "longer than 64"},
        {"unknown placeholder", plugin(QByteArray(kText).replace("{stop}", "{stp}")), 7,
         "unknown placeholder"},
        {"open brace", plugin(QByteArray(kText).replace("{stop}", "{stop")), 7, "without its"},
        {"width on a text", plugin(QByteArray(kText).replace("{stop}", "{stop:03}")), 7, "no number format"},
        {"width too wide", plugin(QByteArray(kText).replace("{stop}", "{ticket:033}")), 7,
         "width from 1 to 32"},
        {"font too small", plugin(QByteArray(kText) + "size = 2\n"), 9, "from 4 to 400"},
        {"bad colour", plugin(QByteArray(kText) + "color = \"red\"\n"), 9, "#RRGGBB"},
        {"itf with a letter", plugin(barcode("itf", "A{ticket:03}")), 8, "ITF cannot carry \"A\""},
        {"itf odd length", plugin(barcode("itf", "{ticket:03}")), 8, "even number of digits"},
        {"itf without fixed widths", plugin(barcode("itf", "{ticket}{row}")), 8, "fixed length"},
        {"itf with the date", plugin(barcode("itf", "{date}")), 8, "cannot carry the text"},
        {"stop name in code 128", plugin(barcode("code128", "{stop}")), 8, "cannot carry the text"},
        {"non-ASCII in code 128", plugin(barcode("code128", "番号{ticket}")), 8, "cannot carry"},
        {"nw7 with a letter", plugin(barcode("nw7", "X{row}")), 8, "NW-7 cannot carry"},
        {"code 39 with the time's colons", plugin(barcode("code39", "T{time}")), 8,
         "{hour:02}{minute:02}{second:02}"},
        {"start letter off nw7", plugin(barcode("itf", "{ticket:02}") + "start = \"A\"\n"), 10,
         "only an \"nw7\""},
        {"nw7 start E", plugin(barcode("nw7", "{row}") + "start = \"E\"\n"), 10, "A, B, C, D"},
        {"unknown symbology", plugin(barcode("qr", "{row}")), 7, "must be one of"},
        {"too many barcodes", plugin(repeated(barcode("code128", "{row}"), Limits::kMaxBarcodes + 1)), 45,
         "at most 8 barcodes"},
        {"absolute picture",
         plugin("[[item]]\nkind = \"picture\"\nfile = \"/etc/passwd\"\nbox = [0,0,9,9]\n"), 7,
         "relative name"},
        {"picture above the folder",
         plugin("[[item]]\nkind = \"picture\"\nfile = \"../logo.png\"\nbox = [0,0,9,9]\n"), 7, "stay inside"},
        {"picture by drive", plugin("[[item]]\nkind = \"picture\"\nfile = \"C:logo.png\"\nbox = [0,0,9,9]\n"),
         7, "relative name"},
        {"picture by backslash",
         plugin("[[item]]\nkind = \"picture\"\nfile = \"img\\\\logo.png\"\nbox = [0,0,9,9]\n"), 7,
         "relative name"},
    };
    for (const Case& c : cases) {
        ticket::Plugin p;
        ticket::PluginError e;
        EXPECT_FALSE(ticket::ParsePlugin(c.text, p, e)) << c.what;
        EXPECT_TRUE(e.message.contains(QString::fromUtf8(c.says)))
            << c.what << ": " << e.toString().toStdString();
        if (c.line > 0) {
            EXPECT_EQ(e.line, c.line) << c.what << ": " << e.toString().toStdString();
        }
        EXPECT_TRUE(p.items.empty()) << c.what;
    }
}

TEST(ParsePlugin, ABarcodeMustFitEightyCharactersForEveryTicket) {
    // Numbers count as wide as their widest value, so no ticket's barcode can vanish for its length.
    struct Case {
        QByteArray text;
        int longest; // 0: accepted
    };
    const QByteArray x74(74, 'X');
    for (const Case& c : {
             Case{x74 + "{ticket}", 0},                   // 74 + 6 (-32768)
             Case{x74 + "X{ticket}", 81},                 //
             Case{x74 + "{ticket:07}", 81},               // a width beyond the widest value
             Case{repeated("{route}", 7), 0},             // 7 × 11 (-2147483648)
             Case{repeated("{route}", 8), 88},            // yet each can be one digit
             Case{repeated("{date}", 8), 0},              // 8 × 10
             Case{repeated("{time}", 10) + "{year}", 84}, // 10 × 8 + 4
         }) {
        ticket::Plugin p;
        ticket::PluginError e;
        const bool read = ticket::ParsePlugin(plugin(barcode("code128", c.text.constData())), p, e);
        if (c.longest == 0) {
            EXPECT_TRUE(read) << c.text.constData() << ": " << e.toString().toStdString();
            continue;
        }
        ASSERT_FALSE(read) << c.text.constData();
        EXPECT_EQ(e.line, 8);
        EXPECT_EQ(e.column, 8); // the text's value
        EXPECT_TRUE(e.message.contains(QStringLiteral("can reach %1").arg(c.longest)))
            << e.toString().toStdString();
    }
}

TEST(ParsePlugin, RefusesAFileOverTheSizeLimit) {
    QByteArray big = plugin();
    big += "# " + QByteArray(Limits::kFileBytes, 'x') + "\n";
    ticket::Plugin p;
    ticket::PluginError e;
    EXPECT_FALSE(ticket::ParsePlugin(big, p, e));
    EXPECT_TRUE(e.message.contains(QStringLiteral("larger than")));
}

class LoadPluginTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray picture(const char* file) {
        return plugin(QByteArray("[[item]]\nkind = \"picture\"\nfile = \"") + file +
                      "\"\nbox = [0, 0, 20, 20]\n");
    }
};

TEST_F(LoadPluginTest, FindsPicturesInsideItsFolderOnly) {
    write(QStringLiteral("img/logo.png"), "not checked here");
    const QString good = write(QStringLiteral("good.4SP"), picture("img/logo.png"));
    ticket::Plugin p;
    ticket::PluginError e;
    ASSERT_TRUE(ticket::LoadPlugin(good, p, e)) << e.toString().toStdString();
    EXPECT_EQ(p.folder, QFileInfo(good).absolutePath());
    EXPECT_EQ(ticket::PicturePath(p, p.items[0]),
              QFileInfo(dir.filePath("img/logo.png")).canonicalFilePath());

    QTemporaryDir outside;
    QFile secret(outside.filePath("secret.png"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    ASSERT_TRUE(QFile::link(outside.path(), dir.filePath("away")));
    struct Case {
        const char* what;
        const char* file;
    };
    for (const Case& c : {Case{"missing", "none.png"}, Case{"a folder", "img"},
                          Case{"out through a link", "away/secret.png"}}) {
        const QString path = write(QStringLiteral("bad.4SP"), picture(c.file));
        EXPECT_FALSE(ticket::LoadPlugin(path, p, e)) << c.what;
        EXPECT_EQ(e.line, 5) << c.what;
        EXPECT_TRUE(e.message.contains(QString::fromUtf8(c.file))) << c.what;
    }
    write(QStringLiteral("huge.png"), QByteArray(Limits::kPictureFileBytes + 1, 'x'));
    EXPECT_FALSE(ticket::LoadPlugin(write(QStringLiteral("bad.4SP"), picture("huge.png")), p, e));
}

TEST_F(LoadPluginTest, APluginAndItsPicturesAreFoundIgnoringLetterCase) {
    write(QStringLiteral("img/Logo[1].PNG"), "not checked here");
    write(QStringLiteral("Ticket.4SP"), picture("img/logo[1].png"));
    ticket::Plugin p;
    ticket::PluginError e;
    ASSERT_TRUE(ticket::LoadPlugin(dir.filePath("ticket.4sp"), p, e)) << e.toString().toStdString();
    EXPECT_EQ(ticket::PicturePath(p, p.items[0]),
              QFileInfo(dir.filePath("img/Logo[1].PNG")).canonicalFilePath());
}

TEST_F(LoadPluginTest, OpensOnlyARegularFileWithinTheLimit) {
    ticket::Plugin p;
    ticket::PluginError e;
    EXPECT_FALSE(ticket::LoadPlugin(QString(), p, e));
    EXPECT_FALSE(ticket::LoadPlugin(dir.filePath("missing.4SP"), p, e));
    EXPECT_FALSE(ticket::LoadPlugin(dir.path(), p, e));
    const QString big =
        write(QStringLiteral("big.4SP"), plugin() + "#" + QByteArray(Limits::kFileBytes, 'x'));
    EXPECT_FALSE(ticket::LoadPlugin(big, p, e));
    EXPECT_TRUE(e.message.contains(QStringLiteral("larger than")));
}

} // namespace
