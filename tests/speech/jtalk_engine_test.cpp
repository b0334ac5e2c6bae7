// The real speech component: Open JTalk and the voice as installed by the setup script, speaking
// into a recording speech voice.
#include "audio/speech_voice.h"
#include "platform/message_box.h"
#include "speech/jtalk_engine.h"
#include "speech/synthesizer.h"
#include "speech/voice_settings_dialog.h"
#include "support/speech_doubles.h"
#include "support/test_doubles.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

namespace {

class JTalkEngine : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setSpeechVoice(&voice);
        platform::setDialogs(&dialogs);
        ASSERT_TRUE(config.isValid());
    }
    void TearDown() override {
        engine.reset();
        platform::setDialogs(nullptr);
        platform::setSpeechVoice(nullptr);
    }
    void create(const jtalk::SearchPlaces& places = jtalk::SearchPlaces::Defaults()) {
        QString why;
        engine = JTalkSpeechEngine::Create(config.path(), places, &why);
        ASSERT_NE(engine, nullptr) << "run scripts/setup.sh: " << why.toStdString();
        engine->WarmUp(); // as the program does once its windows are up
    }
    int32_t state() {
        int32_t s = 0;
        EXPECT_TRUE(engine->GetState(s));
        return s;
    }
    // Waits until the component has made everything (the double's voice is never busy).
    bool waitQuiet(int ms = 15000) {
        QElapsedTimer t;
        t.start();
        while (state() == 1 && t.elapsed() < ms)
            QThread::msleep(5);
        return state() != 1;
    }
    // The audible stretch: from the first 10 ms window above -40 dBFS to the end of the last, in
    // seconds.
    struct Audible {
        double first = -1, last = -1;
        double length() const { return last - first; }
    };
    static Audible audible(const std::vector<int16_t>& s, int rate) {
        const std::size_t w = static_cast<std::size_t>(rate / 100);
        Audible a;
        for (std::size_t k = 0; (k + 1) * w <= s.size(); ++k) {
            double sum = 0;
            for (std::size_t i = k * w; i < (k + 1) * w; ++i)
                sum += double(s[i]) * s[i];
            if (sum / double(w) > 327.68 * 327.68) {
                if (a.first < 0)
                    a.first = k / 100.0;
                a.last = (k + 1) / 100.0;
            }
        }
        return a;
    }
    // The sentence said whole by Open JTalk with the component's installation and settings.
    std::vector<int16_t> wholeSentence(const QString& text, int& rate) {
        jtalk::Child child;
        EXPECT_TRUE(jtalk::Spawn(engine->installation().program,
                                 jtalk::Arguments(engine->installation(), engine->settings()), child));
        QByteArray wav;
        EXPECT_TRUE(jtalk::Finish(child, text.toUtf8() + '\n', &wav, {}));
        std::vector<int16_t> samples;
        EXPECT_TRUE(jtalk::ParseWav(wav, samples, rate));
        return samples;
    }
    static int peak(const std::vector<int16_t>& s) {
        int m = 0;
        for (int16_t v : s)
            m = std::max(m, std::abs(int{v}));
        return m;
    }

    RecordingSpeechVoice voice;
    RecordingDialogs dialogs;
    QTemporaryDir config;
    std::unique_ptr<JTalkSpeechEngine> engine;
};

TEST_F(JTalkEngine, ASentenceBecomesAudibleSamplesClauseByClause) {
    ASSERT_NO_FATAL_FAILURE(create());
    ASSERT_TRUE(engine->Speak(QStringLiteral("次は、本町です。")));
    ASSERT_TRUE(waitQuiet());
    EXPECT_EQ(state(), 0);
    const auto s = voice.snapshot();
    EXPECT_EQ(s.queueCalls, 2) << "one queue per clause";
    EXPECT_EQ(s.sampleRate, 48000);
    EXPECT_GT(s.samples.size(), 48000u / 2) << "at least half a second of speech";
    EXPECT_GT(peak(s.samples), 2000) << "not silence";
}

