/*
 * Maps a CSIDL number to a Linux folder ending in "/": the user's folders come from
 * QStandardPaths, system-wide ones are fixed paths, and numbers without a counterpart give an
 * empty string.
 */
#include "platform/SpecialFolder.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/Folders.h"

namespace {

// Qt's empty answer for a missing writable location is passed on as is, without a slash added.
QString Location(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    return path.isEmpty() ? QString() : WithTrailingSlash(path);
}

// The relative part is appended before the slash is added, so a base of /home/u/.config with
// "/autostart" gives /home/u/.config/autostart/.
QString Under(QStandardPaths::StandardLocation location, const char* relative)
{
    const QString base = QStandardPaths::writableLocation(location);
    return base.isEmpty() ? QString() : WithTrailingSlash(base + QLatin1String(relative));
}

}  // namespace

QString SpecialFolderPath(int csidl)
{
    switch (csidl) {
        case 0:
            return Location(QStandardPaths::DesktopLocation);
        case 5:
            return Location(QStandardPaths::DocumentsLocation);
        case 39:
            return Location(QStandardPaths::PicturesLocation);
        case 40:
            return WithTrailingSlash(QDir::homePath());
        // Favorites come from GetFavoritesFolder rather than a standard location; an empty answer
        // stays empty.
        case 6: {
            const QString favorites = GetFavoritesFolder();
            return favorites.isEmpty() ? QString() : WithTrailingSlash(favorites);
        }
        case 7:
            return Under(QStandardPaths::GenericConfigLocation, "/autostart");
        case 24:
            return QStringLiteral("/etc/xdg/autostart/");
        case 11:
            return Under(QStandardPaths::GenericDataLocation, "/applications");
        case 22:
            return QStringLiteral("/usr/share/applications/");
        case 10:
            // Trash/files holds the trashed items themselves in the freedesktop trash layout; the
            // info subfolder beside it is left out.
            return Under(QStandardPaths::GenericDataLocation, "/Trash/files");
        case 17:
        case 36:
            return QStringLiteral("/");
        case 37:
            return QStringLiteral("/usr/lib/");
        case 38:
            return QStringLiteral("/usr/");
        default:
            // 3 control panel, 4 printers, 8 recent, 18 network neighbourhood,
            // 32 cache, 33 cookies, 34 history: nothing of the kind here.
            return QString();
    }
}
