/*
 * Reads and writes ".url" shortcut files through the private-profile reader and an atomic file
 * write. Also derives the names under which favorites and their folders are shown and created.
 */
#include "favorites/InternetShortcut.h"

#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/SafeFileName.h"

QString ReadShortcutUrl(const QString& path, int limit)
{
    return CPrivateProfile::GetString(path, QStringLiteral("InternetShortcut"),
                                      QStringLiteral("URL"), QString(), limit);
}

bool WriteShortcut(const QString& path, const QString& url)
{
    QString address = url;
    address.remove(QLatin1Char('\r'));
    address.remove(QLatin1Char('\n'));
    // Taking out line breaks and NUL keeps the whole address on the single URL= line.
    address.remove(QChar(0));
    const QString text =
        QStringLiteral("[InternetShortcut]\r\nURL=") + address + QStringLiteral("\r\n");
    const bool ok = WriteFileAtomically(path, text.toUtf8());
    // The profile reader keeps parsed files; this one changed under it.
    CPrivateProfile::Invalidate(path);
    return ok;
}

bool IsShortcutName(const QString& name)
{
    return name.endsWith(QLatin1String(".url"), Qt::CaseInsensitive);
}

QString ItemDisplayName(const QString& fileName, bool isFolder)
{
    if (!isFolder && IsShortcutName(fileName)) {
        // The test ignores letter case, so "Home.url" and "Home.URL" both lose their last four
        // characters.
        return fileName.left(fileName.size() - 4);
    }
    return fileName;
}

QString ProposedFavoriteName(const QString& title)
{
    QString name = SafeFileName(title);
    qsizetype start = 0;
    // Leading dots and whitespace are skipped. A name made only of them gives "", which callers
    // refuse.
    while (start < name.size() &&
           (name.at(start) == QLatin1Char('.') || name.at(start).isSpace())) {
        ++start;
    }
    return name.mid(start);
}

bool IsAcceptableItemName(const QString& name)
{
    // A leading dot is refused because ListFolder skips names that begin with ".", so such an item
    // would never be listed.
    return IsSinglePathComponent(name) && !name.startsWith(QLatin1Char('.'));
}

QString GetLinksFolder()
{
    const QString favorites = GetFavoritesFolder();
    if (favorites.isEmpty()) {
        return QString();
    }
    // The stored name is cut to 32 characters before it is checked as a single path component.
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
