/*
 * Builds the favorites tree widget over one or more root folders, listing a folder's children from
 * disk only when it first expands. Each item keeps its path and its folder, root and listed flags
 * in data roles, so facts about an item are read back from the item itself. Renames, deletes, new
 * folders, sorting and drops go through the CFolderItemOps object the tree owns, after which
 * Refresh relists only the touched folders and restores expansion and selection. m_bFilling is
 * raised whenever the code itself changes item text or icons, so OnItemChanged treats only user
 * edits as renames.
 */
#include "favorites/FavoriteTree.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QStyle>
#include <QUrl>

#include "app/Settings.h"
#include "app/UrlDataSource.h"
#include "favorites/FavoriteDialogs.h"
#include "favorites/FavoriteFolders.h"
#include "favorites/InternetShortcut.h"
#include "favorites/MenuOrder.h"
#include "language/Translate.h"
#include "platform/Folders.h"

namespace {

// Item data roles, all kept in column 0: the item's path (a folder's ends in "/"), whether it is a
// folder, whether it is a root, and whether its children have been read from disk.
enum Role {
    PathRole = Qt::UserRole,
    FolderRole,
    RootRole,
    ListedRole,
};

// Prefers the desktop theme's icon of that name and falls back to the style's standard pixmap when
// the theme has none.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    const QIcon icon = QIcon::fromTheme(QLatin1String(name));
    return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

QIcon HtmlIcon()
{
    return ThemeIcon("text-html", QStyle::SP_FileIcon);
}

}  // namespace

void OpenFolderItem(const QString& path, const std::function<void(const QString&)>& openUrl,
                    const std::function<int(const QString&)>& openFileByType)
{
    // The path goes through ItemPath first, and every branch below uses that form.
    const QFileInfo info(ItemPath(path));
    if (info.isDir()) {
        openUrl(QUrl::fromLocalFile(WithTrailingSlash(info.filePath())).toString());
        return;
    }
    // A shortcut whose address reads as empty opens nothing; it never falls through to opening the
    // file itself.
    if (IsShortcutName(info.fileName())) {
        const QString url = ReadShortcutUrl(info.filePath());
        if (!url.isEmpty()) {
            openUrl(url);
        }
        return;
    }
    // With no type handler, or one that returns 0, the plain file path goes to openUrl.
    if (!openFileByType || openFileByType(info.filePath()) == 0) {
        openUrl(info.filePath());
    }
}

QList<CFavoriteTree::Root> CFavoriteTree::RootsFor(const QString& key)
{
    QList<Root> roots;
    // A named key gives at most one root; an unknown key or an unobtainable folder gives an empty
    // list. Only the Favorites key creates its folder; the others are looked up as they are.
    if (!key.isEmpty()) {
        const QString folder =
            key == QLatin1String("Favorites") ? EnsureFavoritesFolder() : GetSpecialFolder(key);
        if (!folder.isEmpty()) {
            roots.append({key, folder});
        }
        return roots;
    }
    const QString favorites = EnsureFavoritesFolder();
    if (!favorites.isEmpty()) {
        roots.append({QStringLiteral("Favorites"), favorites});
    }
    // Extra roots need the setting to be nonzero and their folder to exist; Utilities is never
    // among them here.
    if (AppSettings().Int(QStringLiteral("ShowExtraFavorites")) != 0) {
        for (const char* extra : {"AutoLogin", "Groups", "QuickSearch"}) {
            const QString name = QLatin1String(extra);
            if (IsSpecialFolderShown(name)) {
                roots.append({name, GetSpecialFolder(name)});
            }
        }
    }
    return roots;
}

