#include "sound/mdl_snd_api.h"

#include "platform/file_access.h"
#include "platform/replaceable.h"

namespace sound {
namespace {

// Until the audio output is built the slots stay silent; callers already make every call in place.
class SilentPlayer final : public Player {
public:
    void play(const QString&, const QString&, bool, int) override {}
    void stopAll() override {}
};

platform::Replaceable<Player, SilentPlayer> current;

} // namespace

Player& player() {
    return current.get();
}
void setPlayer(Player* p) {
    current.replace(p);
}

} // namespace sound

namespace mdlSndAPI {

void PlaySoundFile(const QString& file, const QString& slot, bool wait, int pauseMs) {
    if (file.isEmpty())
        return;
    sound::player().play(file, slot, wait, pauseMs);
}

void StopAllSounds() {
    sound::player().stopAll();
}

} // namespace mdlSndAPI
