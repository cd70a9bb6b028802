#pragma once

// The folder menu: a QMenu that shows the items of a folder (sub-folders as
// sub-menus) and lists the folder again every time one of its popups opens,
// so a change on disk shows at once. A file shows its name without the last
// extension, a folder its whole name; "&" shows as itself and a tab as a
// space; the order files never show. A choice is handed on after the menu
// has closed (queued), so its handler may open dialogs or other menus.
//
// Derived menus (the quick-search engine menu, the Favorites menu) choose
// their root and add their own entries by overriding the fill steps.

#include <QIcon>
#include <QMenu>
#include <QString>
#include <QStringList>

class CShellMenu : public QMenu
{
    Q_OBJECT
public:
    explicit CShellMenu(const QString& rootFolder, QWidget* parent = nullptr);

    // The folder shown at the top level, ending with "/".
    QString RootFolder() const { return m_strRoot; }
    void SetRootFolder(const QString& folder);
    // A new column starts after this many items (kept for the column breaks).
    int ColumnLength() const { return m_nColumnLength; }
    void SetColumnLength(int length) { m_nColumnLength = length; }
    // Whether the root folder had no items when the menu was last filled.
    bool IsRootEmpty() const { return m_bEmpty; }

    // Shows the menu with its top left at `at` (global), at most as high as
    // the screen below that point. It returns at once; a choice arrives
    // through ItemChosen or CommandChosen after the menu has closed.
    void TrackFolderMenu(const QPoint& at);

    // The folder a popup of a folder menu shows ("" for another menu).
    static QString FolderOf(const QMenu* popup);
    // The item path of an entry ("" for an entry that is no item).
    static QString ItemPath(const QAction* action);
    // The menu text of an item named `name`.
    static QString ItemText(const QString& name, bool isFolder);

signals:
    // An item (a file) was chosen: its full path.
    void ItemChosen(const QString& path);
    // One of the menu's own commands was chosen.
    void CommandChosen(int id);

protected:
    // The names of a folder's items for a menu, in menu order.
    virtual QStringList ListItems(const QString& folder) const;
    // The icon of an item; none by default.
    virtual QIcon IconFor(const QString& path, bool isFolder) const;
    // Fills an empty popup with the items of `folder`; the root's popup is
    // the menu itself.
    virtual void FillPopup(QMenu* popup, const QString& folder);
    // Empties a popup (its sub-menus go too) and fills it again.
    virtual void Refill(QMenu* popup);

    // Adds an entry for one of the menu's own commands: chosen, it is
    // handed on through CommandChosen.
    QAction* AddCommand(QMenu* popup, const QString& text, int id);

private:
    void Choose(const QString& path);

    QString m_strRoot;
    int m_nColumnLength = 25;
    bool m_bEmpty = false;
};