CFavoriteTree::CFavoriteTree(QWidget* parent, ITrash* trash, INameAsker* asker)
    : QTreeWidget(parent)
{
    // A null trash or asker is replaced by one the tree makes and owns. These members are declared
    // before m_pOps, so they are destroyed after the ops object that was handed them.
    if (!trash) {
        m_pOwnTrash = std::make_unique<CSystemTrash>();
        trash = m_pOwnTrash.get();
    }
    if (!asker) {
        m_pOwnAsker = std::make_unique<CNameDialogAsker>(this);
        asker = m_pOwnAsker.get();
    }
    m_pOps = std::make_unique<CFolderItemOps>(*trash, asker);

    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the edit key starts in-place editing, so a click or double click never turns a label
    // into an editor.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // Scrolling near the edges and opening a folder hovered while dragging.
    setAutoScroll(true);
    setAutoExpandDelay(250);

    // The first expansion lists the children; later ones keep the listed items and only swap the
    // open or closed folder icon.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (!item->data(0, ListedRole).toBool()) {
            ListChildren(item);
        }
        SetIcon(item);
    });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { SetIcon(item); });
    connect(this, &QTreeWidget::itemChanged, this, &CFavoriteTree::OnItemChanged);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Opening on click is off until SetOpenOnClick; even then a folder is not opened by a
        // click.
        if (m_bOpenOnClick && !IsFolderItem(item)) {
            OpenItem(item);
        }
    });
}

CFavoriteTree::~CFavoriteTree() = default;

void CFavoriteTree::SetRoots(const QList<Root>& roots)
{
    m_roots = roots;
    Rebuild();
}

void CFavoriteTree::Rebuild()
{
    // Expanded paths and the current path are saved before clear() deletes every item, then
    // matched again by path on the new items.
    QStringList expanded;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->isExpanded()) {
            expanded << PathOf(*it);
        }
    }
    const QString current = currentItem() ? PathOf(currentItem()) : QString();
    m_bFilling = true;
    clear();
    for (const Root& root : std::as_const(m_roots)) {
        QTreeWidgetItem* item = MakeItem(WithTrailingSlash(root.folder), root.key, true, true);
        addTopLevelItem(item);
    }
    m_bFilling = false;
    // Parents come before their children in `expanded`.
    for (const QString& path : std::as_const(expanded)) {
        // Expanding a parent lists its children through itemExpanded, which is what lets a later
        // child path in the list be found as an item.
        if (QTreeWidgetItem* item = ItemForPath(path)) {
            item->setExpanded(true);
        }
    }
    if (QTreeWidgetItem* item = ItemForPath(current)) {
        setCurrentItem(item);
    }
}

QTreeWidgetItem* CFavoriteTree::MakeItem(const QString& path, const QString& fileName,
                                         bool isFolder, bool isRoot)
{
    auto* item = new QTreeWidgetItem;
    // A root shows its key translated; other items show a display name built from the file name.
    item->setText(0, isRoot ? Translate(fileName) : ItemDisplayName(fileName, isFolder));
    item->setData(0, PathRole, path);
    item->setData(0, FolderRole, isFolder);
    item->setData(0, RootRole, isRoot);
    item->setData(0, ListedRole, false);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Roots are neither editable nor draggable, and only folders accept drops.
    if (!isRoot) {
        flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    }
    if (isFolder) {
        flags |= Qt::ItemIsDropEnabled;
        // Folders show an expand arrow before their contents are known; ListChildren removes it
        // once the folder proves empty.
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    item->setFlags(flags);
    SetIcon(item);
    return item;
}

void CFavoriteTree::SetIcon(QTreeWidgetItem* item)
{
    const bool folder = IsFolderItem(item);
    // setIcon emits itemChanged, so m_bFilling is raised for the duration and then restored to its
    // earlier value rather than cleared, since SetIcon also runs while a caller is already
    // filling.
    const bool wasFilling = std::exchange(m_bFilling, true);
    // With "ShowFavMenuIcon" at 0 every item gets a generic icon: an open or closed folder by
    // expansion state, else a web page icon.
    if (AppSettings().Int(QStringLiteral("ShowFavMenuIcon")) == 0) {
        if (folder) {
            item->setIcon(0, item->isExpanded() ? ThemeIcon("folder-open", QStyle::SP_DirOpenIcon)
                                                : ThemeIcon("folder", QStyle::SP_DirClosedIcon));
        } else {
            item->setIcon(0, HtmlIcon());
        }
    } else {
        const QFileInfo info(ItemPath(PathOf(item)));
        // Otherwise a file whose type the MIME database does not recognise still shows the web
        // page icon, and everything else takes the platform file icon; the provider is static so
        // it is built once.
        if (!folder && QMimeDatabase().mimeTypeForFile(info).isDefault()) {
            item->setIcon(0, HtmlIcon());
        } else {
            static const QFileIconProvider provider;
            item->setIcon(0, provider.icon(info));
        }
    }
    m_bFilling = wasFilling;
}

QString CFavoriteTree::PathOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, PathRole).toString() : QString();
}