TEST_F(JTalkEngine, ALineSaidClauseByClauseLastsWhatTheWholeSentenceLasts) {
    ASSERT_NO_FATAL_FAILURE(create());
    const QString text =
        QStringLiteral("次は、市民病院前、市民病院前です。お降りの方は、お近くのボタンでお知らせください。");
    int rate = 0;
    const std::vector<int16_t> said = wholeSentence(text, rate);
    ASSERT_GT(rate, 0);
    const Audible whole = audible(said, rate);
    ASSERT_TRUE(engine->Speak(text));
    ASSERT_TRUE(waitQuiet());
    const auto s = voice.snapshot();
    EXPECT_EQ(s.queueCalls, 5) << "still one clause at a time";
    const Audible line = audible(s.samples, s.sampleRate);
    std::cout << "whole sentence " << whole.length() << " s audible (from " << whole.first << " s); the line "
              << line.length() << " s (from " << line.first << " s); pauses, whole:";
    for (std::size_t p : jtalk::InnerPauses(said, rate))
        std::cout << " " << double(p) / rate;
    std::cout << "; line:";
    for (std::size_t p : jtalk::InnerPauses(s.samples, s.sampleRate))
        std::cout << " " << double(p) / s.sampleRate;
    std::cout << std::endl;
    // Each clause alone had ~0.4 s of silence before and ~0.58 s after: the line ran ~40 % long.
    EXPECT_NEAR(line.length() / whole.length(), 1.0, 0.05);
    // No silence before the voice: what comes before the first audible window is the rise of
    // "つ", some 80 ms of consonant below -40 dBFS (the whole sentence has 0.39 s there).
    EXPECT_LE(line.first, 0.1);
}

TEST_F(JTalkEngine, ASentenceSaidAgainSoundsTheSame) {
    ASSERT_NO_FATAL_FAILURE(create());
    ASSERT_TRUE(engine->Speak(QStringLiteral("次は、本町です。")));
    ASSERT_TRUE(waitQuiet());
    const auto first = voice.snapshot().samples;
    voice.clear();
    ASSERT_TRUE(engine->Speak(QStringLiteral("次は、駅前です。"))); // "次は、" kept from before
    ASSERT_TRUE(waitQuiet());
    voice.clear();
    ASSERT_TRUE(engine->Speak(QStringLiteral("次は、本町です。")));
    ASSERT_TRUE(waitQuiet());
    EXPECT_EQ(voice.snapshot().samples, first);
    EXPECT_EQ(voice.snapshot().queueCalls, 6);
}

TEST_F(JTalkEngine, StopSilencesAtOnceAndNothingMoreArrives) {
    ASSERT_NO_FATAL_FAILURE(create());
    ASSERT_TRUE(engine->Speak(
        QStringLiteral("次は、市民病院前、市民病院前です。お降りの方は、お近くのボタンでお知らせください。"
                       "お忘れ物のないよう、ご注意ください。")));
    QElapsedTimer t;
    t.start();
    while (voice.snapshot().queueCalls == 0 && t.elapsed() < 10000)
        QThread::msleep(1);
    ASSERT_GT(voice.snapshot().queueCalls, 0);
    EXPECT_EQ(state(), 1) << "speaking while the later clauses are made";
    ASSERT_TRUE(engine->Stop());
    const auto stopped = voice.snapshot();
    EXPECT_EQ(stopped.clearCalls, 1);
    EXPECT_TRUE(stopped.samples.empty());
    EXPECT_EQ(state(), 0) << "nothing left to make";
    QThread::msleep(400); // longer than a clause takes
    EXPECT_EQ(voice.snapshot().queueCalls, stopped.queueCalls);
    // The component speaks again after a stop.
    ASSERT_TRUE(engine->Speak(QStringLiteral("発車します。")));
    ASSERT_TRUE(waitQuiet());
    EXPECT_GT(peak(voice.snapshot().samples), 2000);
}

