#pragma once

#include <string>

namespace kestrova {

// Plays a sound file without waiting for it to end. The UI layer installs a Qt Multimedia
// implementation; without one (or without an audio device) nothing plays.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // A missing or unplayable file is no failure: nothing plays.
    virtual void play(const std::string& path) = 0;
};

// Installs the player (nullptr removes it). The caller keeps ownership.
void SetSoundPlayer(SoundPlayer* player);

// The post-time alarm: install folder + "/snd01.mp3".
std::string AlarmSoundPath();

// Plays the post-time alarm and returns at once; its result is not looked at.
void PlaySnd();

}  // namespace kestrova
