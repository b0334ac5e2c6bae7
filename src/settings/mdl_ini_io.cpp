#include "settings/mdl_ini_io.h"

namespace mdlIniIo {

// The record layout and its codec come with the settings-file work; until then every start is a
// first start and nothing is kept.
void ReadIniInfo() {}
void WriteIniInfo() {}

} // namespace mdlIniIo