TEST_F(JTalkEngine, AClauseTheVoiceCannotSayIsLeftOutAndTheRestIsSaid) {
    ASSERT_NO_FATAL_FAILURE(create());
    ASSERT_TRUE(engine->Speak(QStringLiteral("次は、한국、本町です。")));
    // -1 from the failed clause on, while the last one is still being made.
    QElapsedTimer t;
    t.start();
    while (voice.snapshot().queueCalls < 2 && t.elapsed() < 10000)
        QThread::msleep(5);
    EXPECT_EQ(voice.snapshot().queueCalls, 2);
    EXPECT_EQ(state(), -1);
    // Not said before, and long, so it is still being made when the state is read.
    ASSERT_TRUE(
        engine->Speak(QStringLiteral("発車します。お立ちのお客様は、つり革や手すりにおつかまりください。")));
    EXPECT_EQ(state(), 1) << "a new request starts afresh";
    ASSERT_TRUE(waitQuiet());
    EXPECT_EQ(state(), 0);
}

TEST_F(JTalkEngine, MakingWaitsWhileSecondsOfSpeechAreQueuedAndAStopEndsIt) {
    voice.neverPlays = true;
    ASSERT_NO_FATAL_FAILURE(create());
    QString text;
    for (int i = 1; i <= 12; ++i)
        text += QStringLiteral("%1番目の停留所は、市民病院前です。").arg(i);
    ASSERT_TRUE(engine->Speak(text));
    QThread::msleep(4000); // far longer than making all 24 clauses takes
    const auto held = voice.snapshot();
    const double queued = double(held.samples.size()) / held.sampleRate;
    EXPECT_LT(queued, jtalk::Synthesizer::kMaxQueuedSeconds + 3.0) << "one clause past the bound at most";
    EXPECT_LT(held.queueCalls, 24);
    EXPECT_EQ(state(), 1) << "the rest is still to be made";
    ASSERT_TRUE(engine->Stop());
    EXPECT_EQ(state(), 0);
    QThread::msleep(300);
    EXPECT_TRUE(voice.snapshot().samples.empty());
}

TEST_F(JTalkEngine, ALineLongerThanTheBoardCouldSpeakIsCut) {
    ASSERT_NO_FATAL_FAILURE(create());
    const QStringList clauses = engine->Clauses(QString(50000, QChar(0x3042)) + QStringLiteral("。"));
    qsizetype total = 0;
    for (const QString& c : clauses)
        total += c.size();
    EXPECT_EQ(total, JTalkSpeechEngine::kMaxLineCharacters);
}

TEST_F(JTalkEngine, AWrapperWhoseChildHoldsThePipeCannotHoldAStopOrTheQuit) {
    ASSERT_NO_FATAL_FAILURE(create());
    // Its background child keeps standard output open long after Open JTalk has finished.
    const QString wrapper = config.filePath(QStringLiteral("wrapper.sh"));
    {
        QFile f(wrapper);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\nsleep 60 &\nexec '") +
                QFile::encodeName(engine->installation().program) + "' \"$@\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    jtalk::VoiceSettings s;
    s.program = wrapper;
    ASSERT_TRUE(jtalk::SaveVoiceSettings(config.path(), s));
    ASSERT_NO_FATAL_FAILURE(create());
    ASSERT_EQ(engine->installation().program, wrapper);
    ASSERT_TRUE(engine->Speak(QStringLiteral("次は、本町です。")));
    QThread::msleep(1500);
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(engine->Stop());
    engine.reset();
    EXPECT_LT(t.elapsed(), 5000) << "the quit waited for the wrapper's child";
}

// Children of this process that have ended and were never reaped.
int zombieChildren() {
    int count = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, so read after its closing bracket.
        const QByteArray stat = f.readAll();
        const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest[0] == "Z" && rest[1].toLongLong() == ::getpid())
            ++count;
    }
    return count;
}

