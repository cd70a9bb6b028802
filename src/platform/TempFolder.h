#pragma once

// The program's private temporary folder: $XDG_RUNTIME_DIR/corvane/, else
// <data folder>/tmp/. It is used only when it is a real folder (not a link)
// owned by the user; group and other permission bits are removed. Every fixed
// temporary file name of the program ("~httpdl.tmp", "~favicon.ico", ...) and
// every QTemporaryFile lives inside it, so that no other user can plant a
// file or a link there. Ends with "/".
//
// When neither folder can be had, the user is told so and the process ends at
// once with exit code 0.

#include <QString>

#include <functional>

QString TempFolder();

// What TempFolder() does when no folder can be had; tests replace it. The
// handler must not return normally in the program; when it does return,
// TempFolder() returns an empty string.
void SetTempFolderFailureHandler(std::function<void()> handler);

// Makes `path` a private folder: creates it with mode 0700 when missing and
// accepts it only when it is a real folder owned by this user, after removing
// group and other permissions. Used for the temporary and the runtime folders.
bool EnsurePrivateFolder(const QString& path);

// Keeps a folder of the user's own data (the data folder, the registry
// stand-in) readable by the user alone: creates it with mode 0700 when
// missing (its parents with the default mode) and takes group and other
// permissions from an existing one. A link to a folder is followed, since the
// user may keep the data elsewhere. Returns false when the folder cannot be
// made or is not the user's; nothing else changes then.
bool MakeFolderPrivate(const QString& path);
