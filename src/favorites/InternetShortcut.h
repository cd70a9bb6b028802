#pragma once

// Internet shortcuts (".url" files) and the links folder.

#include <QString>

// The address of a shortcut: value "URL" of section [InternetShortcut], read
// as the profile reader reads it (at most 4095 characters); empty when the
// file, the section or the value is missing.
QString ReadShortcutUrl(const QString& path);

// The links folder, ending with "/": the favorites folder joined with the
// name in "LinksFolderName" under HKCU\Software\Microsoft\Internet
// Explorer\ToolBar (at most 32 characters), "Links" when that is missing.
// Empty when there is no favorites folder. A name that is not one path
// component (empty, "..", containing "/") also gives "Links".
QString GetLinksFolder();
