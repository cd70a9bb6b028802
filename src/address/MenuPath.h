#pragma once

// Menu paths of ".mnit" files: labels separated by ":", top-level menu first,
// each selecting an item of the current menu by its text. The menus are read
// through IMenuModel, so the walk needs no window; CQtMenuModel reads a
// QMenuBar (or QMenu) tree, tests use a fake tree.

#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QWidget;

struct CMenuEntry
{
    QString text;                   // the text shown, access-key markers included
    QString sourceText;             // the untranslated text; empty when not translated
    int id = 0;                     // the command id of a plain item, 0 for none
    const void* submenu = nullptr;  // the item's submenu, nullptr for a plain item
};

class IMenuModel
{
public:
    virtual ~IMenuModel() = default;
    // The items of the top level (menu == nullptr) or of a submenu, in order.
    // Separators are left out.
    virtual QList<CMenuEntry> Items(const void* menu) const = 0;
};

// A label as it is compared: the part before a tab, "&" markers dropped ("&&"
// stands for "&"), outer blanks and then one trailing "..." removed.
QString NormalizeMenuLabel(const QString& label);

// The labels of a menu-path text: every two-character "\t" becomes a tab, then
// the text is split at ":".
QStringList MenuPathLabels(const QString& text);

// Walks `labels` from the top level. The command id of the plain item named by
// the last label, or 0 when the path does not resolve (an unknown label, a
// label naming a submenu last, a plain item before the last label).
int ResolveMenuPath(const IMenuModel& model, const QStringList& labels);

// The menu tree of a main window's menu bar (or of one menu). A plain item's
// command id is the int in its QAction's data() (as CCommandMap sets it); the
// untranslated text, once menus are translated, is the QAction's property
// "sourceText". Menus filled only when shown are seen as they stand.
class CQtMenuModel : public IMenuModel
{
public:
    explicit CQtMenuModel(QWidget* root) : m_pRoot(root) {}
    QList<CMenuEntry> Items(const void* menu) const override;

private:
    QWidget* m_pRoot;
};

// Triggers the action from the event loop, as a menu click does: the command
// runs after the caller has returned.
void PostActionTrigger(QAction* action);
