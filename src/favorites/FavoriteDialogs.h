#pragma once

// The favorites dialogs, thin over the store: the name dialogs for a new
// folder (310) and a rename (297), Add Favorite (352) and Organize (353).
// Control ids are the widgets' object names. Messages go through the current
// prompter.

#include <QDialog>

#include <functional>

#include "favorites/FavoriteTree.h"
#include "favorites/FolderItemOps.h"

class QLineEdit;

// Dialog 310 (field 1099) or 297 (field 1089): one name. OK runs `accept`
// with the typed text and closes only when it agrees.
class CNameDialog : public QDialog
{
    Q_OBJECT
public:
    CNameDialog(int dialogId, const QString& initial, std::function<bool(const QString&)> accept,
                QWidget* parent = nullptr);
    QLineEdit* NameEdit() const { return m_pName; }
    void accept() override;

private:
    QLineEdit* m_pName = nullptr;
    std::function<bool(const QString&)> m_accept;
};

// Asks names with CNameDialog over `parent`.
class CNameDialogAsker : public INameAsker
{
public:
    explicit CNameDialogAsker(QWidget* parent) : m_pParent(parent) {}
    bool AskName(int dialogId, const QString& initial,
                 const std::function<bool(const QString&)>& accept) override;

private:
    QWidget* m_pParent = nullptr;
};

// Add Favorite (352): name (1181), address (1026), the Favorites folders
// (1062), New Folder (3), OK (1), Cancel (2). OK writes folder + name + ".url";
// the folder's order file is left as it is.
class CAddFavoriteDialog : public QDialog
{
    Q_OBJECT
public:
    CAddFavoriteDialog(const QString& favoritesFolder, const QString& title, const QString& url,
                       QWidget* parent = nullptr, ITrash* trash = nullptr,
                       INameAsker* asker = nullptr);

    QLineEdit* NameEdit() const { return m_pName; }
    QLineEdit* UrlEdit() const { return m_pUrl; }
    CFavoriteTree* Tree() const { return m_pTree; }
    // The shortcut written by the last successful OK.
    QString WrittenPath() const { return m_strWritten; }

    void accept() override;

private:
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pUrl = nullptr;
    CFavoriteTree* m_pTree = nullptr;
    QString m_strWritten;
};

// Organize (353): the tree of one root with New Folder (4), Rename (5),
// Collapse All (6) and Close (2). A click only selects.
class COrganizeDialog : public QDialog
{
    Q_OBJECT
public:
    COrganizeDialog(const QString& key, CFavoriteTree::Opener opener, QWidget* parent = nullptr,
                    ITrash* trash = nullptr, INameAsker* asker = nullptr);

    CFavoriteTree* Tree() const { return m_pTree; }

    // "Organize Search Engines" for "QuickSearch", else "Organize " + key.
    static QString TitleFor(const QString& key);

private:
    CFavoriteTree* m_pTree = nullptr;
};

// The add dialog for a page, in the favorites folder (made when missing).
void AddFavorite(const QString& title, const QString& url, QWidget* parent = nullptr);
// The organize dialog for one root.
void OrganizeFolder(const QString& key, CFavoriteTree::Opener opener, QWidget* parent = nullptr);
