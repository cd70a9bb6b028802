#pragma once

// Where Corvane's files live.
//
// The program folder holds the shipped files (biscripts/, language files,
// skins, help ...): the executable's folder when it holds biscripts/ (a build
// that runs in place), else <exe>/../share/corvane/ (an installed copy).
// The data folder holds the user's files: $XDG_DATA_HOME/Corvane/, by default
// ~/.local/share/Corvane/. Both end with "/". Tests point them elsewhere.

#include <QString>

QString GetProgramFolder();
QString GetDataFolder();

// The user's favorites: <data folder>/Favorites/, or <program folder>/favorites/
// in the mobile edition.
QString GetFavoritesFolder();

// The mobile edition keeps the data folder (appdata/) and the favorites
// (favorites/) inside the program folder.
void SetMobileEdition(bool mobile);
bool IsMobileEdition();

// Overrides for tests; an empty path removes them.
void SetProgramFolderOverride(const QString& folder);
void SetDataFolderOverride(const QString& folder);

// A file the program writes into the program folder: there when the folder
// (and the file, if it exists) is writable, else in the data folder.
QString ProgramFolderFileForWriting(const QString& name);

// Ensures a folder path ends with exactly one "/".
QString WithTrailingSlash(const QString& folder);
