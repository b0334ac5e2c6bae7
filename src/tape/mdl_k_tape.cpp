#include "tape/mdl_k_tape.h"

#include "app/forms.h"
#include "panel/frm_ctl.h"

#include <QGroupBox>

namespace mdlK_Tape {
namespace {
bool speechAvailable = false;
} // namespace

bool SpeechAvailable() {
    return speechAvailable;
}

void InitSpeech() {
    // No voice is wired up yet, so the tape buttons stay unusable.
    speechAvailable = false;
    forms::frmCtl().grpK_Tape->setEnabled(speechAvailable);
}

void ReleaseSpeech() {
    speechAvailable = false;
}

void LoadTape(const QString&, const QString&) {}

} // namespace mdlK_Tape
