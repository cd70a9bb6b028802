#include "platform/Sound.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <memory>

void PlaySoundFile(const QString& path)
{
    if (!QFileInfo(path).isFile() || QMediaDevices::audioOutputs().isEmpty()) {
        return;
    }
    // One effect for the program: a new beep replaces one still playing.
    static std::unique_ptr<QSoundEffect> effect;
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
    }
    const QUrl source = QUrl::fromLocalFile(path);
    if (effect->source() != source) {
        effect->setSource(source);
    }
    effect->play();
}
