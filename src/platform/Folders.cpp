/*
 * Resolves the program and data folders, each ending in "/", from test overrides, the
 * mobile-edition flag and the executable's location. The overrides and the flag are plain globals
 * read by every getter. In the mobile edition the data folder lies inside the program folder, and
 * the data override is ignored.
 */
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString& ProgramFolderOverride()
{
    static QString folder;
    return folder;
}

QString& DataFolderOverride()
{
    static QString folder;
    return folder;
}

bool g_mobileEdition = false;

}  // namespace

void SetMobileEdition(bool mobile)
{
    g_mobileEdition = mobile;
}

bool IsMobileEdition()
{
    return g_mobileEdition;
}

QString GetFavoritesFolder()
{
    if (g_mobileEdition) {
        return GetProgramFolder() + QStringLiteral("favorites/");
    }
    return GetDataFolder() + QStringLiteral("Favorites/");
}

QString WithTrailingSlash(const QString& folder)
{
    QString result = folder;
    // Strips every trailing "/" but keeps a lone root. "a//" becomes "a/", and "/" stays "/".
    while (result.size() > 1 && result.endsWith(QLatin1Char('/'))) {
        result.chop(1);
    }
    if (!result.endsWith(QLatin1Char('/'))) {
        result += QLatin1Char('/');
    }
    return result;
}

void SetProgramFolderOverride(const QString& folder)
{
    // Stored already ending in "/" so that GetProgramFolder can return it unchanged.
    ProgramFolderOverride() = folder.isEmpty() ? QString() : WithTrailingSlash(folder);
}

void SetDataFolderOverride(const QString& folder)
{
    DataFolderOverride() = folder.isEmpty() ? QString() : WithTrailingSlash(folder);
}

QString GetProgramFolder()
{
    if (!ProgramFolderOverride().isEmpty()) {
        return ProgramFolderOverride();
    }
    const QString exeFolder = QCoreApplication::applicationDirPath();
    if (QFileInfo(exeFolder + QStringLiteral("/biscripts")).isDir()) {
        return WithTrailingSlash(exeFolder);
    }
    return WithTrailingSlash(QDir::cleanPath(exeFolder + QStringLiteral("/../share/corvane")));
}

QString GetDataFolder()
{
    if (g_mobileEdition) {
        return GetProgramFolder() + QStringLiteral("appdata/");
    }
    if (!DataFolderOverride().isEmpty()) {
        return DataFolderOverride();
    }
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as is an empty one.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return WithTrailingSlash(base) + QStringLiteral("Corvane/");
}

QString ProgramFolderFileForWriting(const QString& name)
{
    const QString programFolder = GetProgramFolder();
    const QFileInfo folderInfo(programFolder);
    const QFileInfo fileInfo(programFolder + name);
    // An existing file must itself be writable. Otherwise the path moves to the data folder, whose
    // existence is not checked here.
    if (folderInfo.isDir() && folderInfo.isWritable() &&
        (!fileInfo.exists() || fileInfo.isWritable())) {
        return programFolder + name;
    }
    return GetDataFolder() + name;
}
