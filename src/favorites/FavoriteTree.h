#pragma once

// The favorites tree: a tree of one or more root folders (Favorites,
// AutoLogin, Groups, QuickSearch) whose children are listed in the folders'
// order when a node first expands. Items can be opened, renamed in place,
// deleted to the trash, sorted and rearranged or moved by drag and drop; a
// dropped link becomes a shortcut. What a drop does is decided by
// CFolderDropPlan and carried out by CFolderItemOps.

#include <QTreeWidget>

#include <functional>
#include <memory>

#include "favorites/FolderDropPlan.h"
#include "favorites/FolderItemOps.h"

class CFavoriteTree : public QTreeWidget
{
    Q_OBJECT
public:
    struct Root
    {
        QString key;     // "Favorites", "AutoLogin", "Groups", "QuickSearch"
        QString folder;  // ending in "/"
    };
    // The roots for `key`: that one root; an empty key gives the explorer
    // pane's roots (Favorites, then, when "ShowExtraFavorites" is set, those
    // of AutoLogin, Groups and QuickSearch whose folders exist).
    static QList<Root> RootsFor(const QString& key);

    // Opens an item: a shortcut, another file or a folder, by its path.
    using Opener = std::function<void(const QString& path)>;

    // `trash` and `asker` null: the desktop's trash and the name dialogs.
    explicit CFavoriteTree(QWidget* parent = nullptr, ITrash* trash = nullptr,
                           INameAsker* asker = nullptr);
    ~CFavoriteTree() override;

    void SetRoots(const QList<Root>& roots);
    // Folders only (the add dialog's folder tree).
    void SetFoldersOnly(bool on) { m_bFoldersOnly = on; }
    void SetOpener(Opener opener) { m_opener = std::move(opener); }
    // A click opens the item (the explorer pane); otherwise it only selects.
    void SetOpenOnClick(bool on) { m_bOpenOnClick = on; }
    // Lists every root again; expanded folders stay expanded.
    void Rebuild();

    CFolderItemOps& Ops() { return *m_pOps; }

    // Item facts. The path of a folder item ends in "/".
    static QString PathOf(const QTreeWidgetItem* item);
    static bool IsFolderItem(const QTreeWidgetItem* item);
    static bool IsRootItem(const QTreeWidgetItem* item);
    // The folder an operation on `item` acts in: a folder item's own folder,
    // else the folder holding it.
    static QString FolderFor(const QTreeWidgetItem* item);
    // The item showing `path` among the listed ones; null when not listed.
    QTreeWidgetItem* ItemForPath(const QString& path) const;
    // Lists the children of a folder item (again).
    void ListChildren(QTreeWidgetItem* folderItem);
    // The file names of a folder item's children in displayed order.
    QStringList ChildNames(QTreeWidgetItem* folderItem);

    // The operations, on the current item.
    void OpenItem(QTreeWidgetItem* item);
    void DeleteCurrent();
    void RenameCurrent();  // edits the label in place
    QString CreateFolderUnderCurrent();
    void SortCurrentFolder();
    void OpenCurrentContainingFolder();
    // Collapses every root's subtree, then expands the first root.
    void CollapseAllFolders();

    // Where a drop at `pos` (viewport coordinates) lands.
    CDropTarget DropTargetAt(const QPoint& pos);

    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;

    static constexpr const char* kItemMimeType = "application/x-corvane-folder-item";

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QTreeWidgetItem* MakeItem(const QString& path, const QString& fileName, bool isFolder,
                              bool isRoot);
    void SetIcon(QTreeWidgetItem* item);
    void OnItemChanged(QTreeWidgetItem* item, int column);
    // Lists the folders holding `paths` again and selects `select`.
    void Refresh(const QStringList& folders, const QString& select);
    bool Accepts(const QMimeData* data) const;
    // Whether `path` is an item below one of the roots: only those move by a
    // drop; anything else dropped counts as a link.
    bool IsUnderRoots(const QString& path) const;

    std::unique_ptr<ITrash> m_pOwnTrash;
    std::unique_ptr<INameAsker> m_pOwnAsker;
    std::unique_ptr<CFolderItemOps> m_pOps;
    QList<Root> m_roots;
    Opener m_opener;
    bool m_bFoldersOnly = false;
    bool m_bOpenOnClick = false;
    bool m_bFilling = false;
};

// Opens a listed item: a shortcut opens its address (nothing when it has
// none); another file goes to `openFileByType`, and when that does not
// handle it (0) to `openUrl` as its path; a folder goes to `openUrl` as a
// file: URL.
void OpenFolderItem(const QString& path, const std::function<void(const QString&)>& openUrl,
                    const std::function<int(const QString&)>& openFileByType);
