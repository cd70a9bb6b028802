#pragma once

// Short sounds the program plays (the blocked-popup beep).

#include <QString>

// Starts playing the sound file at `path` and returns at once. A missing or
// unreadable file, or a machine without an audio output, plays nothing and
// says nothing.
void PlaySoundFile(const QString& path);
