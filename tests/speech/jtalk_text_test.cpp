#include "speech/jtalk_text.h"
#include "speech/synthesizer.h"
#include "speech/voice_config.h"
#include "text/cp932.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList list(std::initializer_list<const char*> items) {
    QStringList l;
    for (const char* i : items)
        l << QString::fromUtf8(i);
    return l;
}

TEST(SplitClauses, PiecesEndAfterTheirPunctuation) {
    struct Case {
        const char* text;
        QStringList pieces;
    };
    const std::vector<Case> cases = {
        {"次は、市民病院前です。", list({"次は、", "市民病院前です。"})},
        {"次は、市民病院前・総合運動公園入口です。", list({"次は、", "市民病院前・総合運動公園入口です。"})},
        {"お降りの方は\r\nお知らせください", list({"お降りの方は", "お知らせください"})},
        {"発車します！　ご注意ください？", list({"発車します！", "ご注意ください？"})},
        {"終点です。」", list({"終点です。」"})}, // a closing bracket joins the piece before it
        {"  ", QStringList()},                    // nothing to say
        {"。、。", QStringList()},
        {"1番のりば、", list({"1番のりば、"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jtalk::SplitClauses(QString::fromUtf8(c.text)), c.pieces) << c.text;
}

TEST(SplitClauses, LongPiecesAreCutAtABlankOrDot) {
    const QString name = QString(150, QChar(0x3042)); // あ…
    const QStringList pieces = jtalk::SplitClauses(name + QChar(0x30FB) + name);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0], name + QChar(0x30FB));
    EXPECT_EQ(pieces[1], name);
    for (const QString& p : jtalk::SplitClauses(QString(450, QChar(0x3044))))
        EXPECT_LE(p.size(), jtalk::kMaxClause);
}

TEST(SplitClauses, ALongTextWithoutPunctuationIsCutInOnePass) {
    // Four million characters without a mark: cut into pieces of at most kMaxClause, nothing lost.
    // (A cut that copied the rest at every step took minutes here.)
    const QString text = QString(4'000'000, QChar(0x3042));
    const QStringList pieces = jtalk::SplitClauses(text);
    qsizetype total = 0;
    for (const QString& p : pieces) {
        ASSERT_LE(p.size(), jtalk::kMaxClause);
        total += p.size();
    }
    EXPECT_EQ(total, text.size());
}

TEST(NormalizeForSpeech, SmallKeBetweenKanjiReadsGaOrKaAfterANumeral) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"東ヶ原", "東が原"}, Case{"北ヶ丘ゴルフ場入口", "北が丘ゴルフ場入口"},
                          Case{"霞ケ関", "霞が関"}, Case{"三ヶ月", "三か月"}, Case{"3ヶ所", "3か所"},
                          Case{"ヶ原", "ヶ原"}, Case{"東ヶ", "東ヶ"}, Case{"ケーキ", "ケーキ"},
                          Case{"東ヶはら", "東ヶはら"}, Case{"々ヶ谷", "々が谷"}})
        EXPECT_EQ(jtalk::NormalizeForSpeech(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Readings, ApplyReplacesTheLongestWrittenFormOnce) {
    const jtalk::Readings r({{QStringLiteral("日本橋"), QStringLiteral("にほんばし")},
                             {QStringLiteral("日本"), QStringLiteral("にっぽん")},
                             {QStringLiteral("橋"), QStringLiteral("はし")},
                             {QStringLiteral("かし"), QStringLiteral("ダメ")}});
    EXPECT_EQ(r.Apply(QStringLiteral("次は、日本橋です。日本大通り、橋本")),
              QStringLiteral("次は、にほんばしです。にっぽん大通り、はし本"));
    // A reading is not read again: "はし" replaced for 橋 is not matched by "かし" or anything else.
    EXPECT_EQ(r.Apply(QStringLiteral("橋し")), QStringLiteral("はしし"));
    EXPECT_EQ(jtalk::Readings().Apply(QStringLiteral("日本橋")), QStringLiteral("日本橋"));
}

TEST(Readings, ParsedFromUtf8OrCp932AndWrittenBack) {
    const char* text =
        "# 表記,読み\r\n放出,はなてん\r\n\r\n  \"枚方,市駅\" , ひらかたしえき \r\n壊れた行\r\n,空の表記\r\n";
    const std::vector<jtalk::Readings::Entry> want = {
        {QStringLiteral("放出"), QStringLiteral("はなてん")},
        {QStringLiteral("枚方,市駅"), QStringLiteral("ひらかたしえき")}};
    EXPECT_EQ(jtalk::Readings::Parse(QByteArray(text)).entries(), want);
    EXPECT_EQ(jtalk::Readings::Parse(cp932::fromUnicode(QString::fromUtf8(text))).entries(), want);
    const jtalk::Readings r(want);
    EXPECT_EQ(jtalk::Readings::Parse(r.Serialize()), r);
    const jtalk::Readings odd(
        {{QStringLiteral("#一"), QStringLiteral("\"いち\"")}, {QStringLiteral(" 二"), QStringLiteral("に")}});
    EXPECT_EQ(jtalk::Readings::Parse(odd.Serialize()).entries().size(), 2u);
    EXPECT_EQ(jtalk::Readings::Parse(odd.Serialize()).entries()[0], odd.entries()[0]);
}

QByteArray wav(int format, int channels, int bits, int rate, const std::vector<int16_t>& samples,
               int dataSizeExtra = 0) {
    QByteArray b;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.append(char(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        b.append(char(v));
        b.append(char(v >> 8));
    };
    b += "RIFF";
    put32(36 + 2 * samples.size());
    b += "WAVE";
    b += "LIST";
    put32(3);
    b += "abc";
    b.append('\0'); // odd chunk padded
    b += "fmt ";
    put32(16);
    put16(format);
    put16(channels);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(bits);
    b += "data";
    put32(2 * samples.size() + dataSizeExtra);
    for (int16_t s : samples)
        put16(static_cast<uint16_t>(s));
    return b;
}

TEST(ParseWav, MonoSixteenBitOnly) {
    std::vector<int16_t> s;
    int rate = 0;
    ASSERT_TRUE(jtalk::ParseWav(wav(1, 1, 16, 48000, {1, -2, 32767}), s, rate));
    EXPECT_EQ(s, (std::vector<int16_t>{1, -2, 32767}));
    EXPECT_EQ(rate, 48000);
    // A data size running past the end takes what is there.
    ASSERT_TRUE(jtalk::ParseWav(wav(1, 1, 16, 22050, {5, 6}, 1000), s, rate));
    EXPECT_EQ(s, (std::vector<int16_t>{5, 6}));
    EXPECT_FALSE(jtalk::ParseWav(wav(3, 1, 16, 48000, {1}), s, rate));
    EXPECT_FALSE(jtalk::ParseWav(wav(1, 2, 16, 48000, {1}), s, rate));
    EXPECT_FALSE(jtalk::ParseWav(wav(1, 1, 8, 48000, {1}), s, rate));
    EXPECT_FALSE(jtalk::ParseWav(QByteArray("RIFF\0\0\0\0WAVE", 12), s, rate));
    EXPECT_FALSE(jtalk::ParseWav(QByteArray("not a wav"), s, rate));
}

// Open JTalk's shape of a clause said alone: a floor of faint noise around the voiced parts.
std::vector<int16_t> noiseAndTones(int rate, std::initializer_list<std::pair<double, bool>> parts) {
    std::vector<int16_t> out;
    unsigned seed = 1;
    for (const auto& [seconds, voiced] : parts)
        for (int i = 0; i < static_cast<int>(seconds * rate); ++i) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) % 41) - 20; // about -66 dBFS
            out.push_back(static_cast<int16_t>(voiced ? (i % 40 < 20 ? 6000 : -6000) : noise));
        }
    return out;
}

