#include "speech/jtalk_engine.h"

#include "platform/program_name.h"

#include "audio/mci.h"
#include "audio/speech_voice.h"
#include "platform/message_box.h"
#include "speech/voice_settings_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <iostream>

namespace {

void tellStderr(const QString& what) {
    std::cerr << platform::ExecutableBaseName().toStdString() << ": " << what.toStdString() << std::endl;
}

} // namespace

JTalkSpeechEngine::JTalkSpeechEngine(QString configFolder, jtalk::SearchPlaces places,
                                     jtalk::Installation installation, jtalk::VoiceSettings settings,
                                     QString passedOver)
    : configFolder_(std::move(configFolder)), places_(std::move(places)),
      installation_(std::move(installation)), settings_(std::move(settings)),
      passedOver_(std::move(passedOver)) {
    reloadReadingsIfChanged();
}

void JTalkSpeechEngine::WarmUp() {
    // Open JTalk is started (and its pauses measured) ahead, so the first line is no slower.
    synthesizer_.prepare(installation_, settings_);
}

std::unique_ptr<JTalkSpeechEngine>
JTalkSpeechEngine::Create(const QString& configFolder, const jtalk::SearchPlaces& places, QString* whyNot) {
    const jtalk::VoiceSettings settings = jtalk::LoadVoiceSettings(configFolder);
    jtalk::Installation installation;
    QString passedOver;
    if (!jtalk::FindInstallation(settings, places, installation, whyNot, &passedOver))
        return nullptr;
    if (!passedOver.isEmpty())
        tellStderr(QStringLiteral("voice settings: ") + passedOver);
    return std::unique_ptr<JTalkSpeechEngine>(
        new JTalkSpeechEngine(configFolder, places, installation, settings, passedOver));
}

void JTalkSpeechEngine::reloadReadingsIfChanged() {
    const QFileInfo info(jtalk::ReadingsFilePath(configFolder_));
    const QDateTime stamp = info.isFile() ? info.lastModified() : QDateTime();
    const qint64 size = info.isFile() ? info.size() : -1;
    if (stamp == readingsStamp_ && size == readingsSize_)
        return;
    readingsStamp_ = stamp;
    readingsSize_ = size;
    QString problem;
    readingsProblem_.clear();
    if (!jtalk::LoadReadings(configFolder_, readings_, &problem)) {
        readingsProblem_ = problem;
        tellStderr(QStringLiteral("reading corrections: ") + problem);
    }
}

QStringList JTalkSpeechEngine::Clauses(const QString& text, bool tellCut) {
    reloadReadingsIfChanged();
    QString line = text;
    if (line.size() > kMaxLineCharacters) {
        qsizetype cut = kMaxLineCharacters;
        if (line[cut - 1].isHighSurrogate())
            --cut;
        if (tellCut)
            tellStderr(QStringLiteral("an announcement of %1 characters is spoken up to character %2 only")
                           .arg(line.size())
                           .arg(cut));
        line.truncate(cut);
    }
    return jtalk::SplitClauses(jtalk::NormalizeForSpeech(readings_.Apply(line)));
}

QString JTalkSpeechEngine::tryVoice(const QString& voiceFile) const {
    jtalk::Installation trial = installation_;
    trial.voice = QFileInfo(voiceFile).absoluteFilePath();
    jtalk::Child child;
    if (!jtalk::Spawn(trial.program, jtalk::Arguments(trial, settings_), child))
        return QStringLiteral("Open JTalk could not be started");
    QByteArray wav;
    std::vector<int16_t> samples;
    int rate = 0;
    if (!jtalk::Finish(child, QByteArray("あ\n"), &wav, {}, 10000) || !jtalk::ParseWav(wav, samples, rate) ||
        samples.empty())
        return QStringLiteral("Open JTalk cannot speak with it");
    return QString();
}

QString JTalkSpeechEngine::notice() const {
    QStringList lines;
    if (!passedOver_.isEmpty())
        lines << QStringLiteral("設定の一部が使えません: ") + passedOver_;
    if (!readingsProblem_.isEmpty())
        lines << QStringLiteral("読みの修正の一覧を読めません（書き換えません）: ") + readingsProblem_;
    return lines.join(QLatin1Char('\n'));
}

void JTalkSpeechEngine::Prepare(const QString& text) {
    if (!text.trimmed().isEmpty() && jtalk::StillInstalled(installation_))
        synthesizer_.prefetch(installation_, settings_, Clauses(text));
}

void JTalkSpeechEngine::speakWith(const jtalk::Installation& installation,
                                  const jtalk::VoiceSettings& settings, const QStringList& clauses) {
    synthesizer_.speak(installation, settings, clauses, &platform::speechVoice());
}

bool JTalkSpeechEngine::Speak(const QString& text) {
    if (!jtalk::StillInstalled(installation_)) {
        synthesizer_.setFailed(true);
        return false;
    }
    speakWith(installation_, settings_, Clauses(text, true));
    return true;
}

bool JTalkSpeechEngine::Stop() {
    synthesizer_.stop(&platform::speechVoice());
    return true;
}

bool JTalkSpeechEngine::GetState(int32_t& state) {
    if (synthesizer_.failed())
        state = -1;
    else
        state = synthesizer_.pending() || platform::speechVoice().busy() ? 1 : 0;
    return true;
}

bool JTalkSpeechEngine::ShowSettings(QWidget* owner, const QString& title) {
    reloadReadingsIfChanged();
    bool listened = false;
    VoiceSettingsDialog dialog(
        owner, title, settings_, readings_,
        [&](const jtalk::VoiceSettings& s, const jtalk::Readings& r) {
            listened = true;
            jtalk::Installation inst = installation_;
            if (!s.voiceFile.isEmpty() && QFileInfo(s.voiceFile).isFile())
                inst.voice = QFileInfo(s.voiceFile).absoluteFilePath();
            Stop();
            speakWith(inst, s,
                      jtalk::SplitClauses(
                          jtalk::NormalizeForSpeech(r.Apply(VoiceSettingsDialog::SampleSentence()))));
        },
        notice(), !readingsProblem_.isEmpty(), [this](const QString& voice) { return tryVoice(voice); });
    const int result = platform::dialogs().execModal(&dialog);
    // The sample goes with the dialog; an announcement that was speaking before goes on.
    if (listened)
        Stop();
    if (result != QDialog::Accepted)
        return true;

    const jtalk::VoiceSettings chosen = dialog.settings();
    jtalk::Installation found;
    if (jtalk::FindInstallation(chosen, places_, found, nullptr, &passedOver_))
        installation_ = found;
    settings_ = chosen;
    synthesizer_.prepare(installation_, settings_);
    bool saved = jtalk::SaveVoiceSettings(configFolder_, settings_);
    // A list that could not be read is never written over, and one the user left as it was is not
    // written again (what the file held beyond what could be parsed stays).
    const jtalk::Readings chosenReadings = dialog.readings();
    if (readingsProblem_.isEmpty() && !(chosenReadings == readings_)) {
        readings_ = chosenReadings;
        saved = jtalk::SaveReadings(configFolder_, readings_) && saved;
        const QFileInfo written(jtalk::ReadingsFilePath(configFolder_));
        readingsStamp_ = written.lastModified();
        readingsSize_ = written.size();
    }
    if (!saved)
        MsgBox(QStringLiteral("音声の設定を保存できませんでした。\n") + configFolder_,
               vb::vbExclamation | vb::vbOKOnly, title, owner);
    return true;
}
