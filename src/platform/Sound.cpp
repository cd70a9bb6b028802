#include "platform/Sound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

void PlaySoundFile(const QString& path)
{
    if (!QFileInfo(path).isFile() || QMediaDevices::audioOutputs().isEmpty()) {
        return;
    }
    // One effect for the program, a new beep replacing one still playing;
    // it goes with the application, before the audio system does.
    static QPointer<QSoundEffect> effect;
    if (!effect) {
        effect = new QSoundEffect(QCoreApplication::instance());
    }
    const QUrl source = QUrl::fromLocalFile(path);
    if (effect->source() != source) {
        effect->setSource(source);
    }
    effect->play();
}
