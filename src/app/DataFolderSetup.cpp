/*
 * Fills the user's data folder from the default/appdata/ tree in the program folder. Every copy
 * skips targets that already exist, so seeding can run again and still keep the user's files.
 * Sub-folders are looked up without regard to letter case, so a folder named "utilities" is reused
 * and no second "Utilities" is made beside it. PrepareDataFolder first makes the folder private.
 * It copies the whole tree only for a new folder or on the first run, and otherwise fills in only
 * the sub-folders that are missing. MigrateOldGroupsFolder moves an old groups/ folder from the
 * program folder into the data folder.
 */
#include "app/DataFolderSetup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/TempFolder.h"

namespace {

QString DefaultTree()
{
    return GetProgramFolder() + QStringLiteral("default/appdata/");
}

bool CopyFileWithoutOverwriting(const QString& source, const QString& target)
{
    // An existing target counts as success, so a repeated seeding reports no failure for files it
    // skips.
    if (QFileInfo::exists(target)) {
        return true;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return false;
    }
    return WriteFileAtomically(target, in.readAll());
}

// A launcher for a plain text editor, where the old version made a shortcut
// to Notepad.
void WriteNotepadLauncher(const QString& utilities)
{
    // The first of these editors found on the PATH is used, in this order; if none is found, no
    // launcher is written.
    static const char* const editors[] = {"gnome-text-editor", "gedit", "kate",  "kwrite",
                                          "mousepad",          "xed",   "pluma", "featherpad",
                                          "leafpad",           "geany"};
    for (const char* editor : editors) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(editor));
        if (path.isEmpty()) {
            continue;
        }
        const QByteArray entry = "[Desktop Entry]\r\nType=Application\r\nName=Notepad\r\nExec=" +
                                 QFile::encodeName(path) + " %f\r\n";
        const QString target = utilities + QStringLiteral("/Notepad.desktop");
        // A launcher that is already there is kept, and the search still stops at the first editor
        // found.
        if (!QFileInfo::exists(target)) {
            WriteFileAtomically(target, entry);
        }
        return;
    }
}

}  // namespace

bool CopyTreeWithoutOverwriting(const QString& source, const QString& target)
{
    const QDir sourceDir(source);
    if (!sourceDir.exists()) {
        // A missing source still creates the target and returns whether that worked, which leaves
        // an empty folder, for example an empty AutoLogin.
        return QDir().mkpath(target);
    }
    bool ok = QDir().mkpath(target);
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Links are never followed; ".keep" only keeps an empty folder in the source tree.
        if (info.isSymLink() || info.fileName() == QLatin1String(".keep")) {
            continue;
        }
        const QString destination =
            target + QLatin1Char('/') + sourceDir.relativeFilePath(info.filePath());
        if (info.isDir()) {
            // The call comes before "&& ok", so every later entry is still copied after one
            // failure, while the false result stays.
            ok = QDir().mkpath(destination) && ok;
        } else {
            ok = CopyFileWithoutOverwriting(info.filePath(), destination) && ok;
        }
    }
    return ok;
}

QString DataSubFolder(const QString& name)
{
    const QString found = FindFileNoCase(GetDataFolder(), name);
    // The name is added as given only when no folder of that name exists in any letter case.
    return found.isEmpty() ? GetDataFolder() + name : found;
}

void PrepareDataFolder(bool firstRun)
{
    const QString data = GetDataFolder();
    const QString defaults = DefaultTree();
    // Whether the folder was there is checked before any step that follows.
    const bool existed = QFileInfo(data).isDir();
    // The data folder holds passwords: the user's alone, also when an older
    // version or another program made it.
    MakeFolderPrivate(data);
    // The whole tree is copied only for a new folder or on the first run; in other cases only the
    // missing sub-folders below are filled in.
    if (!existed || firstRun) {
        CopyTreeWithoutOverwriting(defaults, data);
    }

    const auto missing = [&](const QString& name) { return FindFileNoCase(data, name).isEmpty(); };
    if (missing(QStringLiteral("AutoLogin"))) {
        CopyTreeWithoutOverwriting(defaults + QStringLiteral("AutoLogin"),
                                   data + QStringLiteral("AutoLogin"));
    }
    // On the first run, Utilities and QuickSearch are also topped up, which adds new default files
    // without touching the user's own.
    if (missing(QStringLiteral("Utilities")) || firstRun) {
        const QString utilities = DataSubFolder(QStringLiteral("Utilities"));
        CopyTreeWithoutOverwriting(defaults + QStringLiteral("Utilities"), utilities);
        WriteNotepadLauncher(utilities);
    }
    if (missing(QStringLiteral("Groups"))) {
        CopyTreeWithoutOverwriting(defaults + QStringLiteral("Groups"),
                                   data + QStringLiteral("Groups"));
    }
    if (missing(QStringLiteral("QuickSearch")) || firstRun) {
        const QString quickSearch = DataSubFolder(QStringLiteral("QuickSearch"));
        CopyTreeWithoutOverwriting(defaults + QStringLiteral("QuickSearch"), quickSearch);
        // An order file in any letter case (copied from Windows) is the
        // folder's order; a second one is never added beside it.
        if (FindFileNoCase(quickSearch, QStringLiteral("MenuOrderW.ini")).isEmpty()) {
            const QString orderFile = quickSearch + QStringLiteral("/MenuOrderW.ini");
            const QString shipped = FindFileNoCase(
                GetProgramFolder(), QStringLiteral("default/menuorder_quicksearch.ini"));
            if (!shipped.isEmpty()) {
                CopyFileWithoutOverwriting(shipped, orderFile);
            }
            // The shipped order file is copied first, so an old menuorder.ini is used only when no
            // shipped file exists; otherwise this copy finds its target and skips it.
            const QString oldOrder = FindFileNoCase(quickSearch, QStringLiteral("menuorder.ini"));
            if (!oldOrder.isEmpty()) {
                CopyFileWithoutOverwriting(oldOrder, orderFile);
            }
        }
    }
}

void MigrateOldGroupsFolder()
{
    const QString old = GetProgramFolder() + QStringLiteral("groups");
    if (!QFileInfo(old).isDir()) {
        return;
    }
    // The folder is renamed only when every copy worked; after a failure groups/ stays and is
    // tried again on the next call.
    if (CopyTreeWithoutOverwriting(old, DataSubFolder(QStringLiteral("Groups")))) {
        QDir().rename(old, GetProgramFolder() + QStringLiteral("groups.bak"));
    }
}
