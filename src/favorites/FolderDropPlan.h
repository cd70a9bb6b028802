#pragma once

// What a drop onto a list of folder items does (a favorites tree, the organize
// dialog, a link bar), decided without a window: reorder the items of one
// folder, move an item into another folder, or make a shortcut of a dropped
// link; then the target folder's order file holds all of its items in their
// new displayed order.

#include <QString>
#include <QStringList>

class CFolderItemOps;

// Where a drop lands: the folder that receives it, that folder's item names
// in displayed order, and the place among them (0 = before the first item,
// items.size() = after the last).
struct CDropTarget
{
    QString folder;
    QStringList items;
    int index = 0;
};

enum class DropAction {
    None,            // nothing changes (a folder dropped into itself)
    Refuse,          // nothing changes; `message` tells why
    Reorder,         // the item stays in its folder; `order` is written
    Move,            // `source` moves into `folder`, then `order` is written
    CreateShortcut,  // shortcut `name` for `url` is made in `folder`, then `order`
};

struct CDropPlan
{
    DropAction action = DropAction::None;
    QString source;  // the dragged item's path (Reorder, Move)
    QString folder;  // the target folder, ending in "/"
    QString name;    // the item's file name in the target folder
    QString url;     // CreateShortcut: the address
    QStringList order;
    QString message;  // Refuse: why
};

class CFolderDropPlan
{
public:
    // A file or folder of the program's lists dropped at `target`.
    static CDropPlan ForItem(const QString& sourcePath, const CDropTarget& target);
    // A link (from a page, another program or a link bar) dropped at `target`.
    static CDropPlan ForLink(const QString& url, const QString& title, const CDropTarget& target);

    // The shortcut file name for a dropped link: the title made safe
    // (SafeFileName) without leading dots and blanks, or, for an empty title,
    // the address's host made safe alike; then ".url". Empty, with `error`
    // set, when no usable name results.
    static QString LinkFileName(const QString& url, const QString& title, QString* error);

    // Carries a plan out; returns the path of the dropped item in its folder,
    // or "" when nothing changed (refused, cancelled or failed; the user was
    // told where there was something to tell).
    static QString Carry(const CDropPlan& plan, CFolderItemOps& ops);
};