TEST(VoicedSpan, TrimsTheFloorAroundTheVoiceKeepingSmallMargins) {
    const int rate = 48000;
    const auto clause =
        noiseAndTones(rate, {{0.4, false}, {0.5, true}, {0.45, false}, {0.3, true}, {0.58, false}});
    const jtalk::Span span = jtalk::VoicedSpan(clause, rate);
    EXPECT_NEAR(span.begin / double(rate), 0.4 - 0.010, 0.006);
    EXPECT_NEAR(span.end / double(rate), 1.65 + 0.030, 0.006);
    // The pause inside, less both margins: put between two trimmed clauses it spaces them as here.
    const auto pauses = jtalk::InnerPauses(clause, rate);
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_NEAR(pauses[0] / double(rate), 0.45 - 0.040, 0.006);
    const jtalk::Span none = jtalk::VoicedSpan(noiseAndTones(rate, {{1.0, false}}), rate);
    EXPECT_EQ(none.begin, none.end) << "nothing voiced, nothing kept";
    // Gaps shorter than a tenth of a second are part of a word.
    EXPECT_TRUE(
        jtalk::InnerPauses(noiseAndTones(rate, {{0.2, true}, {0.05, false}, {0.2, true}}), rate).empty());
}

TEST(Pauses, MeasuredFromTheProbeAndChosenByTheClausesPunctuation) {
    const int rate = 48000;
    jtalk::Pauses p;
    EXPECT_TRUE(jtalk::MeasurePauses(
        noiseAndTones(
            rate,
            {{0.4, false}, {0.3, true}, {0.5, false}, {0.6, true}, {0.55, false}, {0.4, true}, {0.6, false}}),
        rate, p));
    EXPECT_NEAR(p.comma / double(rate), 0.46, 0.006);
    EXPECT_NEAR(p.period / double(rate), 0.51, 0.006);
    EXPECT_FALSE(jtalk::MeasurePauses(noiseAndTones(rate, {{0.3, true}}), rate, p)) << "no pause to measure";
    const jtalk::Pauses known{100, 200, rate};
    const struct {
        const char* clause;
        std::size_t pause;
    } cases[] = {{"次は、", 100},           {"市民病院前です。", 200}, {"止まります！", 200},
                 {"よろしいですか？", 200}, {"「本町」です。」", 200}, {"東町，", 100},
                 {"line end", 100}};
    for (const auto& c : cases)
        EXPECT_EQ(jtalk::PauseAfter(QString::fromUtf8(c.clause), known), c.pause) << c.clause;
}