bool CFavoriteTree::IsFolderItem(const QTreeWidgetItem* item)
{
    return item && item->data(0, FolderRole).toBool();
}

bool CFavoriteTree::IsRootItem(const QTreeWidgetItem* item)
{
    return item && item->data(0, RootRole).toBool();
}

QString CFavoriteTree::FolderFor(const QTreeWidgetItem* item)
{
    // A null item gives an empty folder, which makes CreateFolderUnderCurrent and
    // SortCurrentFolder do nothing.
    if (!item) {
        return QString();
    }
    return IsFolderItem(item) ? PathOf(item) : ParentFolderOf(PathOf(item));
}

QTreeWidgetItem* CFavoriteTree::ItemForPath(const QString& path) const
{
    // Walks every listed item, so children of a folder never expanded are not found. The iterator
    // needs a non-const tree, hence the const_cast.
    if (path.isEmpty()) {
        return nullptr;
    }
    const QString wanted = ItemPath(path);
    for (QTreeWidgetItemIterator it(const_cast<CFavoriteTree*>(this)); *it; ++it) {
        if (ItemPath(PathOf(*it)) == wanted) {
            return *it;
        }
    }
    return nullptr;
}

void CFavoriteTree::ListChildren(QTreeWidgetItem* folderItem)
{
    if (!IsFolderItem(folderItem)) {
        return;
    }
    const bool wasFilling = std::exchange(m_bFilling, true);
    // Old children are deleted first, so any item pointer taken below this folder before the call
    // is invalid after it.
    qDeleteAll(folderItem->takeChildren());
    const QString folder = PathOf(folderItem);
    for (const QString& name : ListFolder(folder, QStringLiteral("*.*"), true)) {
        const QString path = folder + name;
        const bool isFolder = QFileInfo(path).isDir();
        if (m_bFoldersOnly && !isFolder) {
            continue;
        }
        // Folder paths get a trailing "/" to keep the rule that a folder item's path ends in "/".
        folderItem->addChild(
            MakeItem(isFolder ? path + QLatin1Char('/') : path, name, isFolder, false));
    }
    // The folder is marked listed even when empty, so expanding it again does not read the disk
    // again.
    folderItem->setData(0, ListedRole, true);
    folderItem->setChildIndicatorPolicy(folderItem->childCount()
                                            ? QTreeWidgetItem::ShowIndicator
                                            : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    m_bFilling = wasFilling;
}

QStringList CFavoriteTree::ChildNames(QTreeWidgetItem* folderItem)
{
    // Lists on demand, so a drop can target a folder that was never expanded; the names come from
    // stored paths, not from shown labels.
    if (!folderItem->data(0, ListedRole).toBool()) {
        ListChildren(folderItem);
    }
    QStringList names;
    for (int i = 0; i < folderItem->childCount(); ++i) {
        names << QFileInfo(ItemPath(PathOf(folderItem->child(i)))).fileName();
    }
    return names;
}

void CFavoriteTree::Refresh(const QStringList& folders, const QString& select)
{
    // Folders not currently listed as items are skipped; for the others, expanded descendants are
    // saved, the folder is relisted and they are reopened by path.
    for (const QString& folder : folders) {
        QTreeWidgetItem* item = ItemForPath(folder);
        if (!item || !IsFolderItem(item)) {
            continue;
        }
        QStringList expanded;
        for (QTreeWidgetItemIterator it(item); *it; ++it) {
            // Descendants whose folder no longer exists (moved or deleted by the operation just
            // done) are not reopened.
            if (*it != item && (*it)->isExpanded() && QFileInfo(ItemPath(PathOf(*it))).isDir()) {
                expanded << PathOf(*it);
            }
        }
        ListChildren(item);
        // New child items start unlisted, so reopening them below lists their contents again
        // through itemExpanded.
        item->setExpanded(true);
        for (const QString& path : std::as_const(expanded)) {
            if (QTreeWidgetItem* child = ItemForPath(path)) {
                child->setExpanded(true);
            }
        }
    }
    // An empty or unlisted select path leaves the selection alone.
    if (QTreeWidgetItem* item = ItemForPath(select)) {
        setCurrentItem(item);
        scrollToItem(item);
    }
}

void CFavoriteTree::OpenItem(QTreeWidgetItem* item)
{
    if (!item) {
        return;
    }
    // A folder toggles its expansion; a file goes to the opener by its ItemPath form, and with no
    // opener nothing happens.
    if (IsFolderItem(item)) {
        item->setExpanded(!item->isExpanded());
        return;
    }
    if (m_opener) {
        m_opener(ItemPath(PathOf(item)));
    }
}

void CFavoriteTree::DeleteCurrent()
{
    QTreeWidgetItem* item = currentItem();
    // The current item counts only while selected; otherwise Delete gets an empty path and a false
    // root flag. The tree item is removed only when Delete reports success.
    if (item && !item->isSelected()) {
        item = nullptr;
    }
    const QString path = PathOf(item);
    if (m_pOps->Delete(path, IsRootItem(item))) {
        delete item;
    }
}

void CFavoriteTree::RenameCurrent()
{
    QTreeWidgetItem* item = currentItem();
    if (!item) {
        return;
    }
    // Roots are not edited in place; they go to Rename with the root flag and no new name, and the
    // result is ignored.
    if (IsRootItem(item)) {
        m_pOps->Rename(PathOf(item), true, QString());
        return;
    }
    editItem(item, 0);
}

void CFavoriteTree::OnItemChanged(QTreeWidgetItem* item, int column)
{
    // Every data change lands here, so filling changes, other columns and roots are ignored, and a
    // label still equal to the display name is no rename.
    if (m_bFilling || column != 0 || IsRootItem(item)) {
        return;
    }
    const QString path = PathOf(item);
    const bool folder = IsFolderItem(item);
    const QString shown = ItemDisplayName(QFileInfo(ItemPath(path)).fileName(), folder);
    if (item->text(0) == shown) {
        return;
    }
    const QString renamed = m_pOps->Rename(path, false, item->text(0));
    // A refused rename puts the old label back with m_bFilling raised, so this setText does not
    // come back into the handler.
    if (renamed.isEmpty()) {
        const bool wasFilling = std::exchange(m_bFilling, true);
        item->setText(0, shown);
        m_bFilling = wasFilling;
        return;
    }
    // The item and everything below it now live under the new name.
    const QString oldPrefix = ItemPath(path);
    const QString newPrefix = ItemPath(renamed);
    const bool wasFilling = std::exchange(m_bFilling, true);
    // Each stored path below the item swaps its prefix: a child stored as oldPrefix + "x.url"
    // becomes newPrefix + "x.url". setData emits itemChanged, hence m_bFilling is raised around
    // it.
    const std::function<void(QTreeWidgetItem*)> repath = [&](QTreeWidgetItem* node) {
        node->setData(0, PathRole, QString(newPrefix + PathOf(node).mid(oldPrefix.size())));
        for (int i = 0; i < node->childCount(); ++i) {
            repath(node->child(i));
        }
    };
    repath(item);
    item->setText(0, ItemDisplayName(QFileInfo(renamed).fileName(), folder));
    m_bFilling = wasFilling;
}

QString CFavoriteTree::CreateFolderUnderCurrent()
{
    QTreeWidgetItem* item = currentItem();
    // With no current item the first root is used; with no roots nothing is made. The new folder
    // is selected after relisting.
    if (!item && topLevelItemCount()) {
        item = topLevelItem(0);
    }
    const QString folder = FolderFor(item);
    if (folder.isEmpty()) {
        return QString();
    }
    const QString made = m_pOps->CreateNewFolder(folder);
    if (!made.isEmpty()) {
        Refresh({folder}, made);
    }
    return made;
}

void CFavoriteTree::SortCurrentFolder()
{
    const QString folder = FolderFor(currentItem());
    // The folder is relisted only when SortByName reports success, keeping the current item
    // selected.
    if (!folder.isEmpty() && m_pOps->SortByName(folder)) {
        Refresh({folder}, PathOf(currentItem()));
    }
}

void CFavoriteTree::OpenCurrentContainingFolder()
{
    if (QTreeWidgetItem* item = currentItem()) {
        m_pOps->OpenContainingFolder(PathOf(item));
    }
}

void CFavoriteTree::CollapseAllFolders()
{
    // Children collapse before their parent; listed children are kept, so reopening shows them
    // without rereading the disk.
    const std::function<void(QTreeWidgetItem*)> collapse = [&](QTreeWidgetItem* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            collapse(node->child(i));
        }
        node->setExpanded(false);
    };
    for (int i = 0; i < topLevelItemCount(); ++i) {
        collapse(topLevelItem(i));
    }
    if (topLevelItemCount()) {
        topLevelItem(0)->setExpanded(true);
    }
}

