/*
 * Carries out the item operations of the folder lists: create, rename, delete, sort and move. Each
 * operation checks names through IsAcceptableItemName and reports problems through the current
 * CPrompter. Paths pass through ItemPath and ParentFolderOf, so a folder given with or without a
 * trailing "/" names the same entry. Renames and moves use rename(2); a move across file systems
 * falls back to copy, rename into place, then remove. Rename keeps the folder's order file in step
 * through RenameInMenuOrder, while Move leaves the order to its caller.
 */
#include "favorites/FolderItemOps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/RunProgram.h"
#include "favorites/InternetShortcut.h"
#include "favorites/MenuOrder.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"

namespace {

void Tell(const QString& text)
{
    CPrompter::Current().Message(text, PromptButtons::Ok, PromptIcon::Warning);
}

bool IsFolder(const QString& path)
{
    const QFileInfo info(path);
    // A link to a folder does not count as a folder here. Copy, remove and move therefore act on
    // the link itself, and removeRecursively never enters a linked tree.
    return info.isDir() && !info.isSymLink();
}

bool Exists(const QString& path)
{
    // A dangling link is an entry too.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

bool RenameEntry(const QString& from, const QString& to)
{
    // rename(2) fails with EXDEV across file systems. Callers read errno right after this returns.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Copies a file or a folder tree to `to`, which must not exist.
bool CopyEntry(const QString& from, const QString& to)
{
    if (!IsFolder(from)) {
        return QFile::copy(from, to);
    }
    if (!QDir().mkdir(to)) {
        return false;
    }
    // Hidden and System include dot files in the copy. The iterator lists one level only, and the
    // recursion below handles depth. The first failure stops the copy and leaves a partial tree at
    // `to`.
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (!CopyEntry(it.filePath(), to + QLatin1Char('/') + it.fileName())) {
            return false;
        }
    }
    return true;
}

bool RemoveEntry(const QString& path)
{
    if (IsFolder(path)) {
        return QDir(path).removeRecursively();
    }
    return QFile::remove(path);
}

// Moves `from` to `to` where rename(2) cannot (another file system): a copy
// under a temporary name in the target folder, renamed over the target, and
// only then the source removed.
bool MoveAcrossFileSystems(const QString& from, const QString& to)
{
    const QString folder = ParentFolderOf(to);
    QString temporary;
    if (IsFolder(from)) {
        // The temporary name lives in the target folder. The final rename therefore stays within
        // one file system and puts the whole item in place at once.
        QTemporaryDir holder(folder + QStringLiteral(".corvane-move-XXXXXX"));
        if (!holder.isValid()) {
            return false;
        }
        // The copy goes inside the temporary folder. The holder folder is removed when it leaves
        // scope, after the rename has taken the copy out of it.
        temporary = holder.path() + QStringLiteral("/item");
        if (!CopyEntry(from, temporary) || !RenameEntry(temporary, to)) {
            return false;
        }
    } else {
        QTemporaryFile holder(folder + QStringLiteral(".corvane-move-XXXXXX"));
        if (!holder.open()) {
            return false;
        }
        temporary = holder.fileName();
        // The temporary file only reserves a unique name. It is closed and removed because
        // QFile::copy does not write over an existing file.
        holder.close();
        QFile::remove(temporary);
        if (!QFile::copy(from, temporary)) {
            return false;
        }
        if (!RenameEntry(temporary, to)) {
            QFile::remove(temporary);
            return false;
        }
    }
    // The source goes only once the target is in place. If the removal fails, both copies exist
    // and false is returned.
    return RemoveEntry(from);
}

}  // namespace

bool CSystemTrash::MoveToTrash(const QString& path)
{
    return QFile::moveToTrash(path);
}

QString ItemPath(const QString& path)
{
    QString result = path;
    // Keeping size > 1 leaves "/" as it is. Example: "/a/b//" becomes "/a/b".
    while (result.size() > 1 && result.endsWith(QLatin1Char('/'))) {
        result.chop(1);
    }
    return result;
}

QString ParentFolderOf(const QString& path)
{
    // Example: "/a/b/" gives "/a/", and "/a" gives "/".
    return WithTrailingSlash(QFileInfo(ItemPath(path)).path());
}

CFolderItemOps::CFolderItemOps(ITrash& trash, INameAsker* asker) : m_trash(trash), m_pAsker(asker)
{}

QString CFolderItemOps::CreateNewFolder(const QString& parentFolder)
{
    if (!m_pAsker) {
        return QString();
    }
    QString made;
    // The callback returns false when no folder was made, so the dialog stays open after the
    // message and the user can try another name.
    m_pAsker->AskName(310, QString(), [&](const QString& name) {
        made = CreateFolderNamed(parentFolder, name);
        return !made.isEmpty();
    });
    return made;
}

QString CFolderItemOps::CreateFolderNamed(const QString& parentFolder, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (!IsAcceptableItemName(trimmed)) {
        Tell(QStringLiteral("Please specify a valid folder name!"));
        return QString();
    }
    const QString path = WithTrailingSlash(parentFolder) + trimmed;
    if (Exists(path)) {
        Tell(QStringLiteral("\"%1\" already exists. Please choose another name.").arg(trimmed));
        return QString();
    }
    if (!QDir().mkdir(path)) {
        Tell(QStringLiteral("Could not create the folder \"%1\".").arg(trimmed));
        return QString();
    }
    return path + QLatin1Char('/');
}

QString CFolderItemOps::RenameAsk(const QString& path, bool isRoot)
{
    if (isRoot) {
        Tell(QStringLiteral("Renaming of root folders is not allowed!"));
        return QString();
    }
    if (!m_pAsker || path.isEmpty()) {
        return QString();
    }
    const QString item = ItemPath(path);
    // The dialog starts from the name the list shows, without ".url", and Rename adds the
    // extension back.
    const QString shown = ItemDisplayName(QFileInfo(item).fileName(), IsFolder(item));
    QString renamed;
    m_pAsker->AskName(297, shown, [&](const QString& name) {
        renamed = Rename(item, false, name);
        return !renamed.isEmpty();
    });
    return renamed;
}

QString CFolderItemOps::Rename(const QString& path, bool isRoot, const QString& newName)
{
    if (isRoot) {
        Tell(QStringLiteral("Renaming of root folders is not allowed!"));
        return QString();
    }
    const QString item = ItemPath(path);
    const QFileInfo info(item);
    const bool folder = IsFolder(item);
    const QString oldName = info.fileName();
    QString name = newName.trimmed();
    // A shortcut keeps its extension when the typed name lacks one. Example: "News.url" renamed to
    // "Daily" becomes "Daily.url", with the old extension's letter case. An empty name skips this
    // step so the check below refuses it.
    if (!folder && IsShortcutName(oldName) && !IsShortcutName(name) && !name.isEmpty()) {
        name += oldName.right(4);
    }
    // Order-file names are refused, so a rename cannot replace a folder's order file or be taken
    // for one.
    if (!IsAcceptableItemName(name) || IsMenuOrderFileName(name)) {
        Tell(QStringLiteral("Please specify a valid name!"));
        return QString();
    }
    // The same name returns the path without touching the disk or the order file.
    if (name == oldName) {
        return item;
    }
    const QString folderPath = ParentFolderOf(item);
    const QString target = folderPath + name;
    if (Exists(target)) {
        Tell(QStringLiteral("\"%1\" already exists. Please choose another name.").arg(name));
        return QString();
    }
    if (!RenameEntry(item, target)) {
        Tell(QStringLiteral("Could not rename \"%1\": %2")
                 .arg(oldName, QString::fromLocal8Bit(std::strerror(errno))));
        return QString();
    }
    // The item's line is renamed so it keeps its place in the list. The result is not checked,
    // because the rename itself has already happened.
    RenameInMenuOrder(folderPath, oldName, name);
    return target;
}

bool CFolderItemOps::Delete(const QString& path, bool isRoot)
{
    if (path.isEmpty()) {
        Tell(QStringLiteral("Please select an item first!"));
        return false;
    }
    if (isRoot) {
        Tell(QStringLiteral("Deleting root folder is not allowed!"));
        return false;
    }
    const QString item = ItemPath(path);
    const QString name = QFileInfo(item).fileName();
    if (CPrompter::Current().Message(
            QStringLiteral("Are you sure you want to move \"%1\" to the trash?").arg(name),
            PromptButtons::YesNo, PromptIcon::Question) != PromptResult::Yes) {
        return false;
    }
    // The trash is tried first. Only when it refuses does a second confirmation allow deleting for
    // good.
    if (m_trash.MoveToTrash(item)) {
        return true;
    }
    if (CPrompter::Current().Message(
            QStringLiteral("\"%1\" cannot be moved to the trash. Delete it for good?").arg(name),
            PromptButtons::YesNo, PromptIcon::Warning) != PromptResult::Yes) {
        return false;
    }
    if (!RemoveEntry(item)) {
        Tell(QStringLiteral("Could not delete \"%1\".").arg(name));
        return false;
    }
    return true;
}

bool CFolderItemOps::SortByName(const QString& folder)
{
    // Removing the folder's order files brings back the default name order.
    return ResetMenuOrder(folder);
}

bool CFolderItemOps::OpenContainingFolder(const QString& path)
{
    const QString folder = ParentFolderOf(path);
    return CurrentProgramLauncher().OpenUrl(QUrl::fromLocalFile(folder));
}

QString CFolderItemOps::Move(const QString& source, const QString& targetFolder)
{
    const QString item = ItemPath(source);
    const QString folder = WithTrailingSlash(targetFolder);
    const QString name = QFileInfo(item).fileName();
    const QString target = folder + name;
    // An item already in the target folder keeps its path, and nothing moves.
    if (ParentFolderOf(item) == folder) {
        return item;
    }
    const bool sourceIsFolder = IsFolder(item);
    // A folder dropped into itself or into one of its sub-folders gives "" without a message.
    if (sourceIsFolder &&
        (folder == item + QLatin1Char('/') || folder.startsWith(item + QLatin1Char('/')))) {
        return QString();
    }
    if (Exists(target)) {
        // Only a file may replace a file. A folder on either side is refused before the overwrite
        // question is asked.
        if (sourceIsFolder || IsFolder(target)) {
            Tell(QStringLiteral("\"%1\" already exists in the target folder. A folder cannot "
                                "replace or be merged with another item.")
                     .arg(name));
            return QString();
        }
        if (CPrompter::Current().Message(
                QStringLiteral("[%1] already exists. Overwrite?").arg(name.left(30)),
                PromptButtons::OkCancel, PromptIcon::Question) != PromptResult::Ok) {
            return QString();
        }
    }
    if (RenameEntry(item, target)) {
        return target;
    }
    // errno is saved at once, because the fallback and the message could change it.
    const int error = errno;
    // Only EXDEV takes the copy path. Any other rename error is reported with its system text.
    if (error == EXDEV && MoveAcrossFileSystems(item, target)) {
        return target;
    }
    Tell(QStringLiteral("Could not move \"%1\": %2")
             .arg(name, QString::fromLocal8Bit(std::strerror(error))));
    return QString();
}
