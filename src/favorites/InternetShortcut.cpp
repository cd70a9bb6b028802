#include "favorites/InternetShortcut.h"

#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/SafeFileName.h"

QString ReadShortcutUrl(const QString& path)
{
    return CPrivateProfile::GetString(path, QStringLiteral("InternetShortcut"),
                                      QStringLiteral("URL"));
}

QString GetLinksFolder()
{
    const QString favorites = GetFavoritesFolder();
    if (favorites.isEmpty()) {
        return QString();
    }
    QString name = CRegistry::Instance()
                       .GetString(RegHive::CurrentUser,
                                  QStringLiteral("Software\\Microsoft\\Internet Explorer\\ToolBar"),
                                  QStringLiteral("LinksFolderName"))
                       .left(32);
    // The name comes from a stored value; it may only name a folder inside
    // the favorites folder.
    if (!IsSinglePathComponent(name)) {
        name = QStringLiteral("Links");
    }
    return WithTrailingSlash(favorites) + name + QLatin1Char('/');
}
