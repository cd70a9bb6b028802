#pragma once

// Internet shortcuts (".url" files), the links folder and the names that
// favorites get.

#include <QString>

// The address of a shortcut: value "URL" of section [InternetShortcut], read
// as the profile reader reads it (at most `limit` characters); empty when the
// file, the section or the value is missing.
QString ReadShortcutUrl(const QString& path, int limit = 4095);

// Writes the shortcut file: exactly "[InternetShortcut]\r\nURL=" + url +
// "\r\n" in UTF-8, replacing the file whole. CR, LF and NUL are taken out of
// the address first: no address holds them, and a line break would add keys
// or sections to the file.
bool WriteShortcut(const QString& path, const QString& url);

// Whether a file name is a shortcut's (ends in ".url", any letter case).
bool IsShortcutName(const QString& name);

// The name an item shows: a shortcut's file name without ".url".
QString ItemDisplayName(const QString& fileName, bool isFolder);

// The name proposed for a favorite of a page: the title made safe
// (SafeFileName) without leading dots and blanks, so the file never becomes a
// hidden one that no list shows.
QString ProposedFavoriteName(const QString& title);

// Whether a name typed or proposed for a file or folder can be used: one path
// component that does not begin with "." (which would hide it).
bool IsAcceptableItemName(const QString& name);

// The links folder, ending with "/": the favorites folder joined with the
// name in "LinksFolderName" under HKCU\Software\Microsoft\Internet
// Explorer\ToolBar (at most 32 characters), "Links" when that is missing.
// Empty when there is no favorites folder. A name that is not one path
// component (empty, "..", containing "/") also gives "Links".
QString GetLinksFolder();
