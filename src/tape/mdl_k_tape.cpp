#include "tape/mdl_k_tape.h"

#include "audio/mdl_snd_api.h"
#include "forms/forms.h"
#include "forms/option_window.h"
#include "forms/panel_window.h"
#include "options/option_flags.h"
#include "platform/program_name.h"
#include "platform/vb_error.h"
#include "reslib/reslib.h"
#include "speech/speech_engine.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <iostream>
#include <memory>
#include <vector>

namespace mdlK_Tape {
namespace {

// The operating system on which the tape stays off: the component of that system did not work.
const char kRefusedSystem[] = "Windows Vista";

struct TapeState {
    std::vector<tape::TapeLine> lines; // record i at lines[i - 1]
    int32_t position = 0;
    bool speechAvailable = false;
    std::unique_ptr<platform::SpeechEngine> engine;
};

TapeState& state() {
    static TapeState s;
    return s;
}

bool onRefusedSystem() {
    return reslib::GetOsInfo() == QLatin1String(kRefusedSystem);
}

const tape::TapeLine* record(int32_t position) {
    const TapeState& s = state();
    if (position < 1 || position > static_cast<int32_t>(s.lines.size()))
        return nullptr;
    return &s.lines[static_cast<size_t>(position - 1)];
}

void playLeadIn(int soundIndex, const char* slot) {
    forms::OptionWindow& o = forms::frmOption();
    mdlSndAPI::PlaySoundFile(o.txtSelectSound[soundIndex]->text(), QLatin1String(slot),
                             opt::IsSelected(o.Option7[0]), 0);
}

// The tape knows what it says next: the component may make it while nothing is said.
void prepareNext() {
    TapeState& s = state();
    if (s.engine && s.position < TapeLineCount())
        s.engine->Prepare(TapeText(s.position + 1));
}

} // namespace

bool SpeechAvailable() {
    return state().speechAvailable;
}

platform::SpeechEngine* SpeechEngine() {
    return state().engine.get();
}

void InitSpeech() {
    TapeState& s = state();
    QGroupBox* group = forms::frmCtl().grpK_Tape;
    if (!onRefusedSystem()) {
        QString whyNot;
        s.engine = platform::CreateSpeechEngine(&whyNot);
        if (s.engine) {
            group->setEnabled(true);
            group->setTitle(QStringLiteral("音合使用可"));
            s.speechAvailable = true;
            return;
        }
        std::cerr << platform::ExecutableBaseName().toStdString()
                  << ": the announcement tape is unusable: " << whyNot.toStdString() << std::endl;
    }
    s.speechAvailable = false;
    group->setTitle(QStringLiteral("音合使用不可"));
    group->setEnabled(false);
}

void WarmUpSpeech() {
    if (platform::SpeechEngine* engine = state().engine.get())
        engine->WarmUp();
}

void ReleaseSpeech() {
    TapeState& s = state();
    if (s.engine)
        s.engine->Stop();
    s.engine.reset();
}

void LoadTape(const QString& folder, const QString& baseName) {
    if (onRefusedSystem())
        return;
    TapeState& s = state();
    forms::PanelWindow& ctl = forms::frmCtl();
    try {
        s.lines = tape::ReadTapeFile(tape::TapeFilePath(folder, baseName));
    } catch (const vb::Error& e) {
        if (e.number() == vb::OutOfMemory)
            std::cerr << platform::ExecutableBaseName().toStdString()
                      << ": the announcement file is larger than " << (tape::kMaxTapeFileBytes >> 20)
                      << " MiB and is not read" << std::endl;
        // No half-read tape is left behind, and its buttons are unusable until a load succeeds:
        // releasing the display clear enables the frame again, and they must not step through
        // records that are not there.
        s.lines.clear();
        s.position = 0;
        ctl.grpK_Tape->setEnabled(false);
        for (QPushButton* b : {ctl.cmdTapeNext, ctl.cmdTapeBack, ctl.cmdTapeStop, ctl.cmdTapeSet})
            b->setEnabled(false);
        return;
    }
    if (s.speechAvailable) {
        ctl.grpK_Tape->setEnabled(true);
        for (QPushButton* b : {ctl.cmdTapeNext, ctl.cmdTapeBack, ctl.cmdTapeStop, ctl.cmdTapeSet})
            b->setEnabled(true);
    }
    s.position = 0;
    prepareNext();
}

void TapeNext() {
    TapeState& s = state();
    ++s.position;
    if (s.position > TapeLineCount()) {
        s.position = TapeLineCount();
        return;
    }
    if (opt::IsSelected(forms::frmOption().Option2[2])) {
        playLeadIn(3, "S3");
    } else {
        const int16_t flag = SoundFlag(s.position);
        if (flag >= 1 && flag <= 3)
            playLeadIn(3 + flag, "S3");
    }
    SpeakTapeLine(s.position);
}

void TapeBack() {
    TapeState& s = state();
    --s.position;
    if (s.position < 1) {
        s.position = 1;
        return;
    }
    // Going back the sound follows the record's flag alone.
    const int16_t flag = SoundFlag(s.position);
    if (flag >= 1 && flag <= 3)
        playLeadIn(3 + flag, "S2");
    SpeakTapeLine(s.position);
}

void SpeakTapeLine(int32_t position) {
    platform::SpeechEngine* engine = SpeechEngine();
    // A failed entry ends the announcement silently.
    if (!engine || !engine->Stop() || !engine->Speak(TapeText(position)))
        return;
    int32_t value = 0;
    if (!engine->GetState(value))
        return;
    if (value == -1) {
        engine->Stop();
        return;
    }
    prepareNext();
}

int32_t TapePosition() {
    return state().position;
}

int32_t TapeLineCount() {
    return static_cast<int32_t>(state().lines.size());
}

int16_t StepFlag(int32_t position) {
    const tape::TapeLine* r = record(position);
    return r ? r->StepFlag : 0;
}

int16_t SoundFlag(int32_t position) {
    const tape::TapeLine* r = record(position);
    return r ? r->SoundFlag : 0;
}

QString TapeText(int32_t position) {
    const tape::TapeLine* r = record(position);
    return r ? r->Text : QString();
}

void Reset() {
    ReleaseSpeech();
    state() = TapeState{};
}

} // namespace mdlK_Tape