QStringList CFavoriteTree::mimeTypes() const
{
    // The item format carries a tree item's path; the other formats let links from elsewhere be
    // dropped.
    return {QLatin1String(kItemMimeType), QLatin1String(CUrlDataSource::kInternalMimeType),
            QStringLiteral("text/x-moz-url"), QStringLiteral("text/uri-list")};
}

Qt::DropActions CFavoriteTree::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction | Qt::LinkAction;
}

// The payload is the item's link (a shortcut's address, else a file: URL of the item) with its
// display title, plus the item's path under kItemMimeType. Roots cannot be dragged.
void CFavoriteTree::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions);
    QTreeWidgetItem* item = currentItem();
    if (!item || IsRootItem(item)) {
        return;
    }
    const QString path = ItemPath(PathOf(item));
    const QString name = QFileInfo(path).fileName();
    QString url = IsShortcutName(name) && !IsFolderItem(item) ? ReadShortcutUrl(path) : QString();
    if (url.isEmpty()) {
        url = QUrl::fromLocalFile(path).toString();
    }
    auto* data = new CUrlDataSource(url, ItemDisplayName(name, IsFolderItem(item)));
    data->setData(QLatin1String(kItemMimeType), QFile::encodeName(path));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(item->icon(0).pixmap(16, 16));
    drag->exec(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, Qt::MoveAction);
}

