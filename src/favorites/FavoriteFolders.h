#pragma once

// The folders that hold favorites and the program's own item folders. Every
// path ends with "/", so callers add no separator.

#include <QString>

// The folder of a root key: "Favorites" is GetFavoritesFolder(); "AutoLogin",
// "Groups", "QuickSearch" and "Utilities" are the data folder's sub-folders
// of that name, in whatever letter case they exist (a folder copied from
// Windows as "groups/" is used as it is), else spelled as given. The path is
// returned whether or not the folder exists; an unknown key gives "".
QString GetSpecialFolder(const QString& key);

// Whether a root is shown: the Favorites root always, the others only when
// their folder exists.
bool IsSpecialFolderShown(const QString& key);

// The favorites folder for the store's callers: created on first use. When it
// can be neither found nor made, the user is told and the error logged, and
// the result is "" ("no folder").
QString EnsureFavoritesFolder();
