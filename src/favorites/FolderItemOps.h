#pragma once

// The operations on a listed item of a folder (a favorite, a search engine, a
// group ...): create a folder, rename, delete to the trash, sort by name, open
// the containing folder and move into another folder. One component serves
// every view that lists folders; it asks and reports through the current
// CPrompter and holds no window.

#include <QString>

#include <functional>

// Moves files and folders to the desktop's trash.
class ITrash
{
public:
    virtual ~ITrash() = default;
    // False when the item could not go to the trash (the file system has none).
    virtual bool MoveToTrash(const QString& path) = 0;
};

// The freedesktop trash (QFile::moveToTrash).
class CSystemTrash : public ITrash
{
public:
    bool MoveToTrash(const QString& path) override;
};

// Asks the user for a name in a dialog (310 for a new folder, 297 for a
// rename). `accept` runs on OK with the typed name and tells whether the
// dialog may close; a refused name keeps it open. Returns false on Cancel.
class INameAsker
{
public:
    virtual ~INameAsker() = default;
    virtual bool AskName(int dialogId, const QString& initial,
                         const std::function<bool(const QString&)>& accept) = 0;
};

class CFolderItemOps
{
public:
    // Neither is owned; `asker` may be null when no operation asks for a name.
    CFolderItemOps(ITrash& trash, INameAsker* asker);

    // Create New Folder in `parentFolder`: asks the name in dialog 310. Returns
    // the new folder's path (ending in "/"), or "" when none was made.
    QString CreateNewFolder(const QString& parentFolder);
    // Makes folder `name` in `parentFolder`, or tells why not. Returns its path
    // (ending in "/") or "".
    QString CreateFolderNamed(const QString& parentFolder, const QString& name);

    // Rename from a menu or a link bar: asks the new name in dialog 297.
    // Returns the item's new path, or "" when nothing was renamed.
    QString RenameAsk(const QString& path, bool isRoot);
    // Renames the item to `newName` as typed (a shortcut keeps ".url", which
    // the views do not show) and renames its line in the folder's order file.
    // Returns the new path, or "" (with a message) when refused or failed.
    QString Rename(const QString& path, bool isRoot, const QString& newName);

    // Delete: asks, then moves the item to the trash; where that is not
    // possible, asks again and deletes it for good. `path` "" means nothing is
    // selected. True when the item is gone.
    bool Delete(const QString& path, bool isRoot);

    // Sort By Name: the folder's default order applies again.
    bool SortByName(const QString& folder);

    // Open Containing Folder: hands the folder holding `path` (a file: URL
    // ending in "/") to the desktop.
    bool OpenContainingFolder(const QString& path);

    // Moves the file or folder `source` into `targetFolder` under the same
    // name. A file of that name there is replaced only after "[%s] already
    // exists. Overwrite?" is answered with OK, and atomically, so the old one
    // goes only once the new one is in place; a folder never replaces or
    // merges with an existing item. Returns the new path, or "" when nothing
    // moved.
    QString Move(const QString& source, const QString& targetFolder);

private:
    ITrash& m_trash;
    INameAsker* m_pAsker = nullptr;
};

// The path of an item without a trailing "/", and the folder that holds it
// (ending in "/").
QString ItemPath(const QString& path);
QString ParentFolderOf(const QString& path);