TEST_F(JTalkEngine, AProgramThatEndsAtOnceIsReapedAndOneThatIsMissingIsNamed) {
    const QString quitter = config.filePath(QStringLiteral("quitter.sh"));
    {
        QFile f(quitter);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 1\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    jtalk::VoiceSettings s;
    s.program = quitter;
    ASSERT_TRUE(jtalk::SaveVoiceSettings(config.path(), s));
    ASSERT_NO_FATAL_FAILURE(create());
    engine->Speak(QStringLiteral("次は、本町です。")); // fails; the standby started after it ends at once
    waitQuiet();
    QThread::msleep(1000);
    EXPECT_EQ(zombieChildren(), 0) << "the ended standby stays defunct";

    // A program= that is not there: the installed one speaks, and "音声の調節" says why.
    s.program = config.filePath(QStringLiteral("no_such_open_jtalk"));
    ASSERT_TRUE(jtalk::SaveVoiceSettings(config.path(), s));
    ASSERT_NO_FATAL_FAILURE(create());
    EXPECT_NE(engine->installation().program, s.program);
    dialogs.onModal = [&](QDialog* d) {
        auto* notice = d->findChild<QLabel*>(QStringLiteral("Notice"));
        EXPECT_TRUE(notice && notice->text().contains(QStringLiteral("program=") + s.program));
        d->reject();
        return d->result();
    };
    ASSERT_TRUE(engine->ShowSettings(nullptr, QStringLiteral("音声の調節")));
}

TEST_F(JTalkEngine, WithoutAVoiceCreationFailsNamingIt) {
    jtalk::SearchPlaces places = jtalk::SearchPlaces::Defaults();
    places.voices = {config.filePath(QStringLiteral("none"))};
    QString why;
    EXPECT_EQ(JTalkSpeechEngine::Create(config.path(), places, &why), nullptr);
    EXPECT_TRUE(why.contains(QStringLiteral("voice"))) << why.toStdString();
}

TEST_F(JTalkEngine, AVoiceThatHasGoneFailsTheRequestWithMinusOne) {
    ASSERT_NO_FATAL_FAILURE(create());
    const QString copy = config.filePath(QStringLiteral("copy.htsvoice"));
    ASSERT_TRUE(QFile::copy(engine->installation().voice, copy));
    jtalk::VoiceSettings s;
    s.voiceFile = copy;
    ASSERT_TRUE(jtalk::SaveVoiceSettings(config.path(), s));
    ASSERT_NO_FATAL_FAILURE(create());
    ASSERT_EQ(engine->installation().voice, copy);
    QFile::remove(copy);
    EXPECT_FALSE(engine->Speak(QStringLiteral("次は、本町です。")));
    EXPECT_EQ(state(), -1);
}

TEST_F(JTalkEngine, ReadingCorrectionsApplyBeforeTheSplit) {
    QFile f(jtalk::ReadingsFilePath(config.path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("放出,はなてん\n");
    f.close();
    ASSERT_NO_FATAL_FAILURE(create());
    EXPECT_EQ(engine->Clauses(QStringLiteral("次は、放出です。")),
              (QStringList{QStringLiteral("次は、"), QStringLiteral("はなてんです。")}));
}

TEST_F(JTalkEngine, TheSettingsDialogSavesWhatIsChosenAndListens) {
    ASSERT_NO_FATAL_FAILURE(create());
    dialogs.onModal = [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("音声の調節"));
        d->findChild<QSlider*>(QStringLiteral("Speed"))->setValue(150);
        d->findChild<QSlider*>(QStringLiteral("Pitch"))->setValue(-3);
        d->findChild<QPushButton*>(QStringLiteral("AddReading"))->click();
        auto* table = d->findChild<QTableWidget*>(QStringLiteral("Readings"));
        table->item(0, 0)->setText(QStringLiteral("放出"));
        table->item(0, 1)->setText(QStringLiteral("はなてん"));
        d->findChild<QPushButton*>(QStringLiteral("Listen"))->click();
        EXPECT_TRUE(waitQuiet());
        EXPECT_GT(peak(voice.snapshot().samples), 2000) << "the sample sentence was heard";
        d->accept();
        return d->result();
    };
    ASSERT_TRUE(engine->ShowSettings(nullptr, QStringLiteral("音声の調節")));
    EXPECT_EQ(engine->settings().speed, 1.5);
    EXPECT_EQ(jtalk::LoadVoiceSettings(config.path()).pitch, -3);
    EXPECT_EQ(engine->Clauses(QStringLiteral("放出")), QStringList{QStringLiteral("はなてん")});
    ASSERT_NO_FATAL_FAILURE(create());
    EXPECT_EQ(engine->Clauses(QStringLiteral("放出")), QStringList{QStringLiteral("はなてん")})
        << "kept in the file";

    // Cancel keeps everything; a voice file that does not exist is refused with a message.
    dialogs.onModal = [&](QDialog* d) {
        d->findChild<QSlider*>(QStringLiteral("Speed"))->setValue(60);
        d->findChild<QLineEdit*>(QStringLiteral("VoiceFile"))->setText(QStringLiteral("/nowhere/x.htsvoice"));
        d->accept();
        EXPECT_EQ(d->result(), QDialog::Rejected);
        d->reject();
        return d->result();
    };
    ASSERT_TRUE(engine->ShowSettings(nullptr, QStringLiteral("音声の調節")));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].prompt, QStringLiteral("声のファイルが見つかりません。"));
    EXPECT_EQ(engine->settings().speed, 1.5);

    // A file that is there but no voice is refused too, saying what is wrong: accepted, it would
    // silence every announcement.
    const QString broken = config.filePath(QStringLiteral("broken.htsvoice"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    dialogs.onModal = [&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("VoiceFile"))->setText(broken);
        d->accept();
        EXPECT_EQ(d->result(), QDialog::Rejected);
        d->reject();
        return d->result();
    };
    ASSERT_TRUE(engine->ShowSettings(nullptr, QStringLiteral("音声の調節")));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[1].prompt.contains(QStringLiteral("[GLOBAL]")))
        << dialogs.messages[1].prompt.toStdString();
    // A head that looks right over data Open JTalk cannot load: refused once it fails to say a word.
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[GLOBAL]\nHTS_VOICE_VERSION:1.0\nSAMPLING_FREQUENCY:48000\nFRAME_PERIOD:240\nNUM_STATES:5\n"
                "NUM_STREAMS:1\nSTREAM_TYPE:MCP\n[POSITION]\nDURATION_PDF:0-3\nDURATION_TREE:4-7\n[DATA]"
                "\n01234567");
    }
    ASSERT_TRUE(engine->ShowSettings(nullptr, QStringLiteral("音声の調節")));
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_TRUE(dialogs.messages[2].prompt.contains(QStringLiteral("cannot speak")))
        << dialogs.messages[2].prompt.toStdString();
    // A good voice under another name is taken.
    const QString copy = config.filePath(QStringLiteral("copy.htsvoice"));
    ASSERT_TRUE(QFile::copy(engine->installation().voice, copy));
    dialogs.onModal = [&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("VoiceFile"))->setText(copy);
        d->accept();
        return d->result();
    };
    ASSERT_TRUE(engine->ShowSettings(nullptr, QStringLiteral("音声の調節")));
    EXPECT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(engine->installation().voice, copy);
}

