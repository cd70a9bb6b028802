#pragma once

// File helpers shared by every subsystem.

#include <QByteArray>
#include <QString>

// Writes the whole file or nothing (QSaveFile): a crash or a full disk never
// leaves half a file. Creates the parent folder when it is missing.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);
// The system's description of why this thread's last WriteFileAtomically
// failed ("Permission denied", "File too large"); empty after a success.
QString LastFileWriteError();

class QSaveFile;
// Commits a QSaveFile only when everything written reached the disk:
// QSaveFile::commit() alone does not notice a failed flush of its buffer (a
// full disk, a file size limit) and would put a truncated file in place.
bool CommitSaveFile(QSaveFile& file);

// Finds `name` (one or more "/"-separated components) below `folder`, matching
// each component case-insensitively when no exact match exists. For names that
// come from users or downloads, which were made on a case-insensitive file
// system. Returns the path found, or an empty string.
QString FindFileNoCase(const QString& folder, const QString& name);

// A path stored with Windows separators: every "\" becomes "/".
QString FromStoredPath(const QString& text);