bool CFavoriteTree::IsUnderRoots(const QString& path) const
{
    // A path with a ".." segment is refused so that text starting with a root folder cannot point
    // outside it; the path must also be longer than the root folder, so a root itself never
    // counts.
    if (path.isEmpty() || path.contains(QLatin1String("/../")) ||
        path.endsWith(QLatin1String("/.."))) {
        return false;
    }
    for (const Root& root : m_roots) {
        const QString folder = WithTrailingSlash(root.folder);
        if (path.startsWith(folder) && path.size() > folder.size()) {
            return true;
        }
    }
    return false;
}

bool CFavoriteTree::Accepts(const QMimeData* data) const
{
    return data && (data->hasFormat(QLatin1String(kItemMimeType)) || CUrlDataSource::HasLink(data));
}

void CFavoriteTree::dragEnterEvent(QDragEnterEvent* event)
{
    // Data in none of the accepted forms is ignored before the base class sees it; accepted data
    // takes the proposed action whatever the base decided.
    if (!Accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    QTreeWidget::dragEnterEvent(event);
    event->acceptProposedAction();
}

void CFavoriteTree::dragMoveEvent(QDragMoveEvent* event)
{
    if (!Accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    // The base class scrolls, opens hovered folders and draws the indicator.
    QTreeWidget::dragMoveEvent(event);
    event->acceptProposedAction();
}

CDropTarget CFavoriteTree::DropTargetAt(const QPoint& pos)
{
    CDropTarget target;
    QTreeWidgetItem* item = itemAt(pos);
    QTreeWidgetItem* folderItem = nullptr;
    int index = 0;
    if (!item) {
        // Below the last item: the end of the first root.
        folderItem = topLevelItemCount() ? topLevelItem(0) : nullptr;
        index = -1;
    } else {
        const QRect rect = visualItemRect(item);
        // On a folder row the edge band is height / 5.5 clamped to 2..12: a 22-pixel row gives 4,
        // so the top or bottom 4 pixels mean before or after it and the middle means into it. File
        // rows split at the centre.
        const int margin = std::clamp(static_cast<int>(rect.height() / 5.5), 2, 12);
        const int y = pos.y();
        const bool folder = IsFolderItem(item);
        bool above = false;
        bool below = false;
        if (folder) {
            above = y - rect.top() < margin;
            below = rect.bottom() - y < margin;
        } else {
            above = y < rect.center().y();
            below = !above;
        }
        // A root, the middle of a folder, or any top-level row takes the drop into that item at
        // its end (-1).
        if (IsRootItem(item) || (!above && !below) || !item->parent()) {
            folderItem = item;
            index = -1;
        } else if (below && folder && item->isExpanded()) {
            // Just below an open folder: its first place.
            folderItem = item;
            index = 0;
        } else {
            folderItem = item->parent();
            // Otherwise the drop goes before or after the item among its parent's children: below
            // the third child gives index 3.
            index = folderItem->indexOfChild(item) + (below ? 1 : 0);
        }
    }
    if (!folderItem) {
        return target;
    }
    target.folder = PathOf(folderItem);
    target.items = ChildNames(folderItem);
    // -1 becomes the child count, i.e. the end; ChildNames lists the folder first if needed, so
    // the count is real.
    target.index = index < 0 ? static_cast<int>(target.items.size()) : index;
    return target;
}

void CFavoriteTree::dropEvent(QDropEvent* event)
{
    // The drag is over: no more scrolling and no drop indicator.
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
    const QMimeData* data = event->mimeData();
    if (!Accepts(data)) {
        event->ignore();
        return;
    }
    // A drop with no target folder (no roots at all) is refused.
    const CDropTarget target = DropTargetAt(event->position().toPoint());
    if (target.folder.isEmpty()) {
        event->ignore();
        return;
    }
    CDropPlan plan;
    const QString source = QFile::decodeName(data->data(QLatin1String(kItemMimeType)));
    // A payload path below a root is a move of that item; anything else must yield a link URL, or
    // the drop is refused.
    if (IsUnderRoots(source)) {
        plan = CFolderDropPlan::ForItem(source, target);
    } else {
        QString url;
        QString title;
        if (!CUrlDataSource::ReadUrl(data, &url, &title, CUrlDataSource::ReadMode::LinksOnly)) {
            event->ignore();
            return;
        }
        plan = CFolderDropPlan::ForLink(url, title, target);
    }
    // The drop is handled here in full; the drag source removes nothing.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The source folder is taken from the plan before Carry runs, so both ends of a move can be
    // relisted afterwards.
    const QString sourceFolder = plan.source.isEmpty() ? QString() : ParentFolderOf(plan.source);
    const QString dropped = CFolderDropPlan::Carry(plan, *m_pOps);
    if (dropped.isEmpty()) {
        return;
    }
    // Both the target and, when different, the source folder are relisted; a dropped folder is
    // selected with "/" added to match folder item paths.
    QStringList folders{plan.folder};
    if (!sourceFolder.isEmpty() && sourceFolder != plan.folder) {
        folders << sourceFolder;
    }
    Refresh(folders, QFileInfo(dropped).isDir() ? WithTrailingSlash(dropped) : dropped);
}

void CFavoriteTree::keyPressEvent(QKeyEvent* event)
{
    // Delete while a label is being edited goes to the editor instead.
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        DeleteCurrent();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CFavoriteTree::contextMenuEvent(QContextMenuEvent* event)
{
    // A right-click on an item makes it current first, so the menu acts on it; on empty space the
    // previous current item stays.
    QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
    if (item) {
        setCurrentItem(item);
    }
    QMenu menu(this);
    menu.addAction(Translate(QStringLiteral("&Open")), this, [this] { OpenItem(currentItem()); });
    menu.addAction(Translate(QStringLiteral("&Delete")), this, &CFavoriteTree::DeleteCurrent);
    menu.addSeparator();
    menu.addAction(Translate(QStringLiteral("Rename")), this, &CFavoriteTree::RenameCurrent);
    menu.addAction(Translate(QStringLiteral("Create New Folder")), this,
                   &CFavoriteTree::CreateFolderUnderCurrent);
    menu.addAction(Translate(QStringLiteral("Sort By Name")), this,
                   &CFavoriteTree::SortCurrentFolder);
    menu.addAction(Translate(QStringLiteral("Open Containing Folder")), this,
                   &CFavoriteTree::OpenCurrentContainingFolder);
    menu.exec(event->globalPos());
}
