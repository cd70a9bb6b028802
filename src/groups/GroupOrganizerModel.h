#pragma once

// The logic of the group organizer, without windows: a tree of the Groups
// folder (sub-folders and group files), the selected item, the lines of the
// selected group and the operations on both. The dialog only shows what this
// holds and passes clicks on; every message goes through the current
// CPrompter.

#include <QString>
#include <QStringList>

#include <functional>

// The folder operations the organizer borrows from the folder views, so that
// a rename keeps the item's line in the folder's order file and a delete goes
// to the trash.
struct CGroupFolderAccess
{
    // The items of a folder in display order, sub-folders first; names only.
    std::function<QStringList(const QString& folder)> list;
    // Renames the item; the new path, or "" (having said why) when refused.
    std::function<QString(const QString& path, const QString& newName)> rename;
    // Deletes the item (asking first); true when it is gone.
    std::function<bool(const QString& path)> remove;
};

class CGroupOrganizerModel
{
public:
    // `root` is the Groups folder.
    CGroupOrganizerModel(const QString& root, CGroupFolderAccess access);

    // The root folder, ending in "/". Folders are named by paths ending in
    // "/", group files by their paths.
    QString Root() const { return m_root; }
    static bool IsFolderPath(const QString& path) { return path.endsWith(QLatin1Char('/')); }
    // The children of a folder: sub-folders (ending in "/") and ".sgp" files,
    // in the folder's order.
    QStringList Children(const QString& folder) const;
    // The name shown in the tree for an item ("Site Groups" for the root).
    QString DisplayName(const QString& path) const;

    // Selects an item ("" for none). Leaving a group writes its lines back
    // when they changed; entering one reads its lines. False when the group
    // left could not be written (it stays selected).
    bool Select(const QString& path);
    QString Selected() const { return m_selected; }
    // The member controls work only while a group is selected.
    bool MembersEnabled() const { return !m_selected.isEmpty() && !IsFolderPath(m_selected); }
    // Writes the selected group's lines when they changed since it was read
    // or written ("Can't open <path>!" on failure). True when nothing failed.
    bool SaveSelected();

    // Add Group / Add Folder: an empty "New Group.sgp" or folder "New Folder"
    // (numbered "(2)", "(3)" ... when taken) in the selected folder or the
    // selected group's folder, then selected. The new path, or "".
    QString AddGroup();
    QString AddFolder();
    // Renames the selected item to one path component not beginning with ".";
    // a group's name gets ".sgp" when typed without it.
    // The new path (now selected), or "".
    QString RenameSelected(const QString& newName);
    // Deletes the selected item; the root is refused. True when it is gone.
    bool DeleteSelected();

    // The selected group's lines and the selected line (-1 for none).
    const QStringList& Lines() const { return m_lines; }
    int CurrentLine() const { return m_current; }
    void SetCurrentLine(int line);
    bool LinesChanged() const { return m_lines != m_saved; }

    // Member operations; each says why it did nothing and then answers false.
    bool AddLine(const QString& text);
    bool ModifyLine(const QString& text);
    bool DeleteLine();
    bool MoveUp();
    bool MoveDown();

private:
    // The trimmed member text, or false (with "Invalid site!" when it is
    // empty) when there is none or no group is selected.
    bool TakeSiteText(const QString& text, QString* line);
    QString NewItemFolder() const;
    void LoadLines();

    QString m_root;
    CGroupFolderAccess m_access;
    QString m_selected;
    QStringList m_lines;
    QStringList m_saved;
    int m_current = -1;
};
