#pragma once
// The settings file beside the program (model number + ".in4").
namespace mdlIniIo {

// Restores the options, window positions and cell settings, then applies the options; a missing
// file is silent.
void ReadIniInfo();
// Copies the options, panel state and board position into the record and writes the file.
void WriteIniInfo();

} // namespace mdlIniIo