TEST(ClauseCache, KeepsTheMostRecentlyUsedWithinItsBound) {
    jtalk::ClauseCache cache(10);
    auto entry = [](std::size_t n, int16_t v) {
        return jtalk::ClauseCache::Entry{std::vector<int16_t>(n, v), 48000};
    };
    cache.insert(QStringLiteral("a"), entry(4, 1));
    cache.insert(QStringLiteral("b"), entry(4, 2));
    ASSERT_NE(cache.find(QStringLiteral("a")), nullptr); // a is now the most recent
    cache.insert(QStringLiteral("c"), entry(4, 3));      // 12 > 10: b goes
    EXPECT_EQ(cache.find(QStringLiteral("b")), nullptr);
    ASSERT_NE(cache.find(QStringLiteral("a")), nullptr);
    EXPECT_EQ(cache.find(QStringLiteral("a"))->samples, std::vector<int16_t>(4, 1));
    EXPECT_EQ(cache.find(QStringLiteral("c"))->sampleRate, 48000);
    EXPECT_EQ(cache.samples(), 8u);
    cache.insert(QStringLiteral("a"), entry(2, 9)); // replaced, not counted twice
    EXPECT_EQ(cache.samples(), 6u);
    EXPECT_EQ(cache.find(QStringLiteral("a"))->samples, std::vector<int16_t>(2, 9));
    cache.insert(QStringLiteral("huge"), entry(11, 0));
    EXPECT_EQ(cache.find(QStringLiteral("huge")), nullptr);
    EXPECT_EQ(cache.samples(), 6u);
}

// The head of an HTS voice with the entries Open JTalk needs, and the eight data bytes it lists.
const char kTinyVoice[] = "[GLOBAL]\nHTS_VOICE_VERSION:1.0\nSAMPLING_FREQUENCY:48000\nFRAME_PERIOD:240\n"
                          "NUM_STATES:5\nNUM_STREAMS:1\nSTREAM_TYPE:MCP\n[POSITION]\nDURATION_PDF:0-3\n"
                          "DURATION_TREE:4-7\n[DATA]\n01234567";

