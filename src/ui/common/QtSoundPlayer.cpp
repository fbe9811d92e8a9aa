/*
 * Plays a sound file without waiting for its end, choosing the back end by extension, with "wav"
 * matched in any letter case. Each back end is created on first use and kept, so a new sound
 * replaces the last one of its own kind, while a WAV does not stop the media player.
 */
#include "ui/common/QtSoundPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

namespace kestrova {

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer() {
    if (m_player) m_player->stop();
    if (m_effect) m_effect->stop();
}

void QtSoundPlayer::play(const std::string& path) {
    const QFileInfo file(QString::fromStdString(path));
    if (!file.isFile()) return;
    const QUrl source = QUrl::fromLocalFile(file.absoluteFilePath());
    if (file.suffix().compare(QStringLiteral("wav"), Qt::CaseInsensitive) == 0) {
        if (!m_effect) m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(source);
        m_effect->play();
        return;
    }
    if (QMediaDevices::audioOutputs().isEmpty()) return;
    if (!m_player) {
        m_output = std::make_unique<QAudioOutput>();
        m_player = std::make_unique<QMediaPlayer>();
        // The player does not own the output; m_output is declared before m_player, so it is
        // destroyed after it.
        m_player->setAudioOutput(m_output.get());
    }
    m_player->stop();
    m_player->setSource(source);
    m_player->play();
}

}  // namespace kestrova
