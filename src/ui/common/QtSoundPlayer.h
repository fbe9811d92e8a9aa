#pragma once

#include <memory>

#include "core/SoundPlayer.h"

class QAudioOutput;
class QMediaPlayer;
class QSoundEffect;

namespace kestrova {

// Plays a sound file in the background: WAV through QSoundEffect, anything else (the MP3 alarm)
// through QMediaPlayer, and that only when the system lists an audio output (the media back end
// is not safe without one). A missing file or no audio output plays nothing.
class QtSoundPlayer : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    void play(const std::string& path) override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};

}  // namespace kestrova
