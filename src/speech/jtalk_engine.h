#pragma once
// The program's speech component: Open JTalk, clause by clause, into the mixer's speech voice.
#include "speech/jtalk_text.h"
#include "speech/speech_engine.h"
#include "speech/synthesizer.h"
#include "speech/voice_config.h"

#include <QDateTime>
#include <memory>

class JTalkSpeechEngine final : public platform::SpeechEngine {
public:
    // nullptr, with what is missing in *whyNot, when Open JTalk, its dictionary or a voice is not
    // found. Settings and readings come from the configuration folder.
    static std::unique_ptr<JTalkSpeechEngine> Create(const QString& configFolder,
                                                     const jtalk::SearchPlaces& places, QString* whyNot);

    bool Speak(const QString& text) override;
    bool Stop() override;
    bool GetState(int32_t& state) override;
    bool ShowSettings(QWidget* owner, const QString& title) override;
    void Prepare(const QString& text) override;
    void WarmUp() override;

    // The most characters one line is spoken with: some five minutes of speech, far more than is
    // said between two stops. The rest of a longer line is left out, with one line on stderr.
    static constexpr qsizetype kMaxLineCharacters = 2000;

    const jtalk::Installation& installation() const { return installation_; }
    const jtalk::VoiceSettings& settings() const { return settings_; }
    // The clauses the text is spoken in, the reading corrections applied; a line cut to
    // kMaxLineCharacters is told on stderr when tellCut.
    QStringList Clauses(const QString& text, bool tellCut = false);

private:
    JTalkSpeechEngine(QString configFolder, jtalk::SearchPlaces places, jtalk::Installation installation,
                      jtalk::VoiceSettings settings, QString passedOver);
    void reloadReadingsIfChanged();
    QString notice() const;
    QString tryVoice(const QString& voiceFile) const;
    void speakWith(const jtalk::Installation& installation, const jtalk::VoiceSettings& settings,
                   const QStringList& clauses);

    QString configFolder_;
    jtalk::SearchPlaces places_;
    jtalk::Installation installation_;
    jtalk::VoiceSettings settings_;
    QString passedOver_; // what of the settings could not be used, for the dialog
    jtalk::Readings readings_;
    QDateTime readingsStamp_;
    qint64 readingsSize_ = -1;
    QString readingsProblem_; // why the list could not be read; it is then never written
    jtalk::Synthesizer synthesizer_;
};