class VoiceConfigTest : public ::testing::Test {
protected:
    QString touch(const QString& rel, bool executable = false, const QByteArray& bytes = "x") {
        const QString path = dir.filePath(rel);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    jtalk::SearchPlaces places() {
        jtalk::SearchPlaces p;
        p.programs = {dir.filePath(QStringLiteral("bin/none")),
                      dir.filePath(QStringLiteral("bin/open_jtalk"))};
        p.dictionaries = {dir.filePath(QStringLiteral("nodic")), dir.filePath(QStringLiteral("dic"))};
        p.voices = {dir.filePath(QStringLiteral("novoice.htsvoice")), dir.filePath(QStringLiteral("voices"))};
        return p;
    }
    QTemporaryDir dir;
};

TEST_F(VoiceConfigTest, FindsEachPieceOrNamesWhatIsMissing) {
    jtalk::Installation found;
    QString missing;
    EXPECT_FALSE(jtalk::FindInstallation({}, places(), found, &missing));
    EXPECT_TRUE(missing.contains(QStringLiteral("open_jtalk"))) << missing.toStdString();
    const QString program = touch(QStringLiteral("bin/open_jtalk"), true);
    EXPECT_FALSE(jtalk::FindInstallation({}, places(), found, &missing));
    EXPECT_TRUE(missing.contains(QStringLiteral("dictionary"))) << missing.toStdString();
    touch(QStringLiteral("dic/sys.dic"));
    EXPECT_FALSE(jtalk::FindInstallation({}, places(), found, &missing));
    EXPECT_TRUE(missing.contains(QStringLiteral("voice"))) << missing.toStdString();
    const QString voice = touch(QStringLiteral("voices/m001/m001.htsvoice"), false, kTinyVoice);
    ASSERT_TRUE(jtalk::FindInstallation({}, places(), found, &missing));
    EXPECT_EQ(found.program, program);
    EXPECT_EQ(found.dictionary, dir.filePath(QStringLiteral("dic")));
    EXPECT_EQ(found.voice, voice);
    // The user's own voice comes first; a chosen file that has gone falls back to the found one.
    jtalk::VoiceSettings s;
    s.voiceFile = touch(QStringLiteral("mine.htsvoice"), false, kTinyVoice);
    QString passedOver;
    ASSERT_TRUE(jtalk::FindInstallation(s, places(), found, nullptr, &passedOver));
    EXPECT_EQ(found.voice, s.voiceFile);
    EXPECT_TRUE(passedOver.isEmpty()) << passedOver.toStdString();
    s.voiceFile = dir.filePath(QStringLiteral("gone.htsvoice"));
    ASSERT_TRUE(jtalk::FindInstallation(s, places(), found, nullptr, &passedOver));
    EXPECT_EQ(found.voice, voice);
    EXPECT_TRUE(passedOver.contains(QStringLiteral("does not exist"))) << passedOver.toStdString();
    // A chosen file that is no voice is passed over too, saying why, instead of silencing speech.
    s.voiceFile = touch(QStringLiteral("broken.htsvoice"), false, "not a voice");
    ASSERT_TRUE(jtalk::FindInstallation(s, places(), found, nullptr, &passedOver));
    EXPECT_EQ(found.voice, voice);
    EXPECT_TRUE(passedOver.contains(QStringLiteral("[GLOBAL]"))) << passedOver.toStdString();
    EXPECT_TRUE(jtalk::StillInstalled(found));
    // Open JTalk and a dictionary installed elsewhere, named in the settings file.
    jtalk::VoiceSettings elsewhere;
    elsewhere.program = touch(QStringLiteral("opt/bin/open_jtalk"), true);
    touch(QStringLiteral("opt/dic/sys.dic"));
    elsewhere.dictionary = dir.filePath(QStringLiteral("opt/dic"));
    jtalk::Installation other;
    ASSERT_TRUE(jtalk::FindInstallation(elsewhere, places(), other, nullptr, &passedOver));
    EXPECT_EQ(other.program, elsewhere.program);
    EXPECT_EQ(other.dictionary, elsewhere.dictionary);
    EXPECT_TRUE(passedOver.isEmpty());
    // A program= that is missing or not executable falls back to the installed one, and says so.
    for (const QString& bad :
         {dir.filePath(QStringLiteral("opt/bin/gone")), touch(QStringLiteral("opt/bin/plain"), false)}) {
        elsewhere.program = bad;
        ASSERT_TRUE(jtalk::FindInstallation(elsewhere, places(), other, nullptr, &passedOver));
        EXPECT_EQ(other.program, program);
        EXPECT_TRUE(passedOver.contains(QStringLiteral("program=") + bad)) << passedOver.toStdString();
    }
    QFile::remove(voice);
    EXPECT_FALSE(jtalk::StillInstalled(found));
}

TEST(CheckVoiceFile, SaysWhatIsWrongWithAVoiceFile) {
    QTemporaryDir dir;
    const QByteArray good = kTinyVoice;
    const struct {
        QByteArray bytes;
        const char* problem; // empty: usable
    } cases[] = {
        {good, ""},
        {"RIFF....WAVE", "[GLOBAL]"},
        {QByteArray(good).replace("[DATA]", "[DATUM]"), "[DATA]"},
        {QByteArray(good).replace("NUM_STATES:5\n", ""), "NUM_STATES"},
        {good.chopped(3), "cut short"},
        {QByteArray(good).replace("DURATION_TREE:4-7", "DURATION_TREE:4-99999"), "cut short"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("v.htsvoice"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        QString problem;
        EXPECT_EQ(jtalk::CheckVoiceFile(path, &problem), *c.problem == 0) << c.bytes.left(40).toStdString();
        EXPECT_TRUE(problem.contains(QLatin1String(c.problem))) << problem.toStdString();
    }
    QString problem;
    EXPECT_FALSE(jtalk::CheckVoiceFile(dir.filePath(QStringLiteral("none")), &problem));
}

TEST_F(VoiceConfigTest, SettingsFileKeepsValuesWithinTheirRanges) {
    const QString folder = dir.filePath(QStringLiteral("cfg"));
    EXPECT_EQ(jtalk::LoadVoiceSettings(folder), jtalk::VoiceSettings{});
    jtalk::VoiceSettings s{
        1.25, -3, 4, QStringLiteral("/v/a.htsvoice"), QStringLiteral("/opt/open_jtalk"), QString()};
    ASSERT_TRUE(jtalk::SaveVoiceSettings(folder, s));
    EXPECT_EQ(jtalk::LoadVoiceSettings(folder), s);
    QFile f(jtalk::SettingsFilePath(folder));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[General]\nspeed=9\npitch=-40\nvolume=abc\n");
    f.close();
    const jtalk::VoiceSettings loaded = jtalk::LoadVoiceSettings(folder);
    EXPECT_EQ(loaded.speed, jtalk::VoiceSettings::kMaxSpeed);
    EXPECT_EQ(loaded.pitch, jtalk::VoiceSettings::kMinPitch);
    EXPECT_EQ(loaded.volume, 0.0);
    // Values that are no finite number are missing ones: open_jtalk fails on "nan", and a NaN volume
    // would silence every announcement.
    for (const char* bad : {"nan", "NaN", "inf", "-inf", "1e999"}) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[General]\nspeed=") + bad + "\npitch=" + bad + "\nvolume=" + bad + "\n");
        f.close();
        const jtalk::VoiceSettings v = jtalk::LoadVoiceSettings(folder);
        EXPECT_EQ(v.speed, 1.0) << bad;
        EXPECT_EQ(v.pitch, 0.0) << bad;
        EXPECT_EQ(v.volume, 0.0) << bad;
    }
}

TEST_F(VoiceConfigTest, StaleTemporariesOfCutSavesGoAtTheNextSave) {
    const QString folder = dir.filePath(QStringLiteral("cfg"));
    QDir().mkpath(folder);
    const QString ini = jtalk::SettingsFilePath(folder);
    auto leave = [](const QString& path, bool old) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("speed=1\n");
        f.flush();
        if (old)
            f.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime);
        f.close();
    };
    leave(ini + QStringLiteral(".aB3xYz"), true);  // left by a cut save
    leave(ini + QStringLiteral(".Qw12er"), false); // another save may be busy with it
    leave(ini + QStringLiteral(".backup"), true);  // the user's copy
    leave(ini + QStringLiteral(".a-b.cd"), true);  // no name of ours
    ASSERT_TRUE(jtalk::SaveVoiceSettings(folder, jtalk::VoiceSettings{}));
    EXPECT_FALSE(QFile::exists(ini + QStringLiteral(".aB3xYz")));
    EXPECT_TRUE(QFile::exists(ini + QStringLiteral(".Qw12er")));
    EXPECT_TRUE(QFile::exists(ini + QStringLiteral(".backup")));
    EXPECT_TRUE(QFile::exists(ini + QStringLiteral(".a-b.cd")));
    leave(jtalk::ReadingsFilePath(folder) + QStringLiteral(".Zz9Zz9"), true);
    ASSERT_TRUE(jtalk::SaveReadings(folder, jtalk::Readings()));
    EXPECT_FALSE(QFile::exists(jtalk::ReadingsFilePath(folder) + QStringLiteral(".Zz9Zz9")));
}

