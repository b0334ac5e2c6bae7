#pragma once
// Every sound of the board goes through PlaySoundFile on one of four slots "S1".."S4". The player
// behind it is replaceable so that tests can record what would have played.
#include <QString>

namespace sound {

class Player {
public:
    virtual ~Player() = default;
    // Plays the file on the slot; waits for its end when wait is true, then pauses pauseMs.
    virtual void play(const QString& file, const QString& slot, bool wait, int pauseMs) = 0;
    virtual void stopAll() = 0;
};

Player& player();
// Installs another player (tests); nullptr puts the built-in one back. The caller keeps ownership.
void setPlayer(Player* p);

} // namespace sound

namespace mdlSndAPI {

// Does nothing for an empty name or a name that is no existing file; failures are silent.
void PlaySoundFile(const QString& file, const QString& slot, bool wait, int pauseMs);
// Closes the four slots.
void StopAllSounds();

} // namespace mdlSndAPI
