#pragma once
// The announcement tape and the speech component's lifetime.
#include <QString>

namespace mdlK_Tape {

// True once InitSpeech found a usable voice.
bool SpeechAvailable();

// Finds out whether speech output can be had, and enables or disables the tape buttons' group.
void InitSpeech();
// Lets go of the speech component.
void ReleaseSpeech();
// Reads the route's announcement file (folder + base name + "tp.csv").
void LoadTape(const QString& folder, const QString& baseName);

} // namespace mdlK_Tape
