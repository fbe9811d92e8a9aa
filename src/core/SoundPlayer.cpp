/*
 * Passes the alarm file's path to the installed player; without one, PlaySnd does nothing and
 * reports no error.
 */
#include "core/SoundPlayer.h"

#include "core/Paths.h"

namespace kestrova {

namespace {
SoundPlayer* g_player = nullptr;
}

void SetSoundPlayer(SoundPlayer* player) {
    g_player = player;
}

std::string AlarmSoundPath() {
    return JoinPath(InstallFolder(), "snd01.mp3");
}

void PlaySnd() {
    if (g_player) g_player->play(AlarmSoundPath());
}

}  // namespace kestrova
