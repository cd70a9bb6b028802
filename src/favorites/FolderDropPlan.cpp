/*
 * Turns a drop into a CDropPlan without touching the disk, then carries that plan out. ForItem and
 * ForLink choose the action and compute the target folder's new order through PlaceAt. Carry then
 * prompts, moves the item through CFolderItemOps or writes the shortcut, and writes the order file
 * only after the item is in place.
 */
#include "favorites/FolderDropPlan.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

#include "favorites/FolderItemOps.h"
#include "favorites/InternetShortcut.h"
#include "favorites/MenuOrder.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"

namespace {

// `items` without `name`, with `name` put at `index` (counted in `items`).
QStringList PlaceAt(const QStringList& items, const QString& name, int index)
{
    QStringList order;
    order.reserve(items.size() + 1);
    // The index is clamped, so a negative index puts the name first and any index past the end
    // puts it last.
    int place = std::clamp(index, 0, static_cast<int>(items.size()));
    int inserted = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (i == place) {
            inserted = static_cast<int>(order.size());
            order << name;
        }
        // Any earlier copy of `name` is dropped where it stood, so a reorder never lists the item
        // twice. Example: items a,b,c with name a and index 2 give b,a,c, because the index counts
        // the old a, so the item lands before c.
        if (items.at(i) != name) {
            order << items.at(i);
        }
    }
    // When the place equals items.size(), the loop never reaches it and the name goes last. An
    // empty list gives just the name.
    if (inserted < 0) {
        order << name;
    }
    return order;
}

}  // namespace

CDropPlan CFolderDropPlan::ForItem(const QString& sourcePath, const CDropTarget& target)
{
    CDropPlan plan;
    // ItemPath strips trailing slashes, so fileName gives the last component. An empty name, as
    // for "/", leaves the action None.
    const QString source = ItemPath(sourcePath);
    plan.source = source;
    plan.folder = WithTrailingSlash(target.folder);
    plan.name = QFileInfo(source).fileName();
    if (plan.name.isEmpty()) {
        return plan;
    }
    const QFileInfo info(source);
    // The source is compared with a trailing "/", so a target of "/a/bc/" does not count as lying
    // inside "/a/b".
    if (info.isDir() && (plan.folder == source + QLatin1Char('/') ||
                         plan.folder.startsWith(source + QLatin1Char('/')))) {
        return plan;  // a folder cannot go into itself
    }
    plan.order = PlaceAt(target.items, plan.name, target.index);
    // A source already in the target folder only changes its place in the order. Any other source
    // is moved.
    plan.action = ParentFolderOf(source) == plan.folder ? DropAction::Reorder : DropAction::Move;
    return plan;
}

QString CFolderDropPlan::LinkFileName(const QString& url, const QString& title, QString* error)
{
    QString name = ProposedFavoriteName(title).trimmed();
    if (name.isEmpty()) {
        name = ProposedFavoriteName(QUrl(url).host()).trimmed();
    }
    if (!IsAcceptableItemName(name)) {
        if (error) {
            *error = QStringLiteral("No favorite can be named after this link.");
        }
        return QString();
    }
    return name + QStringLiteral(".url");
}

CDropPlan CFolderDropPlan::ForLink(const QString& url, const QString& title,
                                   const CDropTarget& target)
{
    CDropPlan plan;
    plan.folder = WithTrailingSlash(target.folder);
    plan.url = url;
    QString error;
    // LinkFileName falls back to the host when the title gives no name. An empty result means no
    // acceptable name was found.
    plan.name = LinkFileName(url, title, &error);
    if (plan.name.isEmpty()) {
        plan.action = DropAction::Refuse;
        plan.message = error;
        return plan;
    }
    plan.order = PlaceAt(target.items, plan.name, target.index);
    plan.action = DropAction::CreateShortcut;
    return plan;
}

QString CFolderDropPlan::Carry(const CDropPlan& plan, CFolderItemOps& ops)
{
    switch (plan.action) {
        case DropAction::None:
            return QString();
        case DropAction::Refuse:
            CPrompter::Current().Message(plan.message, PromptButtons::Ok, PromptIcon::Warning);
            return QString();
        case DropAction::Reorder:
            // Reorder reports the source path only when the order file was written.
            return WriteMenuOrder(plan.folder, plan.order) ? plan.source : QString();
        case DropAction::Move: {
            const QString moved = ops.Move(plan.source, plan.folder);
            if (!moved.isEmpty()) {
                // The order is written only after the move has succeeded, and its result does not
                // change the returned path.
                WriteMenuOrder(plan.folder, plan.order);
            }
            return moved;
        }
        case DropAction::CreateShortcut: {
            const QString path = plan.folder + plan.name;
            // The overwrite question shows at most 30 characters of the name. Any answer but OK
            // leaves the existing file alone.
            if (QFileInfo::exists(path) &&
                CPrompter::Current().Message(
                    QStringLiteral("[%1] already exists. Overwrite?").arg(plan.name.left(30)),
                    PromptButtons::OkCancel, PromptIcon::Question) != PromptResult::Ok) {
                return QString();
            }
            // A folder with the shortcut's name cannot be replaced by a file, so it is reported
            // like a failed write.
            if (QFileInfo(path).isDir() || !WriteShortcut(path, plan.url)) {
                CPrompter::Current().Message(QStringLiteral("Failed to create shortcut:\n") + path,
                                             PromptButtons::Ok, PromptIcon::Warning);
                return QString();
            }
            WriteMenuOrder(plan.folder, plan.order);
            return path;
        }
    }
    return QString();
}