TEST_F(VoiceConfigTest, TheReadingListIsReadWholeOrRefusedNeverCut) {
    const QString folder = dir.filePath(QStringLiteral("cfg"));
    jtalk::Readings r;
    QString problem;
    EXPECT_TRUE(jtalk::LoadReadings(folder, r, &problem)) << "no file is an empty list";
    EXPECT_TRUE(r.entries().empty());
    // Past the old 1 MiB read: every entry comes back.
    std::vector<jtalk::Readings::Entry> many;
    for (int i = 0; i < 60000; ++i)
        many.emplace_back(QStringLiteral("地名%1").arg(i), QStringLiteral("ちめい%1").arg(i));
    ASSERT_TRUE(jtalk::SaveReadings(folder, jtalk::Readings(many)));
    ASSERT_GT(QFileInfo(jtalk::ReadingsFilePath(folder)).size(), 1 << 20);
    ASSERT_TRUE(jtalk::LoadReadings(folder, r, &problem));
    EXPECT_EQ(r.entries(), many);
    // Over the cap: refused with a reason, and not a partial list.
    {
        QFile f(jtalk::ReadingsFilePath(folder));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.resize(jtalk::kMaxReadingsFileBytes + 1);
    }
    EXPECT_FALSE(jtalk::LoadReadings(folder, r, &problem));
    EXPECT_TRUE(r.entries().empty());
    EXPECT_TRUE(problem.contains(QStringLiteral("MiB"))) << problem.toStdString();
    EXPECT_EQ(
        jtalk::MergeReadings(folder, {{QStringLiteral("東町"), QStringLiteral("ひがしまち")}}, &problem), -1);
    EXPECT_EQ(QFileInfo(jtalk::ReadingsFilePath(folder)).size(), jtalk::kMaxReadingsFileBytes + 1)
        << "a list that cannot be read is never written over";
}

