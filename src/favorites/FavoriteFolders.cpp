/*
 * Maps root keys to folder paths and makes sure the favorites folder exists before the store uses
 * it. GetSpecialFolder is the single lookup that IsSpecialFolderShown builds on, and
 * EnsureFavoritesFolder reports through ReportError when no folder can be had.
 */
#include "favorites/FavoriteFolders.h"

#include <QDir>
#include <QFileInfo>

#include "app/DataFolderSetup.h"
#include "app/ErrorLog.h"
#include "platform/Folders.h"

QString GetSpecialFolder(const QString& key)
{
    if (key == QLatin1String("Favorites")) {
        return GetFavoritesFolder();
    }
    // The four data keys share one rule: the data folder's sub-folder named by the key, given a
    // trailing slash.
    if (key == QLatin1String("AutoLogin") || key == QLatin1String("Groups") ||
        key == QLatin1String("QuickSearch") || key == QLatin1String("Utilities")) {
        return WithTrailingSlash(DataSubFolder(key));
    }
    return QString();
}

bool IsSpecialFolderShown(const QString& key)
{
    if (key == QLatin1String("Favorites")) {
        return true;
    }
    const QString folder = GetSpecialFolder(key);
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

QString EnsureFavoritesFolder()
{
    const QString folder = GetFavoritesFolder();
    // The final isDir check decides success whichever side of the || ran, so a failed or partial
    // mkpath still ends in the error branch.
    if (!folder.isEmpty() && (QFileInfo(folder).isDir() || QDir().mkpath(folder)) &&
        QFileInfo(folder).isDir()) {
        return folder;
    }
    ReportError(QStringLiteral("Cannot obtain the location of the favorites folder: ") + folder,
                ReportShowMessage);
    return QString();
}
