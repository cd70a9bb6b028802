#pragma once

#include <QString>

// Reads a whole text file as UTF-16 (FF FE), UTF-8 or the legacy code page
// (`codePage` when given, else the setting "LegacyCodePage"). A missing or
// unreadable file gives an empty text and `ok` false.
QString ReadTextFile(const QString& path, const QString& codePage = QString(), bool* ok = nullptr);