TEST_F(VoiceConfigTest, MergingAddsWhatTheListLacksAndKeepsTheUsersReadings) {
    const QString folder = dir.filePath(QStringLiteral("cfg"));
    ASSERT_TRUE(jtalk::SaveReadings(
        folder, jtalk::Readings({{QStringLiteral("東町"), QStringLiteral("あずまちょう")}})));
    QString problem;
    EXPECT_EQ(jtalk::MergeReadings(folder,
                                   {{QStringLiteral("東町"), QStringLiteral("ひがしまち")},
                                    {QStringLiteral("西町"), QStringLiteral("にしまち")},
                                    {QStringLiteral("西町"), QStringLiteral("さいまち")},
                                    {QStringLiteral(" "), QStringLiteral("x")}},
                                   &problem),
              1);
    jtalk::Readings r;
    ASSERT_TRUE(jtalk::LoadReadings(folder, r, &problem));
    EXPECT_EQ(r.entries(),
              (std::vector<jtalk::Readings::Entry>{{QStringLiteral("東町"), QStringLiteral("あずまちょう")},
                                                   {QStringLiteral("西町"), QStringLiteral("にしまち")}}));
    EXPECT_EQ(jtalk::MergeReadings(folder, {{QStringLiteral("西町"), QStringLiteral("x")}}, &problem), 0);
    // A list of the user's own keeps its comments, what it cannot parse, and its Shift_JIS.
    const QByteArray own = "# mine\n" + cp932::fromUnicode(QStringLiteral("放出,はなてん")) + "\nonly one";
    {
        QFile f(jtalk::ReadingsFilePath(folder));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(own);
    }
    EXPECT_EQ(
        jtalk::MergeReadings(folder, {{QStringLiteral("南町"), QStringLiteral("みなみまち")}}, &problem), 1);
    QFile f(jtalk::ReadingsFilePath(folder));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), own + "\n" + cp932::fromUnicode(QStringLiteral("南町,みなみまち\n")));
}

TEST(Arguments, OptionsAndOutputToStandardOutput) {
    const jtalk::Installation inst{QStringLiteral("/usr/bin/open_jtalk"), QStringLiteral("/d"),
                                   QStringLiteral("/v.htsvoice")};
    jtalk::VoiceSettings voice;
    voice.speed = 1.5;
    voice.pitch = -2;
    voice.volume = 3;
    const QStringList args = jtalk::Arguments(inst, voice);
    EXPECT_EQ(args, (QStringList{"-x", "/d", "-m", "/v.htsvoice", "-r", "1.50", "-fm", "-2.0", "-g", "3.0",
                                 "-ow", "/dev/stdout"}));
}

} // namespace
