// Any bytes as a settings file: a record, or the damaged-file error.
#include "platform/vb_error.h"
#include "settings/settings_record.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const settings::SettingsRecord r = settings::DecodeSettings(bytes);
        // After one write (which turns broken characters into "?") a record is stable.
        const settings::SettingsRecord once = settings::DecodeSettings(settings::EncodeSettings(r));
        if (!(settings::DecodeSettings(settings::EncodeSettings(once)) == once))
            std::abort();
    } catch (const vb::Error& e) {
        if (e.number() != vb::InputPastEndOfFile && e.number() != vb::Overflow)
            std::abort();
    }
    return 0;
}
