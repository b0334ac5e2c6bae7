#pragma once
// The announcement tape: the route's announcement file, stepped through record by record, each
// step with its lead-in sound and the sentence spoken by the speech component.
#include "tape/tape_file.h"

#include <QString>
#include <cstdint>

namespace platform {
class SpeechEngine;
}

namespace mdlK_Tape {

// True once InitSpeech created the speech component.
bool SpeechAvailable();
// The speech component; nullptr when there is none.
platform::SpeechEngine* SpeechEngine();

// Creates the speech component and enables the tape group, or leaves the tape unusable; the last
// step of loading the control panel.
void InitSpeech();
// Lets the speech component start what makes its first line quick; once the windows are up.
void WarmUpSpeech();
// Drops the speech component (shutdown).
void ReleaseSpeech();
// Reads the route's announcement file (folder + base name + "tp.csv") and enables the tape's
// buttons; a failed read disables the tape group. Never raises.
void LoadTape(const QString& folder, const QString& baseName);

// One record forward or back, with the lead-in sound and the sentence. At either end the position
// stays and nothing plays.
void TapeNext();
void TapeBack();
// Stops what is being spoken and speaks the record at the position.
void SpeakTapeLine(int32_t position);

int32_t TapePosition();
int32_t TapeLineCount();
// The flags of a record; 0 for a position outside 1..TapeLineCount.
int16_t StepFlag(int32_t position);
int16_t SoundFlag(int32_t position);
// The sentence of a record; empty outside 1..TapeLineCount.
QString TapeText(int32_t position);

// Back to the state before start-up: no tape, no component (a session's end).
void Reset();

} // namespace mdlK_Tape
