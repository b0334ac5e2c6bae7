#include "route/stop_names_file.h"

#include "support/temp_file.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using route::ParseStopNames;

const QByteArray kHeader("stop_name,language,translation");

TEST(StopNamesFile, GoodFilesGiveTheirNames) {
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* stop;
        const char* language;
        const char* expected; // nullptr: no entry
    };
    const QByteArray bom("\xEF\xBB\xBF");
    const Case cases[] = {
        {"LF", kHeader + "\n本町,en,Honmachi\n", "本町", "en", "Honmachi"},
        {"CRLF without a last line end", kHeader + "\r\n本町,ko,혼마치\r\n北町,en,Kitamachi", "北町", "en",
         "Kitamachi"},
        {"byte order mark", bom + kHeader + "\n本町,zh-Hans,本町\n", "本町", "zh-Hans", "本町"},
        {"quoted comma and doubled quote",
         kHeader + "\n\"市民病院前・総合運動公園入口\",en,\"City Hospital, "
                   "\"\"Sports Park\"\"\"\n",
         "市民病院前・総合運動公園入口", "en", "City Hospital, \"Sports Park\""},
        {"blank lines skipped", kHeader + "\n\n本町,en,Honmachi\n\n", "本町", "en", "Honmachi"},
        {"a later row wins", kHeader + "\n本町,en,Hommachi\n本町,en,Honmachi\n", "本町", "en", "Honmachi"},
        {"an empty translation is no entry", kHeader + "\n本町,en,\n", "本町", "en", nullptr},
        {"other languages are kept", kHeader + "\n本町,fr,Honmachi (fr)\n", "本町", "fr", "Honmachi (fr)"},
        {"header only", kHeader + "\n", "本町", "en", nullptr},
    };
    for (const Case& c : cases) {
        const route::StopNamesRead read = ParseStopNames(c.bytes);
        EXPECT_TRUE(read.error.isEmpty()) << c.what << ": " << read.error.toStdString();
        const auto stop = read.names.constFind(QString::fromUtf8(c.stop));
        const bool found = stop != read.names.constEnd() && stop->contains(QString::fromUtf8(c.language));
        ASSERT_EQ(found, c.expected != nullptr) << c.what;
        if (c.expected) {
            EXPECT_EQ(stop->value(QString::fromUtf8(c.language)), QString::fromUtf8(c.expected)) << c.what;
        }
    }
}

TEST(StopNamesFile, BadFilesGiveNoNamesAndSayWhy) {
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"wrong header", "name,lang,text\n本町,en,Honmachi\n"},
        {"header with a fourth column", kHeader + ",note\n"},
        {"two fields", kHeader + "\n本町,en\n"},
        {"four fields", kHeader + "\n本町,en,Honmachi,x\n"},
        {"open quote", kHeader + "\n\"本町,en,Honmachi\n"},
        {"text after a closing quote", kHeader + "\n\"本町\"x,en,Honmachi\n"},
        {"Shift_JIS, not UTF-8", kHeader + "\n\x96\x7b\x92\xac,en,Honmachi\n"},
    };
    for (const Case& c : cases) {
        const route::StopNamesRead read = ParseStopNames(c.bytes);
        EXPECT_FALSE(read.error.isEmpty()) << c.what;
        EXPECT_TRUE(read.names.isEmpty()) << c.what;
    }
    const route::StopNamesRead late = ParseStopNames(kHeader + "\n本町,en,Honmachi\n北町,en\n");
    EXPECT_TRUE(late.names.isEmpty()) << "a bad row late in the file refuses the rows before it";
    EXPECT_TRUE(late.error.contains(QStringLiteral("line 3"))) << late.error.toStdString();
}

TEST(StopNamesFile, PathAndReadingFromDisk) {
    EXPECT_EQ(route::StopNamesPath(QStringLiteral("/data"), QStringLiteral("00012")),
              QStringLiteral("/data/12-names.csv"));
    EXPECT_EQ(route::StopNamesPath(QString(), QStringLiteral("3")), QStringLiteral("3-names.csv"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const route::StopNamesRead missing = route::ReadStopNames(dir.filePath(QStringLiteral("12-names.csv")));
    EXPECT_TRUE(missing.error.isEmpty()) << "no file is no names, without complaint";
    EXPECT_TRUE(missing.names.isEmpty());

    PutFile(dir, QStringLiteral("12-Names.CSV"), kHeader + "\n本町,en,Honmachi\n");
    const route::StopNamesRead found = route::ReadStopNames(dir.filePath(QStringLiteral("12-names.csv")));
    EXPECT_EQ(found.names.value(QStringLiteral("本町")).value(QStringLiteral("en")),
              QStringLiteral("Honmachi"))
        << "found ignoring letter case, as every user file is";

    const QString bad = PutFile(dir, QStringLiteral("3-names.csv"), "stop,en\n");
    const route::StopNamesRead refused = route::ReadStopNames(bad);
    EXPECT_TRUE(refused.names.isEmpty());
    EXPECT_TRUE(refused.error.startsWith(bad)) << "the message names the file";

    QByteArray huge = kHeader + "\n";
    huge.append(QByteArray(route::kMaxStopNamesBytes, 'a'));
    EXPECT_FALSE(ParseStopNames(huge).error.isEmpty()) << "too large";
}

} // namespace
