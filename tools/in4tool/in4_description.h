#pragma once
// A settings file (604.in4) written from a readable TOML description, and back. The description
// names the record's fields under their blocks:
//
//   [SoundInfo]
//   StepSound = "sounds/pinpon.wav"   # a relative path is taken from the description's folder
//   StepSoundSync = 0
//
// Fields left out keep the record's defaults (those of a first start). The file format itself is
// settings::EncodeSettings's, unchanged.
#include "settings/settings_record.h"

#include <QString>
#include <stdexcept>

namespace in4 {

class DescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the description; relative paths are resolved against baseFolder. Errors name the line.
settings::SettingsRecord ReadDescription(const QByteArray& toml, const QString& sourceName,
                                         const QString& baseFolder);

// Every field of the record as a description, block by block.
QByteArray WriteDescription(const settings::SettingsRecord& record);

} // namespace in4