TEST_F(JTalkEngine, AReadingListThatCannotBeReadIsShownLockedAndNeverWrittenOver) {
    const QString path = jtalk::ReadingsFilePath(config.path());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("放出,はなてん\n");
        f.resize(jtalk::kMaxReadingsFileBytes + 10);
    }
    ASSERT_NO_FATAL_FAILURE(create());
    dialogs.onModal = [&](QDialog* d) {
        EXPECT_FALSE(d->findChild<QTableWidget*>(QStringLiteral("Readings"))->isEnabled());
        auto* notice = d->findChild<QLabel*>(QStringLiteral("Notice"));
        EXPECT_TRUE(notice && notice->text().contains(QStringLiteral("MiB")));
        d->accept();
        return d->result();
    };
    ASSERT_TRUE(engine->ShowSettings(nullptr, QStringLiteral("音声の調節")));
    EXPECT_EQ(QFileInfo(path).size(), jtalk::kMaxReadingsFileBytes + 10);
}

TEST_F(JTalkEngine, AListLeftAsItWasIsNotWrittenAgain) {
    const QString path = jtalk::ReadingsFilePath(config.path());
    // What the list cannot parse (a line with one field) stays in the file.
    const QByteArray bytes = "放出,はなてん\nonly one field\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ASSERT_NO_FATAL_FAILURE(create());
    dialogs.onModal = [&](QDialog* d) {
        d->accept();
        return d->result();
    };
    ASSERT_TRUE(engine->ShowSettings(nullptr, QStringLiteral("音声の調節")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

} // namespace
